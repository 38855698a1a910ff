-- The skip button over the puzzle that runs, and the pop-up that asks
-- before a skip. The button waits off the right edge; "skipDownFull" and
-- "skipDown" bring it out, "skipUp" leaves its tab showing (the game moves
-- the skip button whatever layout the slides name).
local font = "Common/Fonts/DejaVuSans.ttf"

-- The pop-up's width and its answers', as shares of the screen and of the
-- pop-up.
local popupWidth = 0.3125
local answerWidth = 0.3

-- A text: its size in a 1024-pixel-wide window, its own width and height
-- as shares of its parent and that parent's width as a share of the
-- screen, so that the text is as large as it says whatever box holds it.
local function label(name, key, size, w, h, x, y, parentWidth)
    return KaTextLayout{name = name, sizeType = Percent, size = {w, h}, positionType = Percent,
        position = {x, y}, wrapMode = MultiLine, textSizeType = Proportional,
        textSizeProportionalToWidth = math.floor(1024 * w * parentWidth),
        text = "<section style=\"center\" /><color r=\"250\" g=\"240\" b=\"220\"/><font file=\""
            .. font .. "\" size=\"" .. size .. "\"/>$(" .. key .. ")"}
end

local function answer(name, key, x)
    return KaButtonLayout{name = name, sizeType = Percent, size = {answerWidth, 0.25}, positionType = Percent,
        position = {x, 0.78},
        upLayout = KaSpriteLayout{name = name .. "Up", image = "Puzzles/PuzzleTimeHandler/answer.png",
            sizeType = Percent, size = {1, 1}},
        downLayout = KaSpriteLayout{name = name .. "Down", image = "Puzzles/PuzzleTimeHandler/answer.png",
            sizeType = Percent, size = {1, 1}, color = {200, 200, 200, 255}},
        label(name .. "Label", key, 18, 1, 0.8, 0.5, 0.55, answerWidth * popupWidth)}
end

-- Centres, as shares of the screen.
local hidden = {1.08, 0.06}
local out = {0.9, 0.06}
-- Waiting, the button shows its tab (its left quarter) whole, the window's
-- edge on the gold bar that closes it.
local tab = {1.039, 0.06}

KaLayout{
    name = "PuzzleTimeHandler", sizeType = Percent, size = {1, 1},
    KaButtonLayout{name = "skip", sizeType = Percent, size = {0.156, 0.0625}, positionType = Percent,
        position = hidden,
        upLayout = KaSpriteLayout{name = "skipUpLook", image = "Puzzles/PuzzleTimeHandler/skip.png",
            sizeType = Percent, size = {1, 1}},
        downLayout = KaSpriteLayout{name = "skipDownLook", image = "Puzzles/PuzzleTimeHandler/skip.png",
            sizeType = Percent, size = {1, 1}, color = {200, 200, 200, 255}},
        disabledLayout = KaSpriteLayout{name = "skipOffLook", image = "Puzzles/PuzzleTimeHandler/skip.png",
            sizeType = Percent, size = {1, 1}, color = {120, 120, 120, 160}}},
    KaButtonLayout{name = "popup", sizeType = Percent, size = {popupWidth, 0.2083}, positionType = Percent,
        position = {0.5, 0.5},
        upLayout = KaSpriteLayout{name = "popupLook", image = "Puzzles/PuzzleTimeHandler/popup.png",
            sizeType = Percent, size = {1, 1}},
        label("popupText", "puzzle.skipQuestion", 20, 0.9, 0.4, 0.5, 0.32, popupWidth),
        answer("yes", "puzzle.skipYes", 0.27),
        answer("no", "puzzle.skipNo", 0.73)},
}

KaLayoutPositionLinearAnimation{name = "skipDownFull", duration = 500, startValue = hidden, endValue = out,
    curve = {0, 0.7, 0.95, 1}}
KaLayoutPositionLinearAnimation{name = "skipDown", duration = 300, startValue = tab, endValue = out,
    curve = {0, 0.7, 0.95, 1}}
KaLayoutPositionLinearAnimation{name = "skipUp", duration = 300, startValue = out, endValue = tab,
    curve = {0, 0.7, 0.95, 1}}
