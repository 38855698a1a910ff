-- The chapel, behind the wheel door's left way: its door behind leads
-- back to the crypt, the one on the left wall to the storeroom.
chapelVisits = (chapelVisits or 0) + 1

function OnWarpEnter()
    print("[Chapel] enter, visit " .. chapelVisits)
    faceIn()
    SetMarker("Crypt", 1)
    SetMarker("Storeroom", 1)
end

function OnWarpLeave()
    print("[Chapel] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed
OnDialogFinished = dialogFinished

function OnWarpObjectHit(name)
    print("[Chapel] hit " .. name)
    if name == "3D\\Crypt" then
        ChangeWarp("3D/Crypt.wp")
    elseif name == "3D\\Storeroom" then
        ChangeWarp("3D/Storeroom.wp")
    end
    putBackCarried()
end
