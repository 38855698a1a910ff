-- The first-aid kit's script, run in the warp scripts' state each time a
-- game starts or is continued, after the inventory's and before
-- "3D/OnGameEnter.lua": the kit's answers to the story.
print("[FirstAidKit] scripts ready")

-- The health last told to the player: a saved game comes back with its
-- points before this script runs, and changes nothing.
local toldHealth = GetHiptPoints()

-- The health points changed: a mixture, a fall, a saved game. A change
-- has a corner notification, which shows over the kit's page without
-- closing it.
function CheckHealth()
    print("[FirstAidKit] health checked")
    local health = GetHiptPoints()
    if health < toldHealth then
        NotifyDiary("$(health.hurt)")
    elseif health > toldHealth then
        NotifyDiary("$(health.healed)")
    end
    toldHealth = health
    -- The bag's portrait shows her hurt at 10 points or less.
    if GetHiptPoints() > 10 then
        SetInventoryAvatar("heroine")
    else
        SetInventoryAvatar("heroineHurt")
    end
end

-- A tested mixture was applied; the key names its medicines, sorted and
-- joined by " + ".
function OnFirstAidKitCombinationFinished(key)
    print("[FirstAidKit] mixture " .. key)
    if key == "vita*min + water" then
        -- The first tonic of the story.
        AddScore(2)
    elseif key == "aspirin + water" then
        -- The cure for the cellar's smell: a burst of glints low on the
        -- left of the screen.
        print("[FirstAidKit] the sickness is cured")
        StopSickness()
        barrelSick = false
        AddParticleExplosionEffect("glint", "cure", 80, 80, 60, 1500)
    end
end
