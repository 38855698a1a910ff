-- The projection room's slide viewer: the slide lit in the middle of the
-- screen (a 4:3 picture of 256 x 192), drawn as it stands in each of its
-- four orientations with its red point; the red point's click zone follows
-- it. Below the slide the two flips; the backward and forward buttons
-- beside them are kept hidden, for this house has one slide and they would
-- change nothing. A click on the red point shows it close up, a click on the close
-- up (or its cross) puts it away. Places are given in the picture's pixels
-- from its top-left corner.
local dir = "Puzzles/PuzzleDiapo/"
local font = "Common/Fonts/DejaVuSans.ttf"

skipDelay = "30"
textFormat = "<section style=\"center\" /><color r=\"250\" g=\"240\" b=\"220\"/><font file=\"" .. font ..
    "\" size=\"18\"/>%s"
consigne = "slides.consigne"
victory = "slides.victory"
victoryVisited = "slides.victoryVisited"
victoryNotVisited = "slides.victoryNotVisited"

local function place(x, y, w, h)
    return {w / 256, h / 192}, {x / 256, y / 192}
end

local function picture(name, image, x, y, w, h, visible)
    local size, position = place(x, y, w, h)
    return KaSpriteLayout{name = name, image = dir .. image, sizeType = Percent, size = size,
        positionType = Percent, position = position, visible = visible}
end

local function button(name, image, x, y, w, h, visible)
    local size, position = place(x, y, w, h)
    return KaButtonLayout{name = name, sizeType = Percent, size = size, positionType = Percent,
        position = position, visible = visible ~= false,
        upLayout = KaSpriteLayout{name = name .. "Up", image = dir .. image, sizeType = Percent, size = {1, 1}},
        downLayout = KaSpriteLayout{name = name .. "Down", image = dir .. image, sizeType = Percent,
            size = {1, 1}, color = {200, 200, 200, 255}},
        disabledLayout = KaSpriteLayout{name = name .. "Off", image = dir .. image, sizeType = Percent,
            size = {1, 1}, color = {90, 90, 90, 160}}}
end

-- The red point's zone in orientation k, as shares of the slide from its
-- top-left corner.
local function zone(k, x, y)
    return KaLayout{name = "redPointHitZone" .. k, sizeType = Percent, size = {0.16, 0.22},
        positionType = Percent, position = {x, y}}
end

-- The slide: 160 x 120, its centre at 128, 80.
local slideSize, slidePlace = place(128, 80, 160, 120)

KaButtonLayout{
    name = "PuzzleDiapo", sizeType = Percent, size = {1, 1}, ratio = 4 / 3, ratioMode = LetterBox,
    picture("screen", "screen.png", 128, 96, 256, 192),
    picture("redPoint0", "slide0.png", 128, 80, 160, 120, false),
    picture("redPoint1", "slide1.png", 128, 80, 160, 120, false),
    picture("redPoint2", "slide2.png", 128, 80, 160, 120, false),
    picture("redPoint3", "slide3.png", 128, 80, 160, 120, false),
    KaButtonLayout{name = "redPoint", sizeType = Percent, size = slideSize, positionType = Percent,
        position = slidePlace,
        zone(0, 0.825, 0.217), zone(1, 0.825, 0.783), zone(2, 0.175, 0.783), zone(3, 0.175, 0.217)},
    button("boutonArriere", "backward.png", 68, 166, 24, 24, false),
    button("boutonFlipVertical", "flipVertical.png", 108, 166, 24, 24),
    button("boutonFlipHorizontal", "flipHorizontal.png", 148, 166, 24, 24),
    button("boutonAvant", "forward.png", 188, 166, 24, 24, false),
    button("quit", "quit.png", 18, 18, 24, 24),
    KaButtonLayout{name = "zoomLayout", sizeType = Percent, size = {1, 1},
        picture("zoom0", "zoom0.png", 128, 96, 256, 192, false),
        picture("zoom1", "zoom1.png", 128, 96, 256, 192, false),
        picture("zoom2", "zoom2.png", 128, 96, 256, 192, false),
        picture("zoom3", "zoom3.png", 128, 96, 256, 192, false),
        button("quitZoom", "close.png", 236, 44, 20, 20)},
    -- A dark band under the line, so it reads on the pale card too.
    KaSpriteLayout{name = "textBand", image = dir .. "textBand.png", sizeType = Percent, size = {1, 0.07},
        positionType = Percent, position = {0.5, 0.965}},
    KaTextLayout{name = "text", sizeType = Percent, size = {0.9, 0.08}, positionType = Percent,
        position = {0.5, 0.96}},
}
