-- The sump below the pump room: a dark pool and the way back up behind.
function OnWarpEnter()
    print("[Sump] enter")
    faceIn()
    SetMarker("PumpRoom", 1)
end

function OnWarpLeave()
    print("[Sump] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed
OnDialogFinished = dialogFinished

function OnWarpObjectHit(name)
    print("[Sump] hit " .. name)
    if name == "3D\\PumpRoom" then
        ChangeWarp("3D/PumpRoom.wp")
    end
    putBackCarried()
end
