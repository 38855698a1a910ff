-- The oratory, off the cellar: the pentacle on its front wall is set by
-- sliding its elements along the star's lines; then the candle of the
-- left wall's niche, set on the top point from the bag, calls up the
-- spirit, whose answer opens the sanctum behind the right wall. The
-- globals that say so are kept by the saved game. Each callback tells the
-- log what the player does before it acts.
oratoryVisits = (oratoryVisits or 0) + 1

function OnWarpEnter()
    print("[Oratory] enter, visit " .. oratoryVisits)
    faceIn()
    SetMarker("Cellar", 1)
    if candleTaken then
        RemoveObject("candle")
        SetMarker("candle", -1)
    else
        PutObject("candle")
        SetMarker("candle", 0)
    end
    PutObject("pentacle")
    SetMarker("pentacle", sanctumOpen and -1 or 0)
    if sanctumOpen then
        PutObject("sanctum")
        SetMarker("sanctum", 1)
    end
end

function OnWarpLeave()
    print("[Oratory] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed

function OnWarpObjectHit(name)
    print("[Oratory] hit " .. name)
    if name == "3D\\Cellar" then
        backFromOratory = true
        ChangeWarp("3D/Cellar.wp")
    elseif name == "candle" and not candleTaken then
        candleTaken = true
        TakeObject("candle")
        RemoveObject("candle")
        SetMarker("candle", -1)
        print("[Oratory] took the candle")
        DrawText("oratory.candle", "oratory.candle.ogg", 0, "")
    elseif name == "pentacle" and not sanctumOpen then
        PuzzlePentacleStart()
        -- The candle in hand is for the pentacle: it stays in hand.
        return
    elseif name == "sanctum" then
        ChangeWarp("3D/Sanctum.wp")
    end
    putBackCarried()
end

-- The pentacle's outcomes: the spirit has answered, or the puzzle is
-- skipped (the sanctum opens all the same), or it is left.
function PuzzlePentacleWin()
    puzzlePoints("PuzzlePentacle")
    pentacleWins = (pentacleWins or 0) + 1
    print("[Oratory] the spirit has answered, tries " .. NbPuzzleTries("PuzzlePentacle"))
    pentacleSolved = true
    openSanctum()
end

function PuzzlePentacleSkip()
    print("[Oratory] the pentacle is skipped")
    pentacleSkipped = true
    openSanctum()
end

function PuzzlePentacleExit()
    pentacleExits = (pentacleExits or 0) + 1
    print("[Oratory] the pentacle is left, " .. pentacleExits .. " times")
end

-- The pentacle's lines are heard out.
function OnDialogFinished(id)
    -- No id: the box only slid down to make room for the line after a
    -- question; no line ended.
    if id == "" then
        return
    end
    print("[Oratory] line " .. id .. " over")
end

function openSanctum()
    if sanctumOpen then
        return
    end
    sanctumOpen = true
    SetMarker("pentacle", -1)
    PutObject("sanctum")
    SetMarker("sanctum", 1)
    print("[Oratory] the sanctum is open")
end
