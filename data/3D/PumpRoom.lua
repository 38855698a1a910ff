-- The pump room, down the cistern's low arch. The pistons' machine on the
-- front wall: blood poured between its three pistons until two hold four
-- measures each, then its plates move and the grate in the left wall opens
-- on the sump. The pedestal table on the right wall: its three rings set
-- to their marks open the panel beside it, on the sump too. A skip opens
-- as a win does. The globals that say so are kept by the saved game. Each
-- callback tells the log what the player does before it acts.
pumpRoomVisits = (pumpRoomVisits or 0) + 1

function OnWarpEnter()
    print("[PumpRoom] enter, visit " .. pumpRoomVisits)
    faceIn()
    SetMarker("Cistern", 1)
    SetMarker("pistonsWon", -1)
    showGrate()
    PutObject("pedestal")
    SetMarker("pedestal", panelOpen and -1 or 0)
    showPanel()
end

function OnWarpLeave()
    print("[PumpRoom] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed
OnDialogFinished = dialogFinished

-- The grate, shut, or open on the sump; the machine as the player left it,
-- its tubes as they stood when the plates moved once it is open.
function showGrate()
    if grateOpen then
        RemoveObject("pistons")
        SetMarker("pistons", -1)
        PutObject("pistonsWon")
        RemoveObject("grate")
        SetMarker("grate", -1)
        PutObject("grateOpen")
        SetMarker("grateOpen", 1)
    else
        RemoveObject("pistonsWon")
        PutObject("pistons")
        SetMarker("pistons", 0)
        RemoveObject("grateOpen")
        SetMarker("grateOpen", -1)
        PutObject("grate")
        SetMarker("grate", 0)
    end
end

-- The panel beside the pedestal, open on the sump once the rings are set.
function showPanel()
    if panelOpen then
        PutObject("panelOpen")
        SetMarker("panelOpen", 1)
    else
        RemoveObject("panelOpen")
        SetMarker("panelOpen", -1)
    end
end

function OnWarpObjectHit(name)
    print("[PumpRoom] hit " .. name)
    if name == "3D\\Cistern" then
        ChangeWarp("3D/Cistern.wp")
    elseif name == "pistons" and not grateOpen then
        PuzzlePistonsSangStart()
    elseif name == "grate" then
        print("[PumpRoom] the grate is shut")
    elseif name == "grateOpen" or name == "panelOpen" then
        ChangeWarp("3D/Sump.wp")
    elseif name == "pedestal" and not panelOpen then
        PuzzleGueridonStart()
    end
    putBackCarried()
end

-- The pistons' outcomes: the plates moved, skipped (the grate opens all
-- the same) or left.
function PuzzlePistonsSangWin()
    puzzlePoints("PuzzlePistonsSang")
    pistonsWins = (pistonsWins or 0) + 1
    print("[PumpRoom] the plates have moved, tries " .. NbPuzzleTries("PuzzlePistonsSang"))
    pistonsSolved = true
    openGrate()
end

function PuzzlePistonsSangSkip()
    print("[PumpRoom] the pistons are skipped")
    pistonsSkipped = true
    openGrate()
end

function PuzzlePistonsSangExit()
    pistonsExits = (pistonsExits or 0) + 1
    print("[PumpRoom] the pistons are left, " .. pistonsExits .. " times")
end

function openGrate()
    grateOpen = true
    showGrate()
    print("[PumpRoom] the grate stands open on the sump")
end

-- The pedestal table's outcomes: set, skipped (the panel opens all the
-- same) or left.
function PuzzleGueridonWin()
    puzzlePoints("PuzzleGueridon")
    pedestalWins = (pedestalWins or 0) + 1
    print("[PumpRoom] the rings are set, tries " .. NbPuzzleTries("PuzzleGueridon"))
    pedestalSolved = true
    openPanel()
end

function PuzzleGueridonSkip()
    print("[PumpRoom] the pedestal table is skipped")
    pedestalSkipped = true
    openPanel()
end

function PuzzleGueridonExit()
    pedestalExits = (pedestalExits or 0) + 1
    print("[PumpRoom] the pedestal table is left, " .. pedestalExits .. " times")
end

function openPanel()
    panelOpen = true
    SetMarker("pedestal", -1)
    showPanel()
    print("[PumpRoom] the panel beside the table opens on the sump")
end
