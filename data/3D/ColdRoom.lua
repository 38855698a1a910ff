-- The cold room behind the laboratory, opened by the blood analysis:
-- nothing to do here yet but look at the samples and go back. Each
-- callback tells the log what the player does before it acts.
coldRoomVisits = (coldRoomVisits or 0) + 1

function OnWarpEnter()
    print("[ColdRoom] enter, visit " .. coldRoomVisits)
    faceIn()
    SetMarker("Laboratory", 1)
end

function OnWarpLeave()
    print("[ColdRoom] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed
OnDialogFinished = dialogFinished

function OnWarpObjectHit(name)
    print("[ColdRoom] hit " .. name)
    if name == "3D\\Laboratory" then
        ChangeWarp("3D/Laboratory.wp")
    end
    putBackCarried()
end
