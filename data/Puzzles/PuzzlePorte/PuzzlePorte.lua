-- The crypt's wheel door: three rings round a hub, dragged round and
-- resting on their twelve marks, three sockets for the stones taken from
-- the bag (the bag stays at hand), the three door arrows and "quit". With
-- the three stones in, rings at a door's combination light its arrow, and
-- "quit" then goes through that door. The plaque beside the door gives the
-- left one: outer ring 3 marks, middle 6, inner 9, each a twelfth of a
-- turn clockwise.
dofile("GUI/MenuStyle.lua")
leftDoor = "90:180:270"
centerDoor = "120:240:60"
rightDoor = "300:30:150"
stoneObject = "stone"
soundDoor = "Sounds/Door/open.ogg"
soundDoorClose = "Sounds/Door/close.ogg"
skipDelay = "30"

local base = "Puzzles/PuzzlePorte/"

local function picture(name, image, share, shown)
    return KaSpriteLayout{name = name, image = base .. image, sizeType = Percent, size = {share, share},
        positionType = Percent, position = {0.5, 0.5}, visible = shown}
end

-- A button showing one picture in each of its states.
local function pictureButton(name, image, size, position)
    local function state(suffix, shade)
        return KaSpriteLayout{name = name .. suffix, image = base .. image, sizeType = Percent, size = {1, 1},
            color = {shade, shade, shade, 255}}
    end
    return KaButtonLayout{name = name, sizeType = Percent, size = size, positionType = Percent,
        position = position, upLayout = state("Up", 255), downLayout = state("Down", 255),
        disabledLayout = state("Off", 255)}
end

-- The rings share one square, centred on the outer ring's middle; a ring
-- is the disc of its picture, half its width its radius.
local function ring(i, share)
    local name = "wheel" .. i
    return pictureButton(name, name .. ".png", {share, share}, {0.5, 0.5})
end

-- A socket on the right of the door, and the stone that shows over it
-- once set.
local function socket(i)
    local button = pictureButton("stone" .. i, "socket.png", {0.08, 0.1067}, {0.91, 0.33 + 0.2 * i})
    return button, KaSpriteLayout{name = "stone" .. i .. "Sprite", image = base .. "stone.png",
        sizeType = Percent, size = {0.08, 0.1067}, positionType = Percent, position = {0.91, 0.33 + 0.2 * i},
        visible = false}
end

local function arrow(name, image, size, position, lit)
    return KaSpriteLayout{name = name, image = base .. image, sizeType = Percent, size = size,
        positionType = Percent, position = position, visible = lit}
end

local stone0, stone0Sprite = socket(0)
local stone1, stone1Sprite = socket(1)
local stone2, stone2Sprite = socket(2)

KaButtonLayout{
    name = "PuzzlePorte", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "doorFace", image = base .. "face.png", sizeType = Percent, size = {1, 1}},
    -- On the face, between the up arrow and the sill (the face's bottom
    -- band, from 150 of its 192 rows), in either shape of window.
    KaLayout{name = "rings", sizeType = Percent, size = {0.56, 0.65}, ratio = 1, ratioMode = LetterBox,
        positionType = Percent, position = {0.42, 0.45},
        ring(0, 1), ring(1, 0.72), ring(2, 0.46),
        picture("wheel3", "hub.png", 0.2, true),
        picture("wheel3On", "hubLit.png", 0.2, false)},
    stone0, stone1, stone2, stone0Sprite, stone1Sprite, stone2Sprite,
    arrow("arrowLeftOff", "arrowLeftOff.png", {0.07, 0.062}, {0.07, 0.45}, true),
    arrow("arrowLeftOn", "arrowLeftOn.png", {0.07, 0.062}, {0.07, 0.45}, false),
    arrow("arrowUpOff", "arrowUpOff.png", {0.047, 0.094}, {0.42, 0.07}, true),
    arrow("arrowUpOn", "arrowUpOn.png", {0.047, 0.094}, {0.42, 0.07}, false),
    arrow("arrowRightOff", "arrowRightOff.png", {0.07, 0.062}, {0.77, 0.45}, true),
    arrow("arrowRightOn", "arrowRightOn.png", {0.07, 0.062}, {0.77, 0.45}, false),
    pictureButton("quit", "quit.png", {0.0625, 0.0833}, {0.08, 0.9}),
    -- What to do, under the rings between "quit" and the bag's button:
    -- the lit arrow only shows the way, "quit" takes it.
    menuText("rule", menuLabel("door.rule", 16), 0.7, 0.06, 0.5, 0.955),
}
