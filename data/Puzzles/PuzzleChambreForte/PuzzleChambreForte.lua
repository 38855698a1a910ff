-- The strong room's lock: a clock face of twelve numbered tiles round the
-- medal's socket. The two arrows beside the socket turn the whole ring one
-- hour either way, the four corner buttons swap the two hours nearest to
-- them; the door opens when the ring reads as a clock, 12 at the top. No
-- move is possible before the medal lies in its socket: the player clicks
-- the socket with the medal in hand (the bag stays at hand). Until then
-- the plate whispers a hint when clicked.
dofile("GUI/MenuStyle.lua")

solution = "t12-t1-t2-t3-t4-t5-t6-t7-t8-t9-t10-t11"
init = "t11-t12-t1-t2-t3-t4-t5-t6-t8-t7-t9-t10"
medalObject = "medal"
help0 = "strongroom.hint"
-- The hint's text, under the ring while it is whispered.
helpTextFormat = "<color r=\"250\" g=\"240\" b=\"220\"/><font file=\"" .. menuFont .. "\" size=\"22\"/>%s"
skipDelay = "30"

local base = "Puzzles/PuzzleChambreForte/"
for i = 1, 12 do
    _G["t" .. i] = base .. "Tiles/tile" .. i .. ".png"
end

-- Positions are the centres of the widgets, as shares of their parent.
local function picture(name, image, shown)
    return KaSpriteLayout{name = name, image = base .. image, sizeType = Percent, size = {1, 1}, visible = shown}
end

-- A button showing one picture in each of its states.
local function pictureButton(name, image, size, position)
    local function state(suffix, shade, alpha)
        return KaSpriteLayout{name = name .. suffix, image = base .. image, sizeType = Percent, size = {1, 1},
            color = {shade, shade, shade, alpha}}
    end
    return KaButtonLayout{name = name, sizeType = Percent, size = size, positionType = Percent,
        position = position, upLayout = state("Up", 255, 255), downLayout = state("Down", 200, 255),
        disabledLayout = state("Off", 120, 160)}
end

-- A slot fills the ring's square: its tile's picture holds the tile at the
-- top, and the slot's turn carries it to its hour.
local slots = {}
for i = 0, 11 do
    slots[#slots + 1] = KaLayout{name = "placeHolder" .. i, sizeType = Percent, size = {1, 1}}
end

-- The medal's socket in the middle of the ring; the two arrows beside it
-- reach over its edge (a press on the medal itself turns nothing).
local centre = {0.5, 0.5}
local ring = KaLayout{name = "ring", sizeType = Percent, size = {0.7, 0.86}, ratio = 1, ratioMode = LetterBox,
    positionType = Percent, position = {0.5, 0.47},
    KaSpriteLayout{name = "plate", image = base .. "plate.png", sizeType = Percent, size = {1, 1}},
    slots[1], slots[2], slots[3], slots[4], slots[5], slots[6], slots[7], slots[8], slots[9], slots[10],
    slots[11], slots[12],
    KaSpriteLayout{name = "socket", image = base .. "socket.png", sizeType = Percent, size = {0.22, 0.22},
        positionType = Percent, position = centre},
    pictureButton("medal", "socket.png", {0.22, 0.22}, centre),
    KaSpriteLayout{name = "medalSprite", image = base .. "medal.png", sizeType = Percent, size = {0.22, 0.22},
        positionType = Percent, position = centre, visible = false},
    pictureButton("leftCenterButton", "turnLeft.png", {0.2, 0.3}, {0.4, 0.5}),
    pictureButton("rightCenterButton", "turnRight.png", {0.2, 0.3}, {0.6, 0.5})}

KaButtonLayout{
    name = "PuzzleChambreForte", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "wall", image = base .. "wall.png", sizeType = Percent, size = {1, 1}},
    ring,
    pictureButton("upLeftButton", "swapUpLeft.png", {0.08, 0.1067}, {0.2, 0.14}),
    pictureButton("upRightButton", "swapUpRight.png", {0.08, 0.1067}, {0.8, 0.14}),
    pictureButton("bottomLeftButton", "swapBottomLeft.png", {0.08, 0.1067}, {0.2, 0.8}),
    pictureButton("bottomRightButton", "swapBottomRight.png", {0.08, 0.1067}, {0.8, 0.8}),
    KaButtonLayout{name = "medalZoom", sizeType = Percent, size = {0.45, 0.6}, positionType = Percent,
        position = {0.5, 0.47}, visible = false,
        upLayout = picture("medalZoomUp", "medalZoom.png", true),
        downLayout = picture("medalZoomDown", "medalZoom.png", true),
        disabledLayout = picture("medalZoomOff", "medalZoom.png", true)},
    pictureButton("quit", "quit.png", {0.0625, 0.0833}, {0.08, 0.9}),
    KaTextLayout{name = "helpText", sizeType = Percent, size = {0.7, 0.07}, positionType = Percent,
        position = {0.5, 0.955}, visible = false},
}
