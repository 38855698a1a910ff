-- The river's ferry: the boat is paddled one channel at a time from the
-- near bank (row 1, column 0) to the far bank's jetty beyond column 7.
-- The algae across the middle channel swap over when the boat reaches the
-- narrows (1x2); the passage up from the shallows (2x4 to 1x4) is open only
-- once the boat there has let the water fall; the last channel (1x6 to
-- 1x7) wants the weight of the stone that falls from the cliff at 1x5. A
-- second stone, from the cliff over 0x6, sinks the boat: the crossing
-- starts again.
init = "1x0"
-- The paddles usable on each cell: up, right, down, left.
moves1x0 = "0:1:0:0"
moves1x1 = "0:1:0:1"
moves1x2 = "0:1:0:1"
moves1x3 = "0:1:1:1"
moves2x3 = "1:1:0:0"
moves2x4 = "1:0:0:1"
moves1x4 = "0:1:1:1"
moves1x5 = "0:1:0:1"
moves1x6 = "1:1:0:1"
moves0x6 = "0:0:1:0"
moves1x7 = "0:1:0:1"
action1x2 = "obstacle"
action2x4 = "water"
action1x5 = "pierre"
action0x6 = "pierre"
-- The algae close the narrows' way on (set 0), then, swapped, the way from
-- 1x3 straight on to 1x4 (set 1).
set0algue0 = "1x2:1x3"
set1algue0 = "1x3:1x4"
-- Open without and with a stone at high water, then at low water.
condition2x4to1x4 = "0:0:1:1"
condition1x6to1x7 = "0:1:0:1"

skipDelay = "30"
sonBarque = "Sounds/Ferry/paddle.ogg"
sonEau = "Sounds/Ferry/water.ogg"
sonEauBackground = "Sounds/Ferry/river.ogg"
sonPierre = "Sounds/Ferry/stone.ogg"
sonPierreBarque = "Sounds/Ferry/knock.ogg"

local folder = "Puzzles/PuzzlePasseur/"

-- Positions are centres, as shares of the screen; a map cell every 0.085
-- of the width from 0.08 and every 0.09 of the height from 0.12 (the
-- picture's map draws them there); column 8 is the far bank's jetty.
local function cell(r, c)
    return KaLayout{name = "row" .. r .. "Col" .. c, sizeType = Percent, size = {0.06, 0.07},
        positionType = Percent, position = {0.08 + 0.085 * c, 0.12 + 0.09 * r}}
end

local function picture(name, image, size, position)
    return KaSpriteLayout{name = name, image = folder .. image, sizeType = Percent, size = size,
        positionType = Percent, position = position}
end

-- A button drawn by its picture, darker pressed and greyed when disabled.
local function button(name, image, size, position)
    return KaButtonLayout{name = name, sizeType = Percent, size = size, positionType = Percent,
        position = position,
        upLayout = KaSpriteLayout{name = name .. "Up", image = folder .. image, sizeType = Percent,
            size = {1, 1}},
        downLayout = KaSpriteLayout{name = name .. "Down", image = folder .. image, sizeType = Percent,
            size = {1, 1}, color = {200, 200, 200, 255}},
        disabledLayout = KaSpriteLayout{name = name .. "Off", image = folder .. image, sizeType = Percent,
            size = {1, 1}, color = {120, 120, 120, 120}}}
end

-- A band across the screen placed by its top-left corner.
local function band(name, height, ...)
    local t = {name = name, sizeType = Percent, size = {1, height}, positionType = Percent,
        position = {0, 1.2}, anchor = {0, 0}}
    for _, child in ipairs({...}) do
        t[#t + 1] = child
    end
    return KaLayout(t)
end

local root = {name = "PuzzlePasseur", sizeType = Percent, size = {1, 1}, ratio = 16 / 9, ratioMode = LetterBox,
    picture("back", "back.png", {1, 1}, {0.5, 0.5})}
for r = 0, 2 do
    for c = 0, 8 do
        root[#root + 1] = cell(r, c)
    end
end
local rest = {
    -- The algae on the map, across the channel they close.
    picture("obstacle0", "obstacle.png", {0.025, 0.078}, {0.2925, 0.21}),
    picture("obstacle1", "obstacle.png", {0.025, 0.078}, {0.3775, 0.21}),
    picture("pionBarque", "pawn.png", {0.031, 0.056}, {0.08, 0.21}),
    band("water0", 0.111, picture("water0Sprite", "water0.png", {1, 1}, {0.5, 0.5})),
    band("alguesSet0", 0.2, picture("algae0", "algae.png", {0.075, 0.9}, {0.2925, 0.5})),
    band("alguesSet1", 0.2, picture("algae1", "algae.png", {0.075, 0.9}, {0.3775, 0.5})),
    -- The reflection carries the boat as seen on the middle and far rows.
    KaSpriteLayout{name = "water1Barque", image = folder .. "wake.png", sizeType = Percent,
        size = {0.15, 0.133}, positionType = Percent, position = {0.08, 0.72},
        picture("waterBarque1", "boat1.png", {1, 1}, {0.5, 0.5}),
        picture("waterBarque2", "boat2.png", {1, 1}, {0.5, 0.5})},
    picture("waterBarque0", "boat0.png", {0.15, 0.133}, {0.08, 0.72}),
    band("water1", 0.111, picture("water1Sprite", "water1.png", {1, 1}, {0.5, 0.5})),
    picture("pierre2", "stone.png", {0.0375, 0.067}, {0.6, 0.42}),
    -- Low enough that the skip tab, out in the top corner, leaves the top one free.
    button("paddleUp", "up.png", {0.06, 0.107}, {0.9, 0.16}),
    button("paddleDown", "down.png", {0.06, 0.107}, {0.9, 0.37}),
    button("paddleLeft", "left.png", {0.06, 0.107}, {0.848, 0.265}),
    button("paddleRight", "right.png", {0.06, 0.107}, {0.952, 0.265}),
    button("reset", "reset.png", {0.0625, 0.111}, {0.16, 0.92}),
    button("quit", "quit.png", {0.0625, 0.111}, {0.06, 0.92}),
}
for _, child in ipairs(rest) do
    root[#root + 1] = child
end
KaButtonLayout(root)

local function slide(name, duration, from, to)
    KaLayoutPositionLinearAnimation{name = name, duration = duration, startValue = from, endValue = to,
        curve = {0, 1}}
end

-- Each start value is also a place: the water high or low, the algae up or
-- down, the stone on its cliff.
slide("water0Down", 1500, {0, 0.70}, {0, 0.76})
slide("water0Up", 1500, {0, 0.76}, {0, 0.70})
slide("water1Down", 1500, {0, 0.74}, {0, 0.80})
slide("water1Up", 1500, {0, 0.80}, {0, 0.74})
slide("algue0Down", 1200, {0, 0.56}, {0, 1.05})
slide("algue0Up", 1200, {0, 1.05}, {0, 0.56})
slide("algue1Down", 1200, {0, 0.56}, {0, 1.05})
slide("algue1Up", 1200, {0, 1.05}, {0, 0.56})
slide("pierreAnim0", 200, {0.6, 0.42}, {0.6, 0.52})
slide("pierreAnim1", 200, {0.6, 0.52}, {0.6, 0.62})
slide("pierreAnim2", 200, {0.6, 0.62}, {0.6, 0.70})
-- Where the boat goes down is set as it sinks.
slide("boatDrowned", 1500, {0, 0}, {0, 0})
