-- The study, left of the gallery: the safe on the front wall opens the
-- lock's puzzle; opened, won or skipped, it hands over a hook and a wrench,
-- and the globals that say so are kept by the saved game. Left shut, the
-- safe waits. The right door leads to the landing. Each callback tells the
-- log what the player does before it acts.
studyVisits = (studyVisits or 0) + 1

function OnWarpEnter()
    print("[Study] enter, visit " .. studyVisits)
    faceIn()
    SetMarker("Gallery", 1)
    SetMarker("Landing", 1)
    PutObject("safe")
    SetMarker("safe", safeOpen and -1 or 0)
    if safeOpen then
        PutObject("safeOpen")
    else
        RemoveObject("safeOpen")
    end
end

function OnWarpLeave()
    print("[Study] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed
OnDialogFinished = dialogFinished

function OnWarpObjectHit(name)
    print("[Study] hit " .. name)
    if name == "3D\\Gallery" then
        ChangeWarp("3D/Gallery.wp")
    elseif name == "3D\\Landing" then
        ChangeWarp("3D/Landing.wp")
    elseif name == "safe" and not safeOpen then
        PuzzleSerrureCoffreStart()
    end
    putBackCarried()
end

-- The lock's outcomes: opened, skipped (open all the same) or left.
function PuzzleSerrureCoffreWin()
    puzzlePoints("PuzzleSerrureCoffre")
    print("[Study] the safe opens, tries " .. NbPuzzleTries("PuzzleSerrureCoffre"))
    safeSolved = true
    openSafe()
end

function PuzzleSerrureCoffreSkip()
    print("[Study] the safe's lock is skipped")
    safeSkipped = true
    openSafe()
end

function PuzzleSerrureCoffreExit()
    safeExits = (safeExits or 0) + 1
    print("[Study] the safe stays shut, left " .. safeExits .. " times")
end

-- The door stands aside; inside lie the tools for a lock without its key.
function openSafe()
    safeOpen = true
    SetMarker("safe", -1)
    PutObject("safeOpen")
    AddToBag("hook")
    AddToBag("wrench")
    print("[Study] the safe holds a hook and a wrench")
end
