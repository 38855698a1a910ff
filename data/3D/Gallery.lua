-- The gallery, right of the garden: the painting on the front wall opens the
-- painting puzzle, the left door leads to the study, the door on the right
-- wall to the booth and the note on the right wall gives the study safe's
-- combination; the painting's frame taken
-- off, the puzzle won or skipped are kept in globals that the saved game
-- keeps. Each callback tells the log what
-- the player does before it acts.
galleryVisits = (galleryVisits or 0) + 1

function OnWarpEnter()
    print("[Gallery] enter, visit " .. galleryVisits)
    faceIn()
    SetMarker("Garden", 1)
    SetMarker("Study", 1)
    SetMarker("Booth", 1)
    PutObject("note")
    PutObject("painting")
    SetMarker("painting", paintingDone and -1 or 0)
end

function OnWarpLeave()
    print("[Gallery] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed
OnDialogFinished = dialogFinished

function OnWarpObjectHit(name)
    print("[Gallery] hit " .. name)
    if name == "3D\\Garden" then
        ChangeWarp("3D/Garden.wp")
    elseif name == "3D\\Study" then
        ChangeWarp("3D/Study.wp")
    elseif name == "3D\\Booth" then
        ChangeWarp("3D/Booth.wp")
    elseif name == "painting" and not paintingDone then
        PuzzleTurnerStart()
    end
    putBackCarried()
end

-- The painting's outcomes; "quit" calls none: the findings wait for the
-- next look.
function PuzzleTurnerCadreOut()
    print("[Gallery] the frame is off")
    paintingFrameOut = true
end

function PuzzleTurnerWin()
    puzzlePoints("PuzzleTurner")
    print("[Gallery] the painting has told everything, tries " .. NbPuzzleTries("PuzzleTurner"))
    paintingSolved = true
    paintingDone = true
    SetMarker("painting", -1)
end

function PuzzleTurnerSkip()
    print("[Gallery] the painting is skipped")
    paintingSkipped = true
    paintingDone = true
    SetMarker("painting", -1)
end
