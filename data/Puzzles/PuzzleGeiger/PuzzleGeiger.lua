-- The geiger counter, laid over the panorama on the right, above the bag's
-- button and clear of the dialog box's top, so a line said while it is up
-- covers none of its switches: the rest of the window stays the player's,
-- who keeps looking round. The case is 192 x 256 in its pictures;
-- positions are the centres of the widgets as shares of their parent.
local dir = "Puzzles/PuzzleGeiger/"

soundGeiger = "Sounds/Geiger/crackle.ogg"
soundBattery = "geiger.noBattery"
-- Held at the top of the scale this long (ms) at x1, it has found it.
zoneDelay = "1500"

local function sprite(name, image, visible)
    return KaSpriteLayout{name = name, image = dir .. image, sizeType = Percent, size = {1, 1},
        positionType = Percent, position = {0.5, 0.5}, visible = visible}
end

KaLayout{
    name = "PuzzleGeiger", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "case", image = dir .. "case.png", sizeType = Percent, size = {0.3, 0.711},
        positionType = Percent, position = {0.83, 0.41},
        -- Its foot at the dial's bottom middle; 315 degrees is the rest.
        KaLayout{name = "needle", sizeType = Percent, size = {0.042, 0.5}, positionType = Percent,
            position = {0.5, 0.5},
            KaSpriteLayout{name = "needlePicture", image = dir .. "needle.png", sizeType = Percent,
                size = {1, 1}, positionType = Percent, position = {0.5, 0.5}}},
        KaButtonLayout{name = "onOff", sizeType = Percent, size = {0.333, 0.1875}, positionType = Percent,
            position = {0.27, 0.8},
            upLayout = KaSpriteLayout{name = "onOffUp", image = dir .. "switch.png", sizeType = Percent,
                size = {1, 1}},
            KaSpriteLayout{name = "off", image = dir .. "off.png", sizeType = Percent, size = {0.25, 0.333},
                positionType = Percent, position = {0.5, 0.5}},
            -- Without a battery the switch turns on a lamp that stays dark.
            KaSpriteLayout{name = "on", image = dir .. "on.png", sizeType = Percent, size = {0.25, 0.333},
                positionType = Percent, position = {0.5, 0.5}, visible = false,
                KaSpriteLayout{name = "dark", image = dir .. "off.png", sizeType = Percent, size = {1, 1},
                    positionType = Percent, position = {0.5, 0.5}}}},
        -- The battery in its slot (96, 196 of the case), once the player has
        -- put it in.
        KaSpriteLayout{name = "battery", image = dir .. "battery.png", sizeType = Percent,
            size = {12 / 192, 36 / 256}, positionType = Percent, position = {96 / 192, 196 / 256}, visible = false},
        KaButtonLayout{name = "sensibility", sizeType = Percent, size = {0.333, 0.25}, positionType = Percent,
            position = {0.73, 0.78},
            sprite("sensibility0", "x1.png", false),
            sprite("sensibility1", "x2.png", true),
            sprite("sensibility2", "x10.png", false)}},
}
