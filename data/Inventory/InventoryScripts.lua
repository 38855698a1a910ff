-- The inventory's script, run in the warp scripts' state each time a game
-- starts or is continued, after the diary's.

-- The first mixture of the story: points and a trophy.
function OnCombinationFinished(id)
    if id == "LightTheLamp" then
        AddScore(5)
        WinTrophy("I_trophy_002")
    end
end
