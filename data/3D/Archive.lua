-- The archive, behind the library's back door: its terminal searches the
-- municipal records by who, when and where; the ledger on the left wall
-- names the record to find. Found, the record's line is heard and the
-- records room's door opens. Each callback tells the log what the player
-- does before it acts.
archiveVisits = (archiveVisits or 0) + 1

function OnWarpEnter()
    print("[Archive] enter, visit " .. archiveVisits)
    faceIn()
    enterHouse()
    SetMarker("Library", 1)
    PutObject("terminal")
    SetMarker("terminal", 0)
    if recordsOpen then
        PutObject("records")
        SetMarker("records", 1)
    end
end

function OnWarpLeave()
    print("[Archive] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed

function OnWarpObjectHit(name)
    print("[Archive] hit " .. name)
    if name == "3D\\Library" then
        ChangeWarp("3D/Library.wp")
    elseif name == "terminal" then
        PuzzleDataBaseStart()
    elseif name == "records" then
        ChangeWarp("3D/Records.wp")
    end
    putBackCarried()
end

-- The terminal's outcomes: found (once, when its line has been heard) or
-- skipped, the records room opens; the terminal stays up after a find until
-- the player leaves it.
function PuzzleDataBaseWin()
    puzzlePoints("PuzzleDataBase")
    print("[Archive] the record is found, tries " .. NbPuzzleTries("PuzzleDataBase"))
    recordFound = true
    openRecords()
end

function PuzzleDataBaseSkip()
    print("[Archive] the search is skipped")
    recordSkipped = true
    openRecords()
end

-- The terminal's lines (its hints and the found record's) are heard out.
function OnDialogFinished(id)
    -- No id: the box only slid down to make room for the line after a
    -- question; no line ended.
    if id == "" then
        return
    end
    print("[Archive] line " .. id .. " over")
end

function PuzzleDataBaseExit()
    print("[Archive] the terminal is left")
end

function openRecords()
    if recordsOpen then
        return
    end
    recordsOpen = true
    AddScore(10)
    PutObject("records")
    SetMarker("records", 1)
end
