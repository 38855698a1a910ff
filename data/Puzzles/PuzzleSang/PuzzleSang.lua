-- The laboratory's blood analysis board (Puzzles/PuzzleSang). Three drops
-- of blood run down their channels on "play" and turn a quarter at every
-- bend; an open valve (a round button) they cross turns them again by its
-- own angle. Each square on the way wants the drop facing as its number
-- says, and each drop must reach its tube facing as the tube's number says:
-- the two outer drops upside down, the middle one upright. Of the
-- six valves on the channels only the two top ones of the outer channels
-- (a half turn each) must be open; the twelve on the racks turn nothing.
-- The board's picture shows each valve's turn beside its seat: keep the
-- button<k>Rotation values below and those labels in step.
skipDelay = "30"
soundClick = "Puzzles/PuzzleSang/click.ogg"
soundOk = "Puzzles/PuzzleSang/ok.ogg"
soundKo = "Puzzles/PuzzleSang/ko.ogg"
soundFill = "Puzzles/PuzzleSang/fill.ogg"
-- Squares 0 to 5 as the note under the title draws them.
squareRotations = "90:180:270:0:270:180"
victoryAngles = "180:0:180"
-- The channels in pixels of the board's picture (640 x 360).
path0Step0 = "120x60"
path0Step1 = "120x150"
path0Step2 = "220x150"
path0Step3 = "220x260"
path1Step0 = "300x60"
path1Step1 = "300x200"
path1Step2 = "400x200"
path1Step3 = "400x280"
path2Step0 = "540x60"
path2Step1 = "540x150"
path2Step2 = "470x150"
path2Step3 = "470x260"
-- The valves on the channels; those on the racks have no angle.
button0Rotation = "180"
button1Rotation = "90"
button2Rotation = "90"
button3Rotation = "180"
button4Rotation = "180"
button5Rotation = "270"

-- The board, its squares and valves are placed by their top-left corners
-- (anchor 0, 0) as shares of the picture, where the board tests the drops;
-- the drops by their centres, which run along the channels.
local function area(x, y, w, h)
    return {sizeType = Percent, size = {w / 640, h / 360}, positionType = Percent,
        position = {(x - w / 2) / 640, (y - h / 2) / 360}, anchor = {0, 0}}
end
local function with(t, more)
    for k, v in pairs(more) do t[k] = v end
    return t
end
local function picture(name, image, visible)
    return KaSpriteLayout{name = name, image = "Puzzles/PuzzleSang/" .. image, sizeType = Percent,
        size = {1, 1}, positionType = Percent, position = {0, 0}, anchor = {0, 0}, visible = visible}
end
local function valve(k, x, y)
    return KaButtonLayout(with(area(x, y, 28, 28), {name = "roundButton" .. k,
        picture("activeUp" .. k, "valveOn.png", false),
        picture("activeDown" .. k, "valveOnDown.png", false),
        picture("activeRollover" .. k, "valveOnOver.png", false),
        picture("inactiveUp" .. k, "valveOff.png", true),
        picture("inactiveDown" .. k, "valveOffDown.png", true),
        picture("inactiveRollover" .. k, "valveOffOver.png", true)}))
