-- The library, right of the hall. Its callbacks tell the log what the
-- player does.
libraryVisits = (libraryVisits or 0) + 1

function OnWarpEnter()
    print("[Library] enter, visit " .. libraryVisits)
end

function OnWarpLeave()
    print("[Library] leave")
end

-- The door back to the hall ("3D\Hall").
function OnWarpObjectHit(name)
    print("[Library] hit " .. name)
end
