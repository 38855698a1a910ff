-- The storeroom's crates: a lid of 25 tiles, five rows of five, each
-- pressed in or let out by a click. Above every column and left of every
-- row, one lamp per tile that the pattern presses in that line; they light
-- while the line is pressed in the pattern's way (as many tiles, as many
-- side by side). The pattern pressed in exactly, the straps drop and the
-- crate opens. The left crate has pattern 0, the right one pattern 1.
Background0 = "Puzzles/PuzzleCaisse/lid0.png"
Background1 = "Puzzles/PuzzleCaisse/lid1.png"
TileUp = "Puzzles/PuzzleCaisse/tileUp.png"
TileDown = "Puzzles/PuzzleCaisse/tileDown.png"
-- A square of four, and a cross of five.
Solution0 = "0-0-0-0-0-0-1-0-1-0-0-0-0-0-0-0-1-0-1-0-0-0-0-0-0"
Solution1 = "0-0-0-0-0-0-0-1-0-0-0-1-1-1-0-0-0-1-0-0-0-0-0-0-0"
soundClick = "Puzzles/PuzzleCaisse/click.ogg"
indicatorUp = "Puzzles/PuzzleCaisse/lampUp.png"
indicatorSide = "Puzzles/PuzzleCaisse/lampSide.png"
skipDelay = "30"

-- Positions are the centres of the widgets, as shares of their parent.
local function columnX(c) return 0.35 + c * 0.075 end
local function rowY(r) return 0.32 + r * 0.1 end

local slots = {}
for n = 0, 24 do
    slots[#slots + 1] = KaLayout{name = "tile" .. n, sizeType = Percent, size = {0.07, 0.093},
        positionType = Percent, position = {columnX(n % 5), rowY(math.floor(n / 5))}}
end

-- A lamp's unlit glass, always shown under it: the lamps' counts are the
-- pattern's clue before any of them lights.
local function unlit(x, y)
    return KaSpriteLayout{image = "Puzzles/PuzzleCaisse/lampOff.png", sizeType = Percent, size = {0.025, 0.033},
        positionType = Percent, position = {x, y}}
end

-- One lamp per pressed tile of the pattern's line.
local function lamps(v, solution)
    local tokens = {}
    for t in string.gmatch(solution, "[^-]+") do tokens[#tokens + 1] = t end
    local list = {}
    for k = 0, 4 do
        local up, side = 0, 0
        for i = 0, 4 do
            if tokens[k + i * 5 + 1] == "1" then up = up + 1 end
            if tokens[k * 5 + i + 1] == "1" then side = side + 1 end
        end
        for m = 0, up - 1 do
            list[#list + 1] = unlit(columnX(k), 0.22 - m * 0.04)
            list[#list + 1] = KaSpriteLayout{name = "indic" .. v .. "Up" .. k .. "-" .. m, sizeType = Percent,
                size = {0.025, 0.033}, positionType = Percent, position = {columnX(k), 0.22 - m * 0.04},
                visible = false}
        end
        for m = 0, side - 1 do
            list[#list + 1] = unlit(0.27 - m * 0.03, rowY(k))
            list[#list + 1] = KaSpriteLayout{name = "indic" .. v .. "Side" .. k .. "-" .. m, sizeType = Percent,
                size = {0.025, 0.033}, positionType = Percent, position = {0.27 - m * 0.03, rowY(k)},
                visible = false}
        end
    end
    return KaLayout{name = "indicators" .. v, sizeType = Percent, size = {1, 1}, visible = false,
        table.unpack(list)}
end

local function picture(name, image, x, y, w, h, visible)
    return KaSpriteLayout{name = name, image = image, sizeType = Percent, size = {w, h}, positionType = Percent,
        position = {x, y}, visible = visible}
end

KaLayout{
    name = "PuzzleCaisse", sizeType = Percent, size = {1, 1}, ratio = 4 / 3, ratioMode = LetterBox,
    KaSpriteLayout{name = "background", sizeType = Percent, size = {1, 1}},
    KaLayout{name = "board", sizeType = Percent, size = {1, 1}, table.unpack(slots)},
    lamps(0, Solution0),
    lamps(1, Solution1),
    picture("sanglesUp", "Puzzles/PuzzleCaisse/strapsUp.png", 0.5, 0.57, 0.46, 0.04, true),
    picture("sanglesDown", "Puzzles/PuzzleCaisse/strapsDown.png", 0.5, 0.9, 0.46, 0.04, false),
    picture("arrowsUp", "Puzzles/PuzzleCaisse/arrowsUp.png", 0.82, 0.5, 0.08, 0.2, true),
    picture("arrowsDown", "Puzzles/PuzzleCaisse/arrowsDown.png", 0.82, 0.5, 0.08, 0.2, false),
    -- Over the lid: it lets the clicks through until the crate opens.
    KaButtonLayout{name = "block", sizeType = Percent, size = {1, 1}},
    KaButtonLayout{name = "quit", sizeType = Percent, size = {0.0625, 0.0833}, positionType = Percent,
        position = {0.08, 0.9},
        upLayout = KaSpriteLayout{name = "quitUp", image = "Puzzles/PuzzleCaisse/quit.png",
            sizeType = Percent, size = {1, 1}},
        downLayout = KaSpriteLayout{name = "quitDown", image = "Puzzles/PuzzleCaisse/quit.png",
            sizeType = Percent, size = {1, 1}, color = {200, 200, 200, 255}}},
}
