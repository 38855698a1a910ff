-- The diary's script, run in the warp scripts' state each time a game
-- starts or is continued, before the inventory's and the first-aid kit's.

-- A page was shown, or one of its buttons pressed: the demo's pages ask
-- nothing more of the story.
function OnDiaryPageOpened(page)
end

function OnDiaryPageButtonValidated(page, button)
    print("[Diary] " .. page .. " " .. button)
end
