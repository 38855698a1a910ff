-- The attic, where the prologue plays: opening its chest ends it.
-- Each callback tells the log what the player does before it acts.
atticVisits = (atticVisits or 0) + 1

function OnWarpEnter()
    print("[Attic] enter, visit " .. atticVisits)
    faceIn()
    PutObject("chest")
    SetMarker("chest", 0)
    SetMarker("Laboratory", 1)
end

function OnWarpLeave()
    print("[Attic] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed
OnDialogFinished = dialogFinished

function OnWarpObjectHit(name)
    print("[Attic] hit " .. name)
    if name == "3D\\Laboratory" then
        ChangeWarp("3D/Laboratory.wp")
    end
    if name == "chest" and not chestOpened then
        -- Its opening ends the prologue: its points show in their corner
        -- first, then the end-of-prologue page follows.
        print("[Attic] the chest opens: the prologue is over")
        chestOpened = true
        SetMarker("chest", -1)
        AddScore(20)
        Wait(2500, "prologueOver")
    end
end

function OnWait(name)
    if name == "prologueOver" then
        FinishGame()
    end
    putBackCarried()
end
