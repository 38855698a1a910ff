-- The fuse box's circuit: twenty pieces turned by clicks until current
-- entering each row on the left lights the five middle diodes, then ten
-- tiles brought from the stock (one column of five shown at a time, the
-- arrows switch them) onto the tile board, each edge matching what it
-- faces: the codes drawn beside the board and the neighbours' edges. The
-- right diode lights when all fit.
--
-- The drop rectangles are read from the slots' and stock rows' positions:
-- they are laid with their top-left corner at their position, in shares of
-- the board.
soundClick = "Puzzles/PuzzleCircuit/click.ogg"
skipDelay = "30"

-- "type:rotation" from the left; 0 a T, 1 a straight bar, 2 an elbow.
row0 = "1:0-1:90-1:0-1:0"
row1 = "2:0-2:90-1:0-1:0"
row2 = "0:0-0:90-1:0-1:0"
row3 = "0:90-1:0-1:0-1:0"
row4 = "0:0-1:0-1:90-1:0"
Piece0 = "Puzzles/PuzzleCircuit/pieceT.png"
Piece1 = "Puzzles/PuzzleCircuit/pieceStraight.png"
Piece2 = "Puzzles/PuzzleCircuit/pieceElbow.png"

-- Edge codes up, right, down, left; 1 a ring, 2 a square, 0 none. The
-- edges that end against the board's top and bottom carry none: nothing
-- there would ever match them, and their marks would stay red once solved.
TileLeftDiods = "1:2:0:1:2"
TileRightDiods = "2:1:1:0:2"
local codes = {"1:1:2:2", "0:1:2:1", "2:2:0:2", "0:1:1:0", "0:1:2:1",
    "0:2:0:1", "1:2:0:0", "1:2:0:2", "2:0:1:2", "2:0:1:1"}
for k = 0, 9 do
    _G["Tile" .. k] = "Puzzles/PuzzleCircuit/tile" .. k .. ".png"
    _G["Tile" .. k .. "Diods"] = codes[k + 1]
end

local function at(x, y, w, h, t)
    t.sizeType = Percent
    t.size = {w, h}
    t.anchor = {0, 0}
    t.positionType = Percent
    t.position = {x, y}
    return t
end

local function button(name, x, y, w, h, image)
    return KaButtonLayout(at(x, y, w, h, {name = name,
        upLayout = KaSpriteLayout{name = name .. "Up", image = image, sizeType = Percent, size = {1, 1}},
        downLayout = KaSpriteLayout{name = name .. "Down", image = image, sizeType = Percent, size = {1, 1},
            color = {200, 200, 200, 255}},
        disabledLayout = KaSpriteLayout{name = name .. "Off", image = image, sizeType = Percent, size = {1, 1},
            color = {110, 110, 110, 150}}}))
end

local items = {name = "PuzzleCircuit", sizeType = Percent, size = {1, 1}, ratio = 4 / 3, ratioMode = LetterBox,
    KaSpriteLayout{name = "board", image = "Puzzles/PuzzleCircuit/board.png", sizeType = Percent, size = {1, 1}},
    KaSpriteLayout(at(0.7, 0.025, 0.05, 0.0667, {name = "rightDiodOn",
        image = "Puzzles/PuzzleCircuit/diodeOn.png", visible = false})),
    KaSpriteLayout(at(0.7, 0.025, 0.05, 0.0667, {name = "rightDiodOff",
        image = "Puzzles/PuzzleCircuit/diodeOff.png"}))}
for r = 0, 4 do
    for c = 0, 3 do
        items[#items + 1] = KaLayout(at(0.04 + 0.095 * c, 0.15 + 0.127 * r, 0.09, 0.12,
            {name = "pieceRow" .. r .. "Col" .. c}))
    end
    -- Each row's lamp between the left grid's edge (0.415) and the marks
    -- the board draws for the middle rows (from 0.453).
    items[#items + 1] = KaSpriteLayout(at(0.418, 0.19 + 0.127 * r, 0.03, 0.04,
        {name = "middleDiod" .. r .. "On", image = "Puzzles/PuzzleCircuit/diodeOn.png", visible = false}))
    items[#items + 1] = KaSpriteLayout(at(0.418, 0.19 + 0.127 * r, 0.03, 0.04,
        {name = "middleDiod" .. r .. "Off", image = "Puzzles/PuzzleCircuit/diodeOff.png"}))
    for c = 0, 1 do
        items[#items + 1] = KaLayout(at(0.48 + 0.105 * c, 0.1 + 0.14 * r, 0.1, 0.1333,
            {name = "tileRow" .. r .. "Col" .. c}))
    end
    -- The stock's two columns share one place: one shows at a time.
    local stock = at(0.78, 0.1 + 0.14 * r, 0.1, 0.1333, {name = "cartouchePos" .. r})
    for c = 0, 1 do
        stock[#stock + 1] = KaLayout{name = "cartouchePos" .. r .. "child" .. c, sizeType = Percent,
            size = {1, 1}}
    end
    items[#items + 1] = KaLayout(stock)
end
items[#items + 1] = button("leftArrow", 0.72, 0.83, 0.0625, 0.0833, "Puzzles/PuzzleCircuit/arrowLeft.png")
items[#items + 1] = button("rightArrow", 0.825, 0.83, 0.0625, 0.0833, "Puzzles/PuzzleCircuit/arrowRight.png")
items[#items + 1] = button("quit", 0.03, 0.87, 0.0625, 0.0833, "Puzzles/PuzzleCircuit/quit.png")
KaButtonLayout(items)
