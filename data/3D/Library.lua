-- The library, right of the hall: a clock on the left wall and the door
-- back to the hall. Each callback tells the log what the player does
-- before it acts.
libraryVisits = (libraryVisits or 0) + 1

function OnWarpEnter()
    print("[Library] enter, visit " .. libraryVisits)
    SetMarker("Hall", 1)
    AnimationSetToStart("clock", true)
    SetMarker("clock", 0)
end

function OnWarpLeave()
    print("[Library] leave")
end

-- The clock, or the door back to the hall ("3D\Hall").
function OnWarpObjectHit(name)
    print("[Library] hit " .. name)
    if name == "3D\\Hall" then
        ChangeWarp("3D/Hall.wp")
    end
end
