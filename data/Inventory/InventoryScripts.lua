-- The inventory's script, run in the warp scripts' state each time a game
-- starts or is continued, after the diary's: the bag's answers to the
-- story.

-- A recipe of "Inventory/Objects/Combinations.xml" is complete.
function OnCombinationFinished(id)
    print("[Inventory] combination " .. id)
    if id == "LightTheLamp" then
        -- Saved with the game: the lamp stays lit.
        lampLit = true
        -- The first mixture of the story: points and a trophy.
        AddScore(5)
        WinTrophy("I_trophy_002")
    end
end

-- An object dropped on the heroine's portrait.
function OnObjectDroppedOnAvatar(id)
    print("[Inventory] " .. id .. " dropped on the heroine")
end
