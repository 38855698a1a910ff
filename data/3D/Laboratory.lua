-- The laboratory, right of the attic: a click on the blood analysis board
-- opens it; once the three drops reach their tubes as the tubes ask (or the
-- analysis is skipped) the cold room's door opens on the right wall. The
-- door behind leads back to the attic. Each callback tells the log what
-- the player does before it acts.
laboratoryVisits = (laboratoryVisits or 0) + 1

function OnWarpEnter()
    print("[Laboratory] enter, visit " .. laboratoryVisits)
    faceIn()
    SetMarker("Attic", 1)
    PutObject("board")
    SetMarker("board", 0)
    showColdRoomDoor()
end

function OnWarpLeave()
    print("[Laboratory] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed
OnDialogFinished = dialogFinished

function OnWarpObjectHit(name)
    print("[Laboratory] hit " .. name)
    if name == "3D\\Attic" then
        ChangeWarp("3D/Attic.wp")
    elseif name == "3D\\ColdRoom" and coldRoomOpen then
        ChangeWarp("3D/ColdRoom.wp")
    elseif name == "board" then
        PuzzleSangStart()
    end
    putBackCarried()
end

-- The analysis board's outcomes: solved or skipped (the door opens all the
-- same); "quit" calls nothing.
function PuzzleSangWin()
    puzzlePoints("PuzzleSang")
    print("[Laboratory] the blood is analysed, tries " .. NbPuzzleTries("PuzzleSang"))
    bloodAnalysed = true
    openColdRoom()
end

function PuzzleSangSkip()
    print("[Laboratory] the analysis is skipped")
    bloodSkipped = true
    openColdRoom()
end

function openColdRoom()
    coldRoomOpen = true
    showColdRoomDoor()
    print("[Laboratory] the cold room's door stands open")
end

function showColdRoomDoor()
    if coldRoomOpen then
        PutObject("coldDoor")
        SetMarker("ColdRoom", 1)
    else
        RemoveObject("coldDoor")
        SetMarker("ColdRoom", -1)
    end
end
