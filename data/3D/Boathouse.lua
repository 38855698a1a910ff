-- The boathouse, down the steps south of the terrace: the gear train's
-- machine opens its puzzle; the boat it moves must lie down in the water
-- and be turned to the gate (90 degrees) for the water gate to open.
-- Skipped, the gate opens all the same; left by "quit", it stays as it is.
-- The open gate leads nowhere yet: clicked, a line says so.
-- Each callback tells the log what the player does before it acts.
boathouseVisits = (boathouseVisits or 0) + 1

-- The boat's place and angle that open the gate.
local gateAngle = 90

function OnWarpEnter()
    print("[Boathouse] enter, visit " .. boathouseVisits)
    faceIn()
    SetMarker("Terrace", 1)
    PutObject("machine")
    SetMarker("machine", 0)
    showGate()
end

function OnWarpLeave()
    print("[Boathouse] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed
OnDialogFinished = dialogFinished

function OnWarpObjectHit(name)
    print("[Boathouse] hit " .. name)
    if name == "3D\\Terrace" then
        ChangeWarp("3D/Terrace.wp")
    elseif name == "machine" then
        PuzzleEngrenageStart()
    elseif name == "gateOpen" then
        print("[Boathouse] out through the water gate")
        boathouseGateTaken = true
        DrawText("boathouse.gate", "boathouse.gate.ogg", 0, "")
    end
    putBackCarried()
end

function showGate()
    if boathouseGateOpen then
        RemoveObject("gate")
        PutObject("gateOpen")
        SetMarker("gateOpen", 0)
    else
        RemoveObject("gateOpen")
        PutObject("gate")
    end
end

function openBoathouseGate()
    if boathouseGateOpen then
        return
    end
    boathouseGateOpen = true
    showGate()
    print("[Boathouse] the water gate opens")
end

local function boatAtTheGate()
    if boathouseBoat == "DOWN" and boathouseBoatAngle == gateAngle then
        puzzlePoints("PuzzleEngrenage")
        openBoathouseGate()
    end
end

-- The gear train's reports: every move of the boat.
function PuzzleEngrenageBoatPosition(position)
    print("[Boathouse] the boat goes " .. position)
    boathouseBoat = position
    boatAtTheGate()
end

function PuzzleEngrenageBoatAngle(angle)
    print("[Boathouse] the boat turns to " .. angle)
    boathouseBoatAngle = angle
    boatAtTheGate()
end

function PuzzleEngrenageSkip()
    print("[Boathouse] the gear train is skipped")
    gearsSkipped = true
    openBoathouseGate()
end

function PuzzleEngrenageExit()
    gearsExits = (gearsExits or 0) + 1
    print("[Boathouse] the machine is left, " .. gearsExits .. " times")
end
