-- What the menu pages share: the font, the labels and the buttons. Each
-- page runs it first (dofile "GUI/MenuStyle.lua"); the program's folder is
-- the working directory.
-- Text sizes are those of a 1024-pixel-wide window: each text names its own
-- width in such a window.
menuFont = "Common/Fonts/DejaVuSans.ttf"

-- The markup of a localised text, centred, at the given size.
function menuLabel(key, size)
    return "<section style=\"center\" /><color r=\"250\" g=\"240\" b=\"220\"/><font file=\""
        .. menuFont .. "\" size=\"" .. size .. "\"/>$(" .. key .. ")"
end

-- The same read from the left.
function menuLeftLabel(key, size)
    return "<section style=\"left\" /><color r=\"250\" g=\"240\" b=\"220\"/><font file=\""
        .. menuFont .. "\" size=\"" .. size .. "\"/>$(" .. key .. ")"
end

-- A text: name, markup, size and position as shares of its parent, and its
-- width in a 1024-pixel-wide window (that of a child of the page when none
-- is given).
function menuText(name, text, w, h, x, y, width)
    return KaTextLayout{name = name, sizeType = Percent, size = {w, h}, positionType = Percent,
        position = {x, y}, text = text, wrapMode = MultiLine,
        textSizeType = Proportional, textSizeProportionalToWidth = width or math.floor(1024 * w)}
end

-- A text of a puzzle screen in the player's language, centred on (x, y)
-- in a box of w x h (shares of its parent): its style ("left", "center" or
-- "right"), its size in a 1024-pixel-wide window and its colour {r, g, b}.
function screenText(name, key, x, y, w, h, size, style, colour)
    return menuText(name, "<section style=\"" .. style .. "\" /><color r=\"" .. colour[1] .. "\" g=\""
        .. colour[2] .. "\" b=\"" .. colour[3] .. "\"/><font file=\"" .. menuFont .. "\" size=\"" .. size
        .. "\"/>$(" .. key .. ")", w, h, x, y)
end

-- A button of the menu pictures, 320 x 56 in a 1024 x 768 window (or w
-- of the window's width), with a localised label (and text after it). The
-- disabled look is "disabled" unless another picture is named; off: the
-- button starts disabled.
function menuButton(name, key, x, y, disabled, after, off, w)
    local function picture(state, file)
        return KaSpriteLayout{name = name .. state, image = "2D/Menus/button_" .. file .. ".png",
            sizeType = Percent, size = {1, 1}}
    end
    w = w or 0.3125
    return KaButtonLayout{
        name = name, sizeType = Percent, size = {w, 0.0729}, positionType = Percent,
        position = {x, y},
        upLayout = picture("Up", "up"),
        downLayout = picture("Down", "down"),
        disabledLayout = picture("Disabled", disabled or "disabled"),
        rollOverLayout = picture("Over", "over"),
        enable = not off,
        menuText(name .. "Label", menuLabel(key, 22) .. (after or ""), 1, 0.6, 0.5, 0.55, math.floor(1024 * w)),
    }
end

-- The active profile's avatar ("avatarButton", holding "avatarButton0" to
-- "avatarButton4", all hidden: the page shows the profile's) and the
-- "profilButton" under it, in the top right corner; both let the click
-- through. The prefix keeps the pictures' names the page's own.
function profileCorner(prefix)
    local avatars = {}
    for i = 0, 4 do
        avatars[#avatars + 1] = KaButtonLayout{name = "avatarButton" .. i, sizeType = Percent, size = {1, 1},
            upLayout = KaSpriteLayout{name = prefix .. "avatar" .. i .. "Up",
                image = "2D/Menus/Profile/avatar" .. i .. ".png", sizeType = Percent, size = {1, 1},
                ratioMode = LetterBox},
            clickPassThrough = true, visible = false}
    end
    return KaButtonLayout{name = "avatarButton", sizeType = Percent, size = {0.1, 0.1333}, positionType = Percent,
            position = {0.88, 0.14}, clickPassThrough = true,
            avatars[1], avatars[2], avatars[3], avatars[4], avatars[5]},
        KaButtonLayout{name = "profilButton", sizeType = Percent, size = {0.16, 0.0729}, positionType = Percent,
            position = {0.88, 0.27}, clickPassThrough = true,
            upLayout = KaSpriteLayout{name = prefix .. "profilButtonUp", image = "2D/Menus/button_up.png",
                sizeType = Percent, size = {1, 1}},
            menuText(prefix .. "profilButtonLabel", menuLabel("menu.profile", 18), 1, 0.6, 0.5, 0.55, 164)}
end

-- A yes/no pop-up ("confirm", with "yes" and "no") asking the localised
-- question. It covers the whole screen, so that the page under it takes no
-- click while it is up.
function confirmPopUp(questionKey)
    local function answer(name, key, x)
        local function picture(state, file)
            return KaSpriteLayout{name = name .. state, image = "2D/Menus/button_" .. file .. ".png",
                sizeType = Percent, size = {1, 1}}
        end
        return KaButtonLayout{
            name = name, sizeType = Percent, size = {0.18, 0.0729}, positionType = Percent,
            position = {x, 0.58},
            upLayout = picture("Up", "up"),
            downLayout = picture("Down", "down"),
            rollOverLayout = picture("Over", "over"),
            menuText(name .. "Label", menuLabel(key, 22), 1, 0.6, 0.5, 0.55, 184),
        }
    end
    return KaButtonLayout{
        name = "confirm", sizeType = Percent, size = {1, 1}, visible = false,
        -- The page under the question darkened, so that a button peeking
        -- past the panel reads as behind it.
        KaSpriteLayout{name = "confirmVeil", image = "2D/Menus/black.png", sizeType = Percent,
            size = {1, 1}, color = {255, 255, 255, 170}},
        KaSpriteLayout{name = "confirmPanel", image = "2D/Menus/popup.png", sizeType = Percent,
            size = {0.5, 0.4167}, positionType = Percent, position = {0.5, 0.5}},
        menuText("question", menuLabel(questionKey, 26), 0.44, 0.14, 0.5, 0.42),
        answer("yes", "confirm.yes", 0.39),
        answer("no", "confirm.no", 0.61),
    }
end

-- A page of the menus: its root with the painted frame and the title.
function menuPage(name, titleKey, ...)
    return KaLayout{
        name = name, sizeType = Percent, size = {1, 1},
        KaSpriteLayout{name = name .. "Background", image = "2D/Menus/pageFrame.png", sizeType = Percent, size = {1, 1}},
        menuText(name .. "Title", menuLabel(titleKey, 48), 0.8, 0.1, 0.5, 0.16),
        ...}
end
