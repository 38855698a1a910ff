-- The attic, where the prologue plays: a chest that does not open yet.
-- Each callback tells the log what the player does before it acts.
atticVisits = (atticVisits or 0) + 1

function OnWarpEnter()
    print("[Attic] enter, visit " .. atticVisits)
    PutObject("chest")
    SetMarker("chest", 0)
end

function OnWarpLeave()
    print("[Attic] leave")
end

function OnWarpObjectHit(name)
    print("[Attic] hit " .. name)
    if name == "chest" then
        print("[Attic] the chest is locked")
    end
end
