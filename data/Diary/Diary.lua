-- The diary's script, run in the warp scripts' state each time a game
-- starts or is continued, before the inventory's and the first-aid kit's.

-- A page was shown: the demo's pages ask nothing more of the story.
function OnDiaryPageOpened(page)
end

-- The notes' buttons: "Read again" shows what the letter said, "Think it
-- over" what the heroine makes of it, on the page itself.
function OnDiaryPageButtonValidated(page, button)
    print("[Diary] " .. page .. " " .. button)
    if page == "notes_1" then
        SetDiaryPageLayoutVisible("notes_1", "notes_1Letter", button == "button0")
        SetDiaryPageLayoutVisible("notes_1", "notes_1Thought", button == "button1")
    end
end
