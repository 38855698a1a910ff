-- The column of the library: eight carved pins, each turned a quarter by a
-- press, and "quit". The pattern is chalked on the wall beside the column:
-- the picture each pin must show, from the top.
dofile("GUI/MenuStyle.lua")
pinBaseFile = "Puzzles/PuzzleColonne/Pin/pin"
solution = "1-3-0-2-2-0-3-1"
skipDelay = "30"

local function pin(i)
    return KaButtonLayout{name = "pin" .. i, sizeType = Percent, size = {0.1, 0.09}, positionType = Percent,
        position = {0.5, 0.135 + i * 0.1},
        KaSpriteLayout{name = "pin" .. i .. "Sprite", sizeType = Percent, size = {1, 1}}}
end

KaButtonLayout{
    name = "PuzzleColonne", sizeType = Percent, size = {1, 1}, ratio = 4 / 3, ratioMode = LetterBox,
    KaSpriteLayout{name = "columnBackground", image = "Puzzles/PuzzleColonne/background.png",
        sizeType = Percent, size = {1, 1}},
    KaSpriteLayout{name = "columnShaft", image = "Puzzles/PuzzleColonne/shaft.png", sizeType = Percent,
        size = {0.16, 0.9}, positionType = Percent, position = {0.5, 0.5}},
    pin(0), pin(1), pin(2), pin(3), pin(4), pin(5), pin(6), pin(7),
    -- What to do and where the pattern is, left of the shaft: nothing on
    -- the column itself says it.
    menuText("title", menuLabel("column.title", 26), 0.36, 0.08, 0.21, 0.3),
    menuText("rule", menuLabel("column.rule", 18), 0.34, 0.3, 0.21, 0.5),
    KaButtonLayout{name = "quit", sizeType = Percent, size = {0.0625, 0.0833}, positionType = Percent,
        position = {0.08, 0.9},
        upLayout = KaSpriteLayout{name = "quitUp", image = "Puzzles/PuzzleColonne/quit.png", sizeType = Percent,
            size = {1, 1}},
        downLayout = KaSpriteLayout{name = "quitDown", image = "Puzzles/PuzzleColonne/quit.png",
            sizeType = Percent, size = {1, 1}, color = {200, 200, 200, 255}},
        disabledLayout = KaSpriteLayout{name = "quitOff", image = "Puzzles/PuzzleColonne/quit.png",
            sizeType = Percent, size = {1, 1}, color = {120, 120, 120, 160}}},
}
