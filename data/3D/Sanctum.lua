-- The sanctum, which the pentacle's spirit opens: nothing to do here yet
-- but look round and go back. Each callback tells the log what the player
-- does before it acts.
sanctumVisits = (sanctumVisits or 0) + 1

function OnWarpEnter()
    print("[Sanctum] enter, visit " .. sanctumVisits)
    faceIn()
    SetMarker("Oratory", 1)
end

function OnWarpLeave()
    print("[Sanctum] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed
OnDialogFinished = dialogFinished

function OnWarpObjectHit(name)
    print("[Sanctum] hit " .. name)
    if name == "3D\\Oratory" then
        ChangeWarp("3D/Oratory.wp")
    end
    putBackCarried()
end
