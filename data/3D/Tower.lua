-- The tower room, up the stairs behind the landing's door: nothing to do
-- here yet but look round and go back down. Each callback tells the log
-- what the player does before it acts.
towerVisits = (towerVisits or 0) + 1

function OnWarpEnter()
    print("[Tower] enter, visit " .. towerVisits)
    faceIn()
    SetMarker("Landing", 1)
end

function OnWarpLeave()
    print("[Tower] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed
OnDialogFinished = dialogFinished

function OnWarpObjectHit(name)
    print("[Tower] hit " .. name)
    if name == "3D\\Landing" then
        ChangeWarp("3D/Landing.wp")
    end
    putBackCarried()
end
