-- The storeroom, through the chapel's left door: the left crate opens the
-- crate's pattern 0, the right one its pattern 1; each opened (won or
-- skipped) is kept by the saved game. The slab floor between them
-- tells which of the three grids on the left wall opens; the grid shows
-- open until the floor is started again, which closes it. Each callback
-- tells the log what the player does before it acts.
storeroomVisits = (storeroomVisits or 0) + 1

function OnWarpEnter()
    print("[Storeroom] enter, visit " .. storeroomVisits)
    faceIn()
    SetMarker("Chapel", 1)
    -- An opened crate has nothing more to give: no marker, no lid.
    for _, crate in ipairs({"crate0", "crate1"}) do
        PutObject(crate)
        SetMarker(crate, _G[crate .. "Open"] and -1 or 0)
        if _G[crate .. "Open"] then
            PutObject(crate .. "Open")
        else
            RemoveObject(crate .. "Open")
        end
    end
    PutObject("slabs")
    SetMarker("slabs", 0)
    showGrid()
end

function OnWarpLeave()
    print("[Storeroom] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed
OnDialogFinished = dialogFinished

function OnWarpObjectHit(name)
    print("[Storeroom] hit " .. name)
    if name == "3D\\Chapel" then
        ChangeWarp("3D/Chapel.wp")
    elseif name == "crate0" and not crate0Open then
        PuzzleCaisseStart(0)
    elseif name == "crate1" and not crate1Open then
        PuzzleCaisseStart(1)
    elseif name == "slabs" then
        -- The floor closes the grid it opened last.
        storeroomGrid = nil
        showGrid()
        PuzzleDallesStart()
    end
    putBackCarried()
end

-- The crate's outcomes, with the pattern opened. Won or skipped, it is
-- open, which a line says back in the room.
function PuzzleCaisseWin(variant)
    print("[Storeroom] crate " .. variant .. " opens, tries " .. NbPuzzleTries("PuzzleCaisse"))
    puzzlePoints("PuzzleCaisse" .. variant)
    crateOpened(variant)
end

function PuzzleCaisseSkip(variant)
    print("[Storeroom] crate " .. variant .. " is skipped")
    crateOpened(variant)
end

function crateOpened(variant)
    _G["crate" .. variant .. "Open"] = true
    SetMarker("crate" .. variant, -1)
    PutObject("crate" .. variant .. "Open")
    if tonumber(variant) == 0 then
        DrawText("storeroom.crate0Open", "storeroom.crate0Open.ogg", 0, "")
    else
        DrawText("storeroom.crate1Open", "storeroom.crate1Open.ogg", 0, "")
    end
end

function PuzzleCaisseExit(variant)
    crateExits = (crateExits or 0) + 1
    print("[Storeroom] crate " .. variant .. " stays shut, left " .. crateExits .. " times")
end

-- The slabs' six presses open a grid on the left wall, out of sight behind
-- the floor's screen, which stays up for more walks: a corner notification
-- names the grid, and the slabs still take the clicks meanwhile.
function PuzzleDallesOpen(side)
    print("[Storeroom] the slabs open the " .. side .. " grid")
    puzzlePoints("PuzzleDalles" .. side)
    NotifyDiary("$(storeroom.grid." .. side .. ")")
    storeroomGrid = side
    slabGrids = (slabGrids or "") .. side .. ";"
    showGrid()
    PuzzleDallesOpened()
end

function PuzzleDallesExit()
    print("[Storeroom] the slabs are left")
end

function showGrid()
    for _, side in ipairs({"left", "center", "right"}) do
        local grid = "grid" .. string.upper(string.sub(side, 1, 1)) .. string.sub(side, 2) .. "Open"
        if storeroomGrid == side then
            PutObject(grid)
        else
            RemoveObject(grid)
        end
    end
end
