-- The main menu: the game's buttons, the profile's avatar and the version.
-- Text sizes are those of a 1024-pixel-wide window: each text names its own
-- width in such a window.
local font = "Common/Fonts/DejaVuSans.ttf"

local function label(key, size)
    return "<section style=\"center\" /><color r=\"250\" g=\"240\" b=\"220\"/><font file=\""
        .. font .. "\" size=\"" .. size .. "\"/>$(" .. key .. ")"
end

local function button(name, key, y)
    return KaButtonLayout{
        name = name, sizeType = Percent, size = {0.3125, 0.0729}, positionType = Percent,
        position = {0.5, y},
        upLayout = KaSpriteLayout{name = name .. "Up", image = "2D/Menus/button_up.png",
            sizeType = Percent, size = {1, 1}},
        downLayout = KaSpriteLayout{name = name .. "Down", image = "2D/Menus/button_down.png",
            sizeType = Percent, size = {1, 1}},
        disabledLayout = KaSpriteLayout{name = name .. "Disabled", image = "2D/Menus/button_disabled.png",
            sizeType = Percent, size = {1, 1}},
        rollOverLayout = KaSpriteLayout{name = name .. "Over", image = "2D/Menus/button_over.png",
            sizeType = Percent, size = {1, 1}},
        KaTextLayout{name = name .. "Label", sizeType = Percent, size = {1, 0.6}, positionType = Percent,
            position = {0.5, 0.55}, text = label(key, 22), wrapMode = MultiLine,
            textSizeType = Proportional, textSizeProportionalToWidth = 320},
    }
end

local avatars = {}
for i = 0, 4 do
    avatars[#avatars + 1] = KaButtonLayout{name = "avatarButton" .. i, sizeType = Percent, size = {1, 1},
        upLayout = KaSpriteLayout{name = "avatar" .. i .. "Up", image = "2D/Menus/Profile/avatar" .. i .. ".png",
            sizeType = Percent, size = {1, 1}},
        clickPassThrough = true, visible = false}
end

KaLayout{
    name = "menu", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "menuBackground", image = "2D/Menus/background.png", sizeType = Percent, size = {1, 1}},
    KaTextLayout{name = "menuTitle", sizeType = Percent, size = {0.8, 0.1}, positionType = Percent,
        position = {0.5, 0.16}, text = label("demo.title", 56), wrapMode = MultiLine,
        textSizeType = Proportional, textSizeProportionalToWidth = 819},
    button("newGameButton", "menu.newGame", 0.36),
    button("continueGameButton", "menu.continue", 0.46),
    button("loadGameButton", "menu.loadGame", 0.56),
    button("optionsButton", "menu.options", 0.66),
    button("quitButton", "menu.quit", 0.8),
    KaButtonLayout{name = "avatarButton", sizeType = Percent, size = {0.1, 0.1333}, positionType = Percent,
        position = {0.88, 0.14}, clickPassThrough = true,
        avatars[1], avatars[2], avatars[3], avatars[4], avatars[5]},
    KaButtonLayout{name = "profilButton", sizeType = Percent, size = {0.16, 0.0729}, positionType = Percent,
        position = {0.88, 0.27}, clickPassThrough = true,
        upLayout = KaSpriteLayout{name = "profilButtonUp", image = "2D/Menus/button_up.png",
            sizeType = Percent, size = {1, 1}},
        KaTextLayout{name = "profilButtonLabel", sizeType = Percent, size = {1, 0.6}, positionType = Percent,
            position = {0.5, 0.55}, text = label("menu.profile", 18), wrapMode = MultiLine,
            textSizeType = Proportional, textSizeProportionalToWidth = 164}},
    KaTextLayout{name = "versionNumber", sizeType = Percent, size = {0.4, 0.04}, positionType = Percent,
        position = {0.24, 0.94}, text = "", wrapMode = MultiLine,
        textSizeType = Proportional, textSizeProportionalToWidth = 410},
}
