-- The dialog presenter: the text box that slides up from the bottom edge,
-- the speaker's media, and the button that holds the game's clicks while a
-- dialog is open.
dofile("GUI/MenuStyle.lua")

-- Each text goes into "text" through this format.
textFormat = "<section style=\"center\" /><color r=\"250\" g=\"240\" b=\"220\"/><font file=\""
    .. menuFont .. "\" size=\"22\"/>%s"

KaButtonLayout{name = "dialogLockButton", sizeType = Percent, size = {1, 1}, visible = false}

KaSpriteLayout{name = "video", sizeType = Percent, size = {0.25, 0.3}, positionType = Percent,
    position = {0.15, 0.6}}

local box = KaButtonLayout{
    name = "dialog", sizeType = Percent, size = {0.8, 0.2}, positionType = Percent, position = {0.5, 0},
    anchor = {0.5, 1},
    upLayout = KaSpriteLayout{name = "dialogUp", image = "2D/Menus/button_up.png", sizeType = Percent,
        size = {1, 1}},
    menuText("text", "", 0.9, 0.7, 0.5, 0.5, 740),
    KaButtonLayout{name = "quit", sizeType = Percent, size = {0.12, 0.25}, positionType = Percent,
        position = {0.92, 0.82}, visible = false,
        upLayout = KaSpriteLayout{name = "quitUp", image = "2D/Menus/skip.png", sizeType = Percent,
            size = {1, 1}}},
}

KaLayoutAnchorLinearAnimation{name = "dialogAnimationUp", duration = 300, startValue = {0.5, 1},
    endValue = {0.5, 0}, curve = {0, 1}, layout = box}
KaLayoutAnchorLinearAnimation{name = "dialogAnimationDown", duration = 300, startValue = {0.5, 0},
    endValue = {0.5, 1}, curve = {0, 1}, layout = box}
