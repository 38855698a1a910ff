-- The dark room, off the hall: the geiger counter comes out as the player
-- walks in, its table hot towards the right wall. Without a battery it only
-- says so; the spare battery on the crate makes it work. Held at the top of
-- its scale at x1, it finds the passage in the right wall and is put away.
-- Each callback tells the log what the player does before it acts.
darkRoomVisits = (darkRoomVisits or 0) + 1

function OnWarpEnter()
    print("[DarkRoom] enter, visit " .. darkRoomVisits)
    faceIn()
    enterHouse()
    SetMarker("Hall", 1)
    if not counterBattery then
        PutObject("cell")
        SetMarker("cell", 0)
    end
    if passageOpen then
        PutObject("passage")
        SetMarker("passage", 1)
    else
        takeOutCounter()
    end
end

function OnWarpLeave()
    print("[DarkRoom] leave")
    PuzzleGeigerStop()
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed
OnDialogFinished = dialogFinished

-- The counter up, reading 10 from 75 to 105 degrees of the script's turn
-- (the right wall) and nothing at the other walls.
function takeOutCounter()
    PuzzleGeigerStart()
    PuzzleGeigerAddAngleValue(0, 0, true)
    PuzzleGeigerAddAngleValue(75, 10)
    PuzzleGeigerAddAngleValue(105, 10)
    PuzzleGeigerAddAngleValue(180, 0)
    PuzzleGeigerAddAngleValue(270, 0)
end

function OnWarpObjectHit(name)
    print("[DarkRoom] hit " .. name)
    if name == "3D\\Hall" then
        ChangeWarp("3D/Hall.wp")
    elseif name == "cell" then
        counterBattery = true
        RemoveObject("cell")
        SetMarker("cell", -1)
        PuzzleGeigerAddBattery()
        print("[DarkRoom] the counter has a battery")
        if not passageOpen then
            takeOutCounter()
        end
    elseif name == "passage" and passageOpen then
        ChangeWarp("3D/Passage.wp")
    end
    putBackCarried()
end

-- The counter's outcomes: the top of the scale held, or switched on
-- without a battery (the line heard out, the counter put away).
function PuzzleGeigerWin()
    print("[DarkRoom] the counter finds the passage")
    passageOpen = true
    AddScore(10)
    PutObject("passage")
    SetMarker("passage", 1)
    PuzzleGeigerStop()
end

function PuzzleGeigerExit()
    counterExits = (counterExits or 0) + 1
    print("[DarkRoom] the counter has no battery, put away " .. counterExits .. " times")
end
