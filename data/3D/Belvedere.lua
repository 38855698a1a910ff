-- The belvedere, behind the wheel door's middle way: its ways lead back to
-- the crypt and on to the workshop.
belvedereVisits = (belvedereVisits or 0) + 1

function OnWarpEnter()
    print("[Belvedere] enter, visit " .. belvedereVisits)
    faceIn()
    SetMarker("Crypt", 1)
    SetMarker("Workshop", 1)
end

function OnWarpLeave()
    print("[Belvedere] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed
OnDialogFinished = dialogFinished

function OnWarpObjectHit(name)
    print("[Belvedere] hit " .. name)
    if name == "3D\\Crypt" then
        ChangeWarp("3D/Crypt.wp")
    elseif name == "3D\\Workshop" then
        ChangeWarp("3D/Workshop.wp")
    end
    putBackCarried()
end
