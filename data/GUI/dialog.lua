-- The dialog presenter. Everything lies inside "dialogLockButton", which
-- covers the game while a dialog is open: the black screen and the
-- background picture behind, the speaker's media above the text box, and
-- the text box that slides up from the bottom edge with the portrait, the
-- line and the way out.
dofile("GUI/MenuStyle.lua")

-- Each line goes into "text" through one of these: the heroine's in her
-- own colour.
textFormat = "<section style=\"center\" /><color r=\"250\" g=\"240\" b=\"220\"/><font file=\""
    .. menuFont .. "\" size=\"22\"/>%s"
textFormatNora = "<section style=\"center\" /><color r=\"170\" g=\"215\" b=\"255\"/><font file=\""
    .. menuFont .. "\" size=\"22\"/>%s"

local function fill(name, image)
    return KaSpriteLayout{name = name, image = image, sizeType = Percent, size = {1, 1}, visible = false}
end

-- Position y 1 is the bottom edge: at an anchor y of 1 the box stands on
-- it (up), at 0 it hangs below it, out of sight (down).
-- Its right end stops short of the bag's button. In a wider window than
-- 4:3 it keeps its 4:3 shape: as wide as there, it would reach over the
-- corners of a puzzle framed in the middle, where their buttons stand.
local box = KaButtonLayout{
    name = "dialog", sizeType = Percent, size = {0.76, 0.22}, ratio = 0.76 * 4 / 3 / 0.22 + 0.0001,
    ratioMode = LetterBox, positionType = Percent, position = {0.5, 1}, anchor = {0.5, 0},
    upLayout = KaSpriteLayout{name = "dialogUp", image = "2D/Dialogs/textBox.png", sizeType = Percent,
        size = {1, 1}},
    KaSpriteLayout{name = "avatar", sizeType = Percent, size = {0.14, 0.8}, positionType = Percent,
        position = {0.09, 0.5}},
    -- Centred in the box, between the portrait and the way out.
    menuText("text", "", 0.64, 0.8, 0.5, 0.5, 498),
    -- The way out, named: a box of 0.076 of the window's width.
    KaButtonLayout{name = "quit", sizeType = Percent, size = {0.1, 0.22}, positionType = Percent,
        position = {0.93, 0.16}, visible = false,
        upLayout = KaSpriteLayout{name = "quitUp", image = "2D/Menus/skip.png", sizeType = Percent,
            size = {1, 1}},
        menuText("quitLabel", menuLabel("page.close", 16), 1, 0.6, 0.5, 0.55, 78)},
}

KaButtonLayout{
    name = "dialogLockButton", sizeType = Percent, size = {1, 1}, visible = false,
    fill("blackScreen", "2D/Dialogs/blackScreen.png"),
    fill("background"),
    -- The host of the talking head or picture, above the box's left end.
    KaSpriteLayout{name = "video", sizeType = Percent, size = {0.24, 0.32}, positionType = Percent,
        position = {0.22, 0.58}},
    box,
}

KaLayoutAnchorLinearAnimation{name = "dialogAnimationUp", duration = 300, startValue = {0.5, 0},
    endValue = {0.5, 1}, curve = {0, 1}, layout = box}
KaLayoutAnchorLinearAnimation{name = "dialogAnimationDown", duration = 300, startValue = {0.5, 1},
    endValue = {0.5, 0}, curve = {0, 1}, layout = box}
