-- The restorer's workshop, through the belvedere's right-hand door. The
-- painted arm on the easel opens its puzzle; it can only be restored once
-- the booth's shadow theatre has its dervish back: until then one line
-- explains and the canvas is put down again. Cut, the arm is done with.
-- The globals that say so are kept by the saved game. Each callback tells
-- the log what the player does before it acts.
workshopVisits = (workshopVisits or 0) + 1

function OnWarpEnter()
    print("[Workshop] enter, visit " .. workshopVisits)
    faceIn()
    SetMarker("Belvedere", 1)
    PutObject("arm")
    SetMarker("arm", armCut and -1 or 0)
end

function OnWarpLeave()
    print("[Workshop] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed
OnDialogFinished = dialogFinished

function OnWarpObjectHit(name)
    print("[Workshop] hit " .. name)
    if name == "3D\\Belvedere" then
        ChangeWarp("3D/Belvedere.wp")
    elseif name == "arm" and not armCut then
        PuzzleBrasStart()
    end
    putBackCarried()
end

function PuzzleBrasWin(mistakes)
    print("[Workshop] the arm is cut out, failed cuts " .. tostring(mistakes))
    puzzlePoints("PuzzleBras")
    armCut = true
    armMistakes = mistakes
    SetMarker("arm", -1)
end

function PuzzleBrasSkip()
    print("[Workshop] the arm is skipped")
    armCut = true
    SetMarker("arm", -1)
end
