-- The hall, where a new game starts: a lamp, a battery and a key to take
-- (the lamp and the battery light each other up in the bag), a chest shut
-- by a padlock on the left wall with its combination on a note beside it
-- (a spare key lies inside),
-- and the doors to the library (right), the garden (back), the
-- telephone's side room (low on the left) and the dark room (low on the
-- right). Each callback tells the
-- log what the player does before it acts.
hallVisits = (hallVisits or 0) + 1

function OnWarpEnter()
    print("[Hall] enter, visit " .. hallVisits)
    faceIn()
    enterHouse()
    if not lamp then
        -- Shown to be taken: clickable, with its marker.
        PutObject("lamp")
        SetMarker("lamp", 0)
    else
        RemoveObject("lamp")
        SetMarker("lamp", -1)
    end
    if not battery then
        PutObject("battery")
        SetMarker("battery", 0)
    end
    SetMarker("Library", 1)
    SetMarker("Garden", 1)
    SetMarker("PhoneRoom", 1)
    SetMarker("DarkRoom", 1)
    if not key then
        PutObject("key")
        SetMarker("key", 0)
    end
    PutObject("note")
    PutObject("chest")
    SetMarker("chest", chestOpen and -1 or 0)
end

function OnWarpLeave()
    print("[Hall] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed
OnDialogFinished = dialogFinished

-- The key, the lamp, the battery, the chest, or a door ("3D\Library",
-- "3D\Garden").
function OnWarpObjectHit(name)
    print("[Hall] hit " .. name)
    if name == "3D\\Library" then
        ChangeWarp("3D/Library.wp")
    elseif name == "3D\\Garden" then
        ChangeWarp("3D/Garden.wp", true, true)
    elseif name == "3D\\PhoneRoom" then
        ChangeWarp("3D/PhoneRoom.wp")
    elseif name == "3D\\DarkRoom" then
        ChangeWarp("3D/DarkRoom.wp")
    elseif name == "key" then
        -- Into the bag: the global "key" keeps it from coming back, and
        -- its marker goes with it.
        TakeObject("key")
        SetMarker("key", -1)
        print("[Hall] took the key")
        startBagTutorial()
        -- A save of its own for the load page's strip.
        SaveGame("0.xml")
        -- Points and a trophy for the first object found.
        AddScore(10)
        WinTrophy("I_trophy_001")
    elseif name == "chest" then
        if not chestOpen then
            PuzzleCadenasStart()
        end
    elseif name == "lamp" or name == "battery" then
        -- Into the bag, like the key; the recipe "LightTheLamp" joins them.
        TakeObject(name)
        SetMarker(name, -1)
        print("[Hall] took the " .. name)
        startBagTutorial()
    end
    putBackCarried()
end

-- The padlock's outcomes: opened, skipped (open all the same) or left.
function PuzzleCadenasWin()
    puzzlePoints("PuzzleCadenas")
    print("[Hall] the padlock opens, tries " .. NbPuzzleTries("PuzzleCadenas"))
    chestOpen = true
    padlockSolved = true
    SetMarker("chest", -1)
    spareKey()
end

function PuzzleCadenasSkip()
    print("[Hall] the padlock is skipped")
    chestOpen = true
    padlockSkipped = true
    SetMarker("chest", -1)
    spareKey()
end

-- The chest holds a spare of the hall's key.
function spareKey()
    AddToBag("key")
    print("[Hall] a spare key, keys held " .. ObjectCount("key"))
end

function PuzzleCadenasExit()
    padlockExits = (padlockExits or 0) + 1
    print("[Hall] the padlock stays shut, left " .. padlockExits .. " times")
end
