-- The cistern, behind the wheel door's right way: back to the crypt, or
-- through the low arch on the left down to the pump room.
cisternVisits = (cisternVisits or 0) + 1

function OnWarpEnter()
    print("[Cistern] enter, visit " .. cisternVisits)
    faceIn()
    SetMarker("Crypt", 1)
    SetMarker("PumpRoom", 1)
end

function OnWarpLeave()
    print("[Cistern] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed
OnDialogFinished = dialogFinished

function OnWarpObjectHit(name)
    print("[Cistern] hit " .. name)
    if name == "3D\\Crypt" then
        ChangeWarp("3D/Crypt.wp")
    elseif name == "3D\\PumpRoom" then
        ChangeWarp("3D/PumpRoom.wp")
    end
    putBackCarried()
end
