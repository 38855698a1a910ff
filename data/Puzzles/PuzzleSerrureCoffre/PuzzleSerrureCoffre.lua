-- The lock of the study's safe: three drum dials rolled by dragging them up
-- or down, the latch that slides away at the combination, and "quit". The
-- panorama stays in sight round the safe's door. The combination is on the
-- note pinned in the gallery.
file0 = "Puzzles/PuzzleSerrureCoffre/Dial0/symbol"
file1 = "Puzzles/PuzzleSerrureCoffre/Dial1/symbol"
file2 = "Puzzles/PuzzleSerrureCoffre/Dial2/symbol"
skipDelay = "30"

-- Positions are the centres of the widgets, as shares of their parent. A
-- dial's strip holds the symbol before it above, its own, and the one after
-- it below; the strip moves, the dial stays.
local function symbol(name, y, shade)
    return KaSpriteLayout{name = name, sizeType = Percent, size = {1, 1}, positionType = Percent,
        position = {0.5, y}, color = {shade, shade, shade, 255}}
end

local function dial(i)
    local stem = "bouton" .. i
    return KaButtonLayout{name = stem, sizeType = Percent, size = {0.1, 0.16}, positionType = Percent,
        position = {0.38 + i * 0.12, 0.42},
        KaLayout{name = stem .. "Layout", sizeType = Percent, size = {1, 1}, positionType = Percent,
            position = {0.5, 0.5},
            symbol(stem .. "SpriteUp", -0.5, 150),
            symbol(stem .. "SpriteMiddle", 0.5, 255),
            symbol(stem .. "SpriteDown", 1.5, 150)}}
end

KaButtonLayout{
    name = "PuzzleSerrureCoffre", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "safeDoor", image = "Puzzles/PuzzleSerrureCoffre/door.png", sizeType = Percent,
        size = {0.56, 0.8}, ratio = 1, ratioMode = LetterBox, positionType = Percent, position = {0.5, 0.5}},
    dial(0), dial(1), dial(2),
    KaSpriteLayout{name = "loquet", image = "Puzzles/PuzzleSerrureCoffre/latch.png", sizeType = Percent,
        size = {0.3, 0.06}, positionType = Percent, position = {0.5, 0.68}},
    KaButtonLayout{name = "quit", sizeType = Percent, size = {0.0625, 0.0833}, positionType = Percent,
        position = {0.08, 0.9},
        upLayout = KaSpriteLayout{name = "quitUp", image = "Puzzles/PuzzleSerrureCoffre/quit.png",
            sizeType = Percent, size = {1, 1}},
        downLayout = KaSpriteLayout{name = "quitDown", image = "Puzzles/PuzzleSerrureCoffre/quit.png",
            sizeType = Percent, size = {1, 1}, color = {200, 200, 200, 255}},
        disabledLayout = KaSpriteLayout{name = "quitOff", image = "Puzzles/PuzzleSerrureCoffre/quit.png",
            sizeType = Percent, size = {1, 1}, color = {120, 120, 120, 160}}},
}

-- The latch slides down out of its keeper.
KaLayoutPositionLinearAnimation{name = "lockDown", duration = 800, startValue = {0.5, 0.68},
    endValue = {0.5, 0.84}, curve = {0, 1}}
