-- The river bank, down the path on the garden's left: a click on the
-- ferry at the jetty starts the crossing (the ferry's puzzle). Across, or
-- skipped, the player lands on the far bank; left by "quit", the player
-- stays on this bank. Each callback tells the log what the player does
-- before it acts.
riverBankVisits = (riverBankVisits or 0) + 1

function OnWarpEnter()
    print("[RiverBank] enter, visit " .. riverBankVisits)
    faceIn()
    SetMarker("Garden", 1)
    PutObject("ferry")
    SetMarker("ferry", 0)
end

function OnWarpLeave()
    print("[RiverBank] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed
OnDialogFinished = dialogFinished

function OnWarpObjectHit(name)
    print("[RiverBank] hit " .. name)
    if name == "3D\\Garden" then
        ChangeWarp("3D/Garden.wp")
    elseif name == "ferry" then
        PuzzlePasseurStart()
    end
    putBackCarried()
end

-- The ferry's outcomes: across, skipped (across all the same) or left.
function PuzzlePasseurWin()
    puzzlePoints("PuzzlePasseur")
    print("[RiverBank] across the river, tries " .. NbPuzzleTries("PuzzlePasseur"))
    riverCrossed = true
    ChangeWarp("3D/FarBank.wp")
end

function PuzzlePasseurSkip()
    print("[RiverBank] the crossing is skipped")
    riverSkipped = true
    ChangeWarp("3D/FarBank.wp")
end

function PuzzlePasseurExit()
    ferryExits = (ferryExits or 0) + 1
    print("[RiverBank] the ferry stays moored, left " .. ferryExits .. " times")
end
