-- The records room, which the archive's terminal opens: nothing to do here
-- yet but look round and go back. Each callback tells the log what the
-- player does before it acts.
recordsVisits = (recordsVisits or 0) + 1

function OnWarpEnter()
    print("[Records] enter, visit " .. recordsVisits)
    faceIn()
    SetMarker("Archive", 1)
end

function OnWarpLeave()
    print("[Records] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed
OnDialogFinished = dialogFinished

function OnWarpObjectHit(name)
    print("[Records] hit " .. name)
    if name == "3D\\Archive" then
        ChangeWarp("3D/Archive.wp")
    end
    putBackCarried()
end
