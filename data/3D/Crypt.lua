-- The crypt, down the cellar's arch: the wheel door, its plaque and a
-- stone. The door takes three stones: one from the cellar, one from here,
-- and the one set in the plaque, which comes loose when the plaque is read
-- (a corner notification says so, and the plaque's marker goes).
-- With its rings at the plaque's marks the door's left way opens on the
-- chapel; the other two combinations lead to the belvedere and the
-- cistern. Quit without a lit way, the player stays before the door. Each
-- callback tells the log what the player does before it acts.
cryptVisits = (cryptVisits or 0) + 1

function OnWarpEnter()
    print("[Crypt] enter, visit " .. cryptVisits)
    faceIn()
    SetMarker("Cellar", 1)
    PutObject("door")
    SetMarker("door", 0)
    PutObject("plaque")
    -- Its marker goes with its stone: read, it only stays to be read.
    SetMarker("plaque", plaqueRead and -1 or 0)
    if not cryptStone then
        PutObject("cryptStone")
        SetMarker("cryptStone", 0)
    end
end

function OnWarpLeave()
    print("[Crypt] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed
OnDialogFinished = dialogFinished

function OnWarpObjectHit(name)
    print("[Crypt] hit " .. name)
    if name == "3D\\Cellar" then
        backFromCrypt = true
        ChangeWarp("3D/Cellar.wp")
    elseif name == "cryptStone" then
        TakeObject("stone")
        SetMarker("cryptStone", -1)
        print("[Crypt] took a stone, stones held " .. ObjectCount("stone"))
    elseif name == "plaque" then
        print("[Crypt] the plaque reads: left door, 3 6 9")
        -- Its own stone drops into the door's hub the first time, which a
        -- corner notification says (it took clicks from nothing).
        if not plaqueRead then
            plaqueRead = true
            PuzzlePorteAddStone()
            SetMarker("plaque", -1)
            NotifyDiary("$(crypt.plaqueStone)")
            print("[Crypt] the plaque's stone drops into the door")
        end
    elseif name == "door" then
        PuzzlePorteStart()
        -- A stone in hand is for the door: it stays in hand.
        return
    end
    putBackCarried()
end

-- The door's ways out.
function PuzzlePorteLeftDoor()
    print("[Crypt] through the left door")
    puzzlePoints("PuzzlePorteLeft")
    ChangeWarp("3D/Chapel.wp")
end

function PuzzlePorteCenterDoor()
    print("[Crypt] through the middle door")
    puzzlePoints("PuzzlePorteCenter")
    ChangeWarp("3D/Belvedere.wp")
end

function PuzzlePorteRightDoor()
    print("[Crypt] through the right door")
    puzzlePoints("PuzzlePorteRight")
    ChangeWarp("3D/Cistern.wp")
end

-- Skipped, the door gives its left way, as the plaque would have.
function PuzzlePorteSkip()
    print("[Crypt] the door is skipped: the left way opens")
    doorSkipped = true
    ChangeWarp("3D/Chapel.wp")
end

function PuzzlePorteExit()
    doorExits = (doorExits or 0) + 1
    print("[Crypt] the door stays shut, left " .. doorExits .. " times")
end
