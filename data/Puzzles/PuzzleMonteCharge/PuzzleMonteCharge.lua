-- The freight lift's machinery: six levers, each up (0) or down (1), the
-- row of lamps above them, the trap door of the control panel below, the
-- note pinned by the levers and the lamps' plate, which speak, and "quit".
-- A lamp lights when the levers show its code, while the lift has power;
-- the lowest lamp sends the cage to the basement.
init = "0:0:0:0:0:0:0:0"
diode0 = "1:0:1:1:0:0:0:0"
diode1 = "0:1:1:0:1:0:0:0"
diode2 = "1:1:0:0:0:1:0:0"
text = "lift.noPower"
paper = "lift.paper"
diods = "lift.diods"
skipDelay = "30"

-- Positions are the centres of the widgets, as shares of their parent; a
-- lever's handle stands at the top (0) or the bottom (1) of its slot, half
-- past its end: the lever answers over the handle's whole reach.
local function lever(i)
    return KaButtonLayout{name = "lever" .. i, sizeType = Percent, size = {0.06, 0.24}, positionType = Percent,
        position = {0.25 + i * 0.1, 0.52},
        hitZone = KaLayout{name = "lever" .. i .. "Reach", sizeType = Percent, size = {1, 1.3},
            positionType = Percent, position = {0.5, 0.5}},
        KaSpriteLayout{name = "lever" .. i .. "Slot", image = "Puzzles/PuzzleMonteCharge/slot.png",
            sizeType = Percent, size = {0.5, 1}, positionType = Percent, position = {0.5, 0.5}},
        KaSpriteLayout{name = "lever" .. i .. "Sprite", image = "Puzzles/PuzzleMonteCharge/handle.png",
            sizeType = Percent, size = {1, 0.3}, positionType = Percent, position = {0.5, 0}}}
end

local function lamp(i)
    return KaSpriteLayout{name = "diod" .. i, image = "Puzzles/PuzzleMonteCharge/lamp" .. i .. ".png",
        sizeType = Percent, size = {0.06, 0.08}, positionType = Percent, position = {0.38 + i * 0.15, 0.17},
        visible = false}
end

local function picture(name, image, w, h, x, y)
    return KaSpriteLayout{name = name, image = image, sizeType = Percent, size = {w, h}, positionType = Percent,
        position = {x, y}}
end

local function button(name, image, w, h, x, y)
    return KaButtonLayout{name = name, sizeType = Percent, size = {w, h}, positionType = Percent,
        position = {x, y},
        upLayout = KaSpriteLayout{name = name .. "Up", image = image, sizeType = Percent, size = {1, 1}},
        downLayout = KaSpriteLayout{name = name .. "Down", image = image, sizeType = Percent, size = {1, 1},
            color = {200, 200, 200, 255}},
        disabledLayout = KaSpriteLayout{name = name .. "Off", image = image, sizeType = Percent, size = {1, 1},
            color = {110, 110, 110, 200}}}
end

KaButtonLayout{
    name = "puzzleMonteCharge", sizeType = Percent, size = {1, 1}, ratio = 4 / 3, ratioMode = LetterBox,
    picture("liftBackground", "Puzzles/PuzzleMonteCharge/background.png", 1, 1, 0.5, 0.5),
    picture("lampsOff", "Puzzles/PuzzleMonteCharge/lampsOff.png", 0.56, 0.12, 0.575, 0.17),
    lamp(0), lamp(1), lamp(2),
    lever(0), lever(1), lever(2), lever(3), lever(4), lever(5),
    button("diods", "Puzzles/PuzzleMonteCharge/plate.png", 0.12, 0.08, 0.14, 0.17),
    button("paper", "Puzzles/PuzzleMonteCharge/paper.png", 0.12, 0.18, 0.87, 0.5),
    -- Under the levers, above the dialog box, so that the remark which
    -- sends the player to it leaves it in sight.
    button("trappe", "Puzzles/PuzzleMonteCharge/trappe.png", 0.12, 0.08, 0.5, 0.739),
    KaSpriteLayout{name = "diodeTrappe", image = "Puzzles/PuzzleMonteCharge/generatorLamp.png",
        sizeType = Percent, size = {0.04, 0.053}, positionType = Percent, position = {0.6, 0.739},
        visible = false},
    button("quit", "Puzzles/PuzzleMonteCharge/quit.png", 0.0625, 0.0833, 0.08, 0.9),
}
