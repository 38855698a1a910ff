-- The dark corridor, left of the garden. Coming in, the heroine raises her
-- torch: its light flickers by the torch's delays, then the sprayer is hers
-- until she goes out. A spray on the front wall shows a sign painted
-- there. The door on the left leads to the lift's landing. Each callback
-- tells the log what the player does before it acts.
corridorVisits = (corridorVisits or 0) + 1

function OnWarpEnter()
    print("[Corridor] enter, visit " .. corridorVisits)
    faceIn()
    SetMarker("Garden", 1)
    SetMarker("Lift", 1)
    PutObject("wall")
    if signShown then
        PutObject("sign")
    else
        RemoveObject("sign")
    end
    PuzzleTorcheStart()
    PuzzleTorcheStop(true)
end

function OnWarpLeave()
    print("[Corridor] leave")
    PuzzleTorcheStop()
    PulverisateurStop()
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed
OnDialogFinished = dialogFinished

-- The torch burnt down: the sprayer for the wall.
function PuzzleTorcheExit()
    torchRuns = (torchRuns or 0) + 1
    print("[Corridor] the torch is out, run " .. torchRuns)
    PulverisateurStart()
end

-- The door, or the wall under the pointer of the spray that ends next.
function OnWarpObjectHit(name)
    print("[Corridor] hit " .. name)
    if name == "3D\\Garden" then
        ChangeWarp("3D/Garden.wp")
    elseif name == "3D\\Lift" then
        ChangeWarp("3D/Lift.wp")
    elseif name == "wall" then
        sprayOnWall = true
    end
    putBackCarried()
end

function OnPulverisateur()
    sprays = (sprays or 0) + 1
    print("[Corridor] spray " .. sprays)
    if sprayOnWall and not signShown then
        signShown = true
        print("[Corridor] a sign shows on the wall")
        PutObject("sign")
    end
    sprayOnWall = false
end
