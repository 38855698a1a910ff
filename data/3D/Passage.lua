-- The passage behind the dark room: nothing to do here yet but look round
-- and go back. Each callback tells the log what the player does before it
-- acts.
passageVisits = (passageVisits or 0) + 1

function OnWarpEnter()
    print("[Passage] enter, visit " .. passageVisits)
    faceIn()
    SetMarker("DarkRoom", 1)
end

function OnWarpLeave()
    print("[Passage] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed
OnDialogFinished = dialogFinished

function OnWarpObjectHit(name)
    print("[Passage] hit " .. name)
    if name == "3D\\DarkRoom" then
        ChangeWarp("3D/DarkRoom.wp")
    end
    putBackCarried()
end
