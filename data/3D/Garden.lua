-- The garden, behind the hall: a tree in front and the door back into the
-- hall. Each callback tells the log what the player does before it acts.
gardenVisits = (gardenVisits or 0) + 1

function OnWarpEnter()
    print("[Garden] enter, visit " .. gardenVisits)
    SetMarker("Hall", 1)
end

function OnWarpLeave()
    print("[Garden] leave")
end

-- The door back to the hall ("3D\Hall").
function OnWarpObjectHit(name)
    print("[Garden] hit " .. name)
    if name == "3D\\Hall" then
        ChangeWarp("3D/Hall.wp")
    end
end
