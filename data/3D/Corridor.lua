-- The dark corridor, left of the garden. Coming in, the heroine raises her
-- torch: its light flickers by the torch's delays, then the sprayer is hers
-- until she goes out, as a line says the first time. A spray on the front
-- wall (its marker shows it answers) shows a sign painted there, and a
-- line says so. The door on the left leads to the lift's landing. Each
-- callback tells the log what the player does before it acts.
corridorVisits = (corridorVisits or 0) + 1

function OnWarpEnter()
    print("[Corridor] enter, visit " .. corridorVisits)
    faceIn()
    SetMarker("Garden", 1)
    SetMarker("Lift", 1)
    PutObject("wall")
    -- The wall takes the sprays: a marker says it answers.
    SetMarker("wall", 0)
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
    -- Said the first time: the sprayer's clicks wait for the line's end.
    if torchRuns == 1 then
        DrawText("corridor.torchOut", "corridor.torchOut.ogg", 0, "")
    end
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
        DrawText("corridor.sign", "corridor.sign.ogg", 0, "")
    end
    sprayOnWall = false
end
