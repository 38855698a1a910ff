-- The profile page: five profiles, the intro text at the first start, the
-- chosen profile's avatar, and the buttons that take the choice.
-- Text sizes are those of a 1024-pixel-wide window: each text names its own
-- width in such a window.
local font = "Common/Fonts/DejaVuSans.ttf"

local function label(key, size)
    return "<section style=\"center\" /><color r=\"250\" g=\"240\" b=\"220\"/><font file=\""
        .. font .. "\" size=\"" .. size .. "\"/>$(" .. key .. ")"
end

-- A button of the menu pictures with a localised label.
local function button(name, key, x, y, suffix, after)
    return KaButtonLayout{
        name = name, sizeType = Percent, size = {0.3125, 0.0729}, positionType = Percent,
        position = {x, y},
        upLayout = KaSpriteLayout{name = name .. "Up", image = "2D/Menus/button_up.png",
            sizeType = Percent, size = {1, 1}},
        downLayout = KaSpriteLayout{name = name .. "Down", image = "2D/Menus/button_down.png",
            sizeType = Percent, size = {1, 1}},
        disabledLayout = KaSpriteLayout{name = name .. "Disabled",
            image = "2D/Menus/button_" .. (suffix or "disabled") .. ".png", sizeType = Percent, size = {1, 1}},
        rollOverLayout = KaSpriteLayout{name = name .. "Over", image = "2D/Menus/button_over.png",
            sizeType = Percent, size = {1, 1}},
        KaTextLayout{name = name .. "Label", sizeType = Percent, size = {1, 0.6}, positionType = Percent,
            position = {0.5, 0.55}, text = label(key, 22) .. (after or ""), wrapMode = MultiLine,
            textSizeType = Proportional, textSizeProportionalToWidth = 320},
    }
end

local profiles = {}
for i = 0, 4 do
    profiles[#profiles + 1] = button("profile" .. i .. "Button", "profile.slot", 0.27, 0.32 + i * 0.1,
        "chosen", " " .. (i + 1))
end

local avatars = {}
for i = 0, 4 do
    avatars[#avatars + 1] = KaSpriteLayout{name = "avatar" .. i, image = "2D/Menus/Profile/avatar" .. i .. ".png",
        sizeType = Percent, size = {0.1953, 0.2604}, positionType = Percent, position = {0.72, 0.42},
        visible = false}
end

KaLayout{
    name = "profileMenu", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "profileBackground", image = "2D/Menus/background.png", sizeType = Percent, size = {1, 1}},
    KaTextLayout{name = "profileTitle", sizeType = Percent, size = {0.8, 0.08}, positionType = Percent,
        position = {0.5, 0.12}, text = label("profile.title", 40), wrapMode = MultiLine,
        textSizeType = Proportional, textSizeProportionalToWidth = 819},
    KaTextLayout{name = "text", sizeType = Percent, size = {0.8, 0.08}, positionType = Percent,
        position = {0.5, 0.2}, text = label("profile.intro", 18), wrapMode = MultiLine,
        textSizeType = Proportional, textSizeProportionalToWidth = 819},
    profiles[1], profiles[2], profiles[3], profiles[4], profiles[5],
    KaLayout{name = "profilButton", sizeType = Percent, size = {0.25, 0.36}, positionType = Percent,
        position = {0.72, 0.45}, visible = false},
    avatars[1], avatars[2], avatars[3], avatars[4], avatars[5],
    KaTextLayout{name = "profileText", sizeType = Percent, size = {0.3, 0.08}, positionType = Percent,
        position = {0.72, 0.62}, text = "", wrapMode = MultiLine,
        textSizeType = Proportional, textSizeProportionalToWidth = 307},
    button("selectionButton", "profile.start", 0.72, 0.78),
    button("validationButton", "profile.validate", 0.72, 0.78),
    button("quitButton", "profile.back", 0.72, 0.88),
}
