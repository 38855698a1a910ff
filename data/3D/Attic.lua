-- The attic, where the prologue plays: opening its chest ends it.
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
        -- Its opening ends the prologue: the end-of-prologue page follows.
        print("[Attic] the chest opens: the prologue is over")
        AddScore(20)
        FinishGame()
    end
    putBackCarried()
end
