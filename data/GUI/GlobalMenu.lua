-- The animated background under every menu page: the drifting sky, two
-- translucent layers, the two logos, three bolts and the flash, with the
-- thunder of a strike and the swish of the menu wipe.

-- The mean time between two strikes of one bolt, in microseconds.
lightningTimer = "4000000"
lightningSound = "Sounds/SFX/thunder.ogg"
transitionAnimSound = "Sounds/SFX/menuWipe.ogg"

local function bolt(name, x, y)
    return KaSpriteLayout{name = name, image = "2D/Menus/Background/" .. name .. ".png", sizeType = Percent,
        size = {0.25, 0.667}, ratioMode = LetterBox, positionType = Percent, position = {x, y}, visible = false}
end

local function logo(name, visible)
    return KaSpriteLayout{name = name, image = "2D/Menus/Background/" .. name .. ".png", sizeType = Percent,
        size = {0.22, 0.092}, ratioMode = LetterBox, positionType = Percent, position = {0.16, 0.1},
        visible = visible}
end

KaButtonLayout{
    name = "globalMenu", sizeType = Percent, size = {1, 1}, clickPassThrough = true,
    -- Twice the screen's width; its two halves are alike.
    KaLayout{name = "animatedSky", sizeType = Percent, size = {2, 1}, positionType = Percent,
        position = {1, 0.5},
        KaSpriteLayout{name = "skyPicture", image = "2D/Menus/Background/sky.png", sizeType = Percent,
            size = {1, 1}}},
    -- The clouds' and the mist's strips: the top and the bottom sixth.
    KaSpriteLayout{name = "animatedSky0", image = "2D/Menus/Background/clouds.png", sizeType = Percent,
        size = {1, 1 / 6}, positionType = Percent, position = {0.5, 0}, anchor = {0.5, 0}},
    bolt("lightning0", 0.22, 0.36),
    bolt("lightning1", 0.62, 0.3),
    bolt("lightning2", 0.84, 0.38),
    KaSpriteLayout{name = "animatedSky1", image = "2D/Menus/Background/mist.png", sizeType = Percent,
        size = {1, 1 / 6}, positionType = Percent, position = {0.5, 1}, anchor = {0.5, 1}},
    KaSpriteLayout{name = "flash", image = "2D/Menus/Background/flash.png", sizeType = Percent, size = {1, 1},
        visible = false},
    logo("logoUsual", true),
    logo("logoSpecial", false),
}

-- The sky drifts left by one screen width in a minute and a half.
KaLayoutPositionLinearAnimation{name = "animatedSky", duration = 90000, startValue = {1, 0.5},
    endValue = {0, 0.5}, curve = {0, 1}}