end
-- The tick drawn turned back by the square's angle, which the board turns
-- it by: upright on every square (a quarter turn each, as the board asks).
local squareAngles = {}
for angle in squareRotations:gmatch("-?%d+") do
    squareAngles[#squareAngles + 1] = tonumber(angle) % 360
end
local function tick(j)
    local angle = squareAngles[j + 1] or 0
    if angle % 90 ~= 0 or angle == 0 then
        return "Puzzles/PuzzleSang/markWhite.png"
    end
    return "Puzzles/PuzzleSang/markWhite" .. angle .. ".png"
end
local function square(j, x, y)
    return KaLayout(with(area(x, y, 28, 28), {name = "squareButton" .. j,
        KaSpriteLayout{name = "squareButtonWhite" .. j, image = tick(j),
            sizeType = Percent, size = {1, 1}, positionType = Percent, position = {0.5, 0.5}, visible = false},
        KaSpriteLayout{name = "squareButtonRed" .. j, image = "Puzzles/PuzzleSang/markRed.png",
            sizeType = Percent, size = {1, 1}, positionType = Percent, position = {0.5, 0.5}, visible = false}}))
end
local function drop(i, x, y)
    return KaSpriteLayout{name = "goutte" .. i, image = "Puzzles/PuzzleSang/drop.png", sizeType = Percent,
        size = {16 / 640, 24 / 360}, positionType = Percent, position = {x / 640, y / 360}}
end

KaLayout{
    name = "PuzzleSang", sizeType = Percent, size = {1, 1}, ratio = 16 / 9, ratioMode = LetterBox,
    KaSpriteLayout{name = "background", image = "Puzzles/PuzzleSang/board.png", sizeType = Percent,
        size = {1, 1}, positionType = Percent, position = {0.5, 0.5}},
    square(0, 170, 150),
    square(1, 220, 185),
    square(2, 350, 200),
    square(3, 400, 222),
    square(4, 505, 150),
    square(5, 470, 185),
    valve(0, 120, 95),
    valve(1, 220, 225),
    valve(2, 300, 110),
    valve(3, 400, 262),
    valve(4, 540, 95),
    valve(5, 470, 225),
    valve(6, 40, 80),
    valve(7, 40, 120),
    valve(8, 40, 160),
    valve(9, 40, 200),
    valve(10, 40, 240),
    valve(11, 40, 280),
    valve(12, 600, 80),
    valve(13, 600, 120),
    valve(14, 600, 160),
    valve(15, 600, 200),
    valve(16, 600, 240),
    valve(17, 600, 280),
    drop(0, 120, 60),
    drop(1, 300, 60),
    drop(2, 540, 60),
    KaSpriteLayout{name = "goutteBas", image = "Puzzles/PuzzleSang/GoutteBas.anim", loopCount = 1,
        sizeType = Percent, size = {24 / 640, 32 / 360}, positionType = Percent, position = {0.5, 0.8},
        visible = false},
    -- The solved line rides on the tube, which only shows once the board is
    -- won: its centre at (537, 330) of the picture, in shares of the tube's
    -- 48 x 48 from the tube's top left corner at (296, 300).
    KaSpriteLayout{name = "becher", image = "Puzzles/PuzzleSang/Becher.anim", loopCount = 1,
        sizeType = Percent, size = {48 / 640, 48 / 360}, positionType = Percent, position = {0.5, 0.9},
        visible = false,
        KaSpriteLayout{name = "analysed", image = "Puzzles/PuzzleSang/analysed.png", sizeType = Percent,
            size = {200 / 48, 40 / 48}, positionType = Percent, position = {(537 - 296) / 48, (330 - 300) / 48}}},
    KaSpriteLayout{name = "redPlay", image = "Puzzles/PuzzleSang/redPlay.png", sizeType = Percent,
        size = {64 / 640, 32 / 360}, positionType = Percent, position = {150 / 640, 332 / 360}, visible = false},
    KaButtonLayout{name = "play", sizeType = Percent, size = {64 / 640, 32 / 360}, positionType = Percent,
        position = {150 / 640, 332 / 360},
        upLayout = KaSpriteLayout{name = "playUp", image = "Puzzles/PuzzleSang/play.png", sizeType = Percent,
            size = {1, 1}},
        downLayout = KaSpriteLayout{name = "playDown", image = "Puzzles/PuzzleSang/play.png", sizeType = Percent,
            size = {1, 1}, color = {200, 200, 200, 255}},
        disabledLayout = KaSpriteLayout{name = "playOff", image = "Puzzles/PuzzleSang/play.png",
            sizeType = Percent, size = {1, 1}, color = {120, 120, 120, 160}}},
    KaButtonLayout{name = "quit", sizeType = Percent, size = {0.0625, 0.0833}, positionType = Percent,
        position = {0.08, 0.9},
        upLayout = KaSpriteLayout{name = "quitUp", image = "Puzzles/PuzzleSang/quit.png",
            sizeType = Percent, size = {1, 1}},
        downLayout = KaSpriteLayout{name = "quitDown", image = "Puzzles/PuzzleSang/quit.png",
            sizeType = Percent, size = {1, 1}, color = {200, 200, 200, 255}}},
}
-- The drop that forms under the board falls into the tube.
KaLayoutPositionLinearAnimation{name = "goutteBasDown", duration = 600, startValue = {0.5, 0.8},
    endValue = {0.5, 0.88}, curve = {0, 1}}
