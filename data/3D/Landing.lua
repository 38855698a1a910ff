-- The landing, right of the study: the door on the front wall is locked;
-- a click on it opens the lock-picking puzzle, and once the lock is picked
-- (or skipped) the open door leads up to the tower. The note on the left
-- wall gives the pins in the order the lock wants them. The door behind
-- leads back to the study. Each callback tells the log what the player
-- does before it acts.
landingVisits = (landingVisits or 0) + 1

function OnWarpEnter()
    print("[Landing] enter, visit " .. landingVisits)
    faceIn()
    SetMarker("Study", 1)
    PutObject("note")
    PutObject("door")
    -- A hand on the lock, an arrow once the door stands open.
    SetMarker("door", landingDoorOpen and 1 or 0)
    if landingDoorOpen then
        PutObject("doorOpen")
    else
        RemoveObject("doorOpen")
    end
end

function OnWarpLeave()
    print("[Landing] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed
OnDialogFinished = dialogFinished

function OnWarpObjectHit(name)
    print("[Landing] hit " .. name)
    if name == "3D\\Study" then
        ChangeWarp("3D/Study.wp")
    elseif name == "door" then
        if landingDoorOpen then
            ChangeWarp("3D/Tower.wp")
        else
            PuzzleCrochetageStart()
        end
    end
    putBackCarried()
end

-- The lock's outcomes: picked, skipped (open all the same) or left.
function PuzzleCrochetageWin()
    puzzlePoints("PuzzleCrochetage")
    print("[Landing] the lock gives, tries " .. NbPuzzleTries("PuzzleCrochetage"))
    lockPicked = true
    openLandingDoor()
end

function PuzzleCrochetageSkip()
    print("[Landing] the lock is skipped")
    lockSkipped = true
    openLandingDoor()
end

function PuzzleCrochetageExit()
    lockExits = (lockExits or 0) + 1
    print("[Landing] the door stays locked, left " .. lockExits .. " times")
end

function openLandingDoor()
    landingDoorOpen = true
    PutObject("doorOpen")
    SetMarker("door", 1)
    print("[Landing] the door to the tower stands open")
end
