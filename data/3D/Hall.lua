-- The hall, where a new game starts. Its callbacks tell the log what the
-- player does; the game's own functions come later.
hallVisits = (hallVisits or 0) + 1

function OnWarpEnter()
    print("[Hall] enter, visit " .. hallVisits)
end

function OnWarpLeave()
    print("[Hall] leave")
end

-- The lamp, or a door ("3D\Library", "3D\Garden").
function OnWarpObjectHit(name)
    print("[Hall] hit " .. name)
end
