-- The basement, where the freight lift goes down. Its gate takes the
-- player back up to the lift's landing; the left doorway leads to the fuse
-- room.
basementVisits = (basementVisits or 0) + 1

function OnWarpEnter()
    print("[Basement] enter, visit " .. basementVisits)
    faceIn()
    SetMarker("Lift", 1)
    SetMarker("FuseRoom", 1)
end

function OnWarpLeave()
    print("[Basement] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed
OnDialogFinished = dialogFinished

function OnWarpObjectHit(name)
    print("[Basement] hit " .. name)
    if name == "3D\\Lift" then
        ChangeWarp("3D/Lift.wp")
    elseif name == "3D\\FuseRoom" then
        ChangeWarp("3D/FuseRoom.wp")
    end
    putBackCarried()
end
