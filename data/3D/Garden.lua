-- The garden, behind the hall. Its callbacks tell the log what the player
-- does.
gardenVisits = (gardenVisits or 0) + 1

function OnWarpEnter()
    print("[Garden] enter, visit " .. gardenVisits)
end

function OnWarpLeave()
    print("[Garden] leave")
end

-- The door back to the hall ("3D\Hall").
function OnWarpObjectHit(name)
    print("[Garden] hit " .. name)
end
