-- The workshop's painted arm: the canvas fills the screen (a 4:3 picture
-- of 256 x 192), the tools on its left, the pots below, the arm in the
-- middle inside the band to cut along. The sleeve wants red and yellow
-- mixed, the wrist blue, the hand stays bare; then the scalpel cuts round
-- the arm inside the band. Every place is given in the picture's pixels.
local dir = "Puzzles/PuzzleBras/"
local font = "Common/Fonts/DejaVuSans.ttf"

helpTextFormat = "<section style=\"center\" /><color r=\"250\" g=\"240\" b=\"220\"/><font file=\"" .. font ..
    "\" size=\"20\"/>%s"
for i = 1, 11 do
    _G["help" .. i] = "arm.help" .. i
end
masque = dir .. "mask.png"
point = dir .. "dot.png"
skipDelay = "30"

local function place(x, y, w, h)
    return {w / 256, h / 192}, {x / 256, y / 192}
end

local function picture(name, image, x, y, w, h, visible)
    local size, position = place(x, y, w, h)
    return KaSpriteLayout{name = name, image = dir .. image, sizeType = Percent, size = size,
        positionType = Percent, position = position, visible = visible}
end

-- A button without looks of its own: what shows lies under it.
local function area(name, x, y, w, h)
    local size, position = place(x, y, w, h)
    return KaButtonLayout{name = name, sizeType = Percent, size = size, positionType = Percent,
        position = position}
end

-- The six paints of a holder, all hidden, over the given place.
local function paints(prefix, x, y, w, h)
    local list = {}
    for i = 0, 5 do
        list[#list + 1] = picture(prefix .. i, "colour" .. i .. ".png", x, y, w, h, false)
    end
    return list
end

-- A zone the code turns (the wrist, the hand): its bare look and its
-- paints are its own children, so that they turn with it.
local function turningZone(name, image, prefix, x, y, w, h)
    local size, position = place(x, y, w, h)
    local zone = {name = name, sizeType = Percent, size = size, positionType = Percent, position = position,
        KaSpriteLayout{name = name .. "Bare", image = dir .. image, sizeType = Percent, size = {1, 1}}}
    for i = 0, 5 do
        zone[#zone + 1] = KaSpriteLayout{name = prefix .. i, image = dir .. "colour" .. i .. ".png",
            sizeType = Percent, size = {0.7, 0.6}, visible = false}
    end
    return KaButtonLayout(zone)
end

local function tool(name, y)
    return {picture(name .. "Up", name .. "Up.png", 18, y, 28, 28, true),
        picture(name .. "On", name .. "On.png", 18, y, 28, 28, false), area(name, 18, y, 28, 28)}
end

local function pot(name, x)
    return {picture(name .. "Pot", name .. ".png", x, 172, 30, 30, true), area(name, x, 172, 30, 30)}
end

-- The fields of a constructor with its children: every further argument is
-- a widget or a list of widgets.
local function with(fields, ...)
    for _, item in ipairs({...}) do
        if type(item) == "table" then
            for _, widget in ipairs(item) do
                fields[#fields + 1] = widget
            end
        else
            fields[#fields + 1] = item
        end
    end
    return fields
end

KaButtonLayout(with({name = "PuzzleBras", sizeType = Percent, size = {1, 1}},
    picture("fondInit", "fondInit.png", 128, 96, 256, 192, true),
    picture("fondWin", "fondWin.png", 128, 96, 256, 192, false),
    picture("brasCoupe", "brasCoupe.png", 128, 96, 256, 192, false),
    -- Pressed to cut; the zones let their presses through to it.
    area("fond", 128, 96, 256, 192),
    KaLayout{name = "masque", sizeType = Percent, size = {1, 1}, positionType = Percent, position = {0.5, 0.5}},
    paints("mancheCouleur", 102, 100, 72, 28),
    area("mancheButton", 102, 100, 76, 32),
    turningZone("poignetButton", "wrist.png", "poignetCouleur", 152, 98, 26, 26),
    turningZone("mainButton", "hand.png", "mainCouleur", 182, 90, 34, 34),
    tool("pinceau", 70), tool("scalpel", 100), tool("chiffon", 130),
    paints("pinceauCouleur", 36, 70, 8, 8),
    pot("red", 80), pot("yellow", 112), pot("blue", 144), pot("water", 176),
    KaTextLayout{name = "text", sizeType = Percent, size = {0.8, 0.08}, positionType = Percent,
        position = {0.5, 0.2}},
    KaButtonLayout{name = "quit", sizeType = Percent, size = {0.0625, 0.0833}, positionType = Percent,
        position = {0.07, 0.9},
        upLayout = KaSpriteLayout{name = "quitUp", image = dir .. "quit.png", sizeType = Percent, size = {1, 1}},
        downLayout = KaSpriteLayout{name = "quitDown", image = dir .. "quit.png", sizeType = Percent,
            size = {1, 1}, color = {200, 200, 200, 255}},
        disabledLayout = KaSpriteLayout{name = "quitOff", image = dir .. "quit.png", sizeType = Percent,
            size = {1, 1}, color = {120, 120, 120, 160}}}))
