-- The booth off the gallery's right wall: its shadow-theatre machine plays
-- broken until its loose dervish has fallen once (the machine is then
-- known to want repairing); the brass pivot from the shelf, used on the
-- machine, fixes the dervish, and the next start opens the repaired
-- machine. The fall, the repair and a pivot used too early each have a
-- line, as nothing drawn tells them. The outcomes of both machines are
-- kept in globals. Each callback tells the log what the player does
-- before it acts.
boothVisits = (boothVisits or 0) + 1

function OnWarpEnter()
    print("[Booth] enter, visit " .. boothVisits)
    faceIn()
    SetMarker("Gallery", 1)
    PutObject("theatre")
    PutObject("programme")
    SetMarker("theatre", theatreWon and -1 or 0)
    if not pivot then
        PutObject("pivot")
        SetMarker("pivot", 0)
    end
end

function OnWarpLeave()
    print("[Booth] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed
OnDialogFinished = dialogFinished

function OnWarpObjectHit(name)
    print("[Booth] hit " .. name)
    if name == "3D\\Gallery" then
        ChangeWarp("3D/Gallery.wp")
    elseif name == "pivot" then
        TakeObject("pivot")
        SetMarker("pivot", -1)
        print("[Booth] took the pivot")
    elseif name == "theatre" then
        if theatreRepairable and not theatreRepaired and Selected("pivot") then
            print("[Booth] the pivot holds the dervish")
            -- It stays in the machine: out of the bag.
            RemoveFromBag()
            PuzzleKaragozRepaired()
            theatreRepaired = true
            DrawText("booth.repaired", "booth.repaired.ogg", 0, "")
        elseif not theatreRepairable and Selected("pivot") then
            -- Nothing is loose before the dervish has fallen: said, and the
            -- machine stays shut, as the pivot was what the player meant.
            print("[Booth] the pivot has nothing to fix yet")
            DrawText("booth.pivotNotYet", "booth.pivotNotYet.ogg", 0, "")
        elseif not theatreWon then
            PuzzleKaragozStart(theatreRepaired == true)
        end
    end
    putBackCarried()
end

-- The broken machine's dervish has fallen: it wants repairing.
function PuzzleKaragozRepair()
    print("[Booth] the dervish has fallen off its pivot")
    theatreRepairable = true
    DrawText("booth.dervishFell", "booth.dervishFell.ogg", 0, "")
end

local function outcome(machine, what)
    print("[Booth] the " .. machine .. " machine: " .. what)
    theatreOutcome = machine .. " " .. what
end

function PuzzleKaragozWin()
    puzzlePoints("PuzzleKaragoz")
    outcome("broken", "won")
    theatreWon = true
    SetMarker("theatre", -1)
end

function PuzzleKaragozSkip()
    outcome("broken", "skipped")
end

function PuzzleKaragozExit()
    outcome("broken", "left")
end

function PuzzleKaragozFullWin()
    puzzlePoints("PuzzleKaragoz")
    outcome("repaired", "won, tries " .. NbPuzzleTries("PuzzleKaragozFull"))
    theatreWon = true
    SetMarker("theatre", -1)
end

function PuzzleKaragozFullSkip()
    outcome("repaired", "skipped")
end

function PuzzleKaragozFullExit()
    outcome("repaired", "left")
end
