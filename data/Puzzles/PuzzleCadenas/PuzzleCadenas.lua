-- The padlock of the hall's chest: four wheels turned by a press, a hint
-- button that reads the note aloud, and "quit". The combination is on the
-- note beside the chest.
molette0 = "Puzzles/PuzzleCadenas/Wheel/digit"
molette1 = "Puzzles/PuzzleCadenas/Wheel/digit"
molette2 = "Puzzles/PuzzleCadenas/Wheel/digit"
molette3 = "Puzzles/PuzzleCadenas/Wheel/digit"
chiffres = "padlock.hint"
init = "0-0-0-0"
solution = "1-9-3-0"
skipDelay = "30"

-- Positions are the centres of the widgets, as shares of their parent.
local function picture(name, image, w, h, x, y)
    return KaSpriteLayout{name = name, image = image, sizeType = Percent, size = {w, h}, positionType = Percent,
        position = {x, y}}
end

local function wheel(i)
    return KaButtonLayout{name = "molette" .. i, sizeType = Percent, size = {0.09, 0.16}, positionType = Percent,
        position = {0.3425 + i * 0.105, 0.55},
        KaSpriteLayout{name = "molette" .. i .. "Sprite", sizeType = Percent, size = {1, 1}}}
end

local function roundButton(name, image, x, y)
    return KaButtonLayout{name = name, sizeType = Percent, size = {0.0625, 0.0833}, positionType = Percent,
        position = {x, y},
        upLayout = KaSpriteLayout{name = name .. "Up", image = image, sizeType = Percent, size = {1, 1}},
        downLayout = KaSpriteLayout{name = name .. "Down", image = image, sizeType = Percent, size = {1, 1},
            color = {200, 200, 200, 255}},
        disabledLayout = KaSpriteLayout{name = name .. "Off", image = image, sizeType = Percent, size = {1, 1},
            color = {120, 120, 120, 160}}}
end

KaButtonLayout{
    name = "PuzzleCadenas", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "padlockBackground", image = "Puzzles/PuzzleCadenas/background.png",
        sizeType = Percent, size = {1, 1}},
    KaSpriteLayout{name = "padlockBody", image = "Puzzles/PuzzleCadenas/padlock.png", sizeType = Percent,
        size = {0.5, 0.6667}, ratio = 1, ratioMode = LetterBox, positionType = Percent, position = {0.5, 0.45}},
    wheel(0), wheel(1), wheel(2), wheel(3),
    roundButton("chiffres", "Puzzles/PuzzleCadenas/hint.png", 0.08, 0.1),
    roundButton("quit", "Puzzles/PuzzleCadenas/quit.png", 0.08, 0.9),
}
