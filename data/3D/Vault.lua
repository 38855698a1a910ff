-- The vault behind the strong room's round door: empty shelves, and the
-- way back behind.
function OnWarpEnter()
    print("[Vault] enter")
    faceIn()
    SetMarker("StrongRoom", 1)
end

function OnWarpLeave()
    print("[Vault] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed
OnDialogFinished = dialogFinished

function OnWarpObjectHit(name)
    print("[Vault] hit " .. name)
    if name == "3D\\StrongRoom" then
        ChangeWarp("3D/StrongRoom.wp")
    end
    putBackCarried()
end
