-- The fuse room, through the basement's left doorway: the fuse box opens
-- the circuit; closed or skipped, the lamp above it comes on and stays on
-- (a global the saved game keeps); left by "quit", the room stays dark.
-- Each callback tells the log what the player does before it acts.
fuseRoomVisits = (fuseRoomVisits or 0) + 1

function OnWarpEnter()
    print("[FuseRoom] enter, visit " .. fuseRoomVisits)
    faceIn()
    SetMarker("Basement", 1)
    PutObject("fusebox")
    SetMarker("fusebox", 0)
    showLights()
end

function OnWarpLeave()
    print("[FuseRoom] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed
OnDialogFinished = dialogFinished

function OnWarpObjectHit(name)
    print("[FuseRoom] hit " .. name)
    if name == "3D\\Basement" then
        ChangeWarp("3D/Basement.wp")
    elseif name == "fusebox" then
        PuzzleCircuitStart()
    end
    putBackCarried()
end

function showLights()
    if fuseRoomLit then
        PutObject("lightsOn")
    else
        RemoveObject("lightsOn")
    end
end

function switchLightsOn()
    fuseRoomLit = true
    showLights()
    print("[FuseRoom] the lights come on")
end

-- The circuit's outcomes: closed, skipped (the lights on all the same) or
-- left.
function PuzzleCircuitWin()
    puzzlePoints("PuzzleCircuit")
    print("[FuseRoom] the circuit is closed, tries " .. NbPuzzleTries("PuzzleCircuit"))
    circuitSolved = true
    switchLightsOn()
end

function PuzzleCircuitSkip()
    print("[FuseRoom] the circuit is skipped")
    circuitSkipped = true
    switchLightsOn()
end

function PuzzleCircuitExit()
    circuitExits = (circuitExits or 0) + 1
    print("[FuseRoom] the fuse box is left, " .. circuitExits .. " times")
end
