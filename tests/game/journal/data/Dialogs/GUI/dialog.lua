-- The presenter's names: the text box slides by its anchor y from 0 (down)
-- to 1 (up) in 100 ms.
textFormat = "<font file=\"Fonts/DejaVuSans.ttf\" size=\"20\"/>[%s]"
textFormatNora = "<font file=\"Fonts/DejaVuSans.ttf\" size=\"20\"/>Nora: %s"

local box = KaButtonLayout{
    name = "dialog", sizeType = Percent, size = {0.8, 0.2}, positionType = Percent, position = {0.5, 1},
    anchor = {0.5, 0},
    KaTextLayout{name = "text", sizeType = Percent, size = {0.8, 0.8}},
    KaButtonLayout{name = "quit", sizeType = Percent, size = {0.1, 0.2}, visible = false},
    KaSpriteLayout{name = "avatar", sizeType = Percent, size = {0.1, 0.8}},
}

KaButtonLayout{
    name = "dialogLockButton", sizeType = Percent, size = {1, 1}, visible = false,
    KaSpriteLayout{name = "blackScreen", sizeType = Percent, size = {1, 1}, visible = false},
    KaSpriteLayout{name = "background", sizeType = Percent, size = {1, 1}, visible = false},
    KaSpriteLayout{name = "video", sizeType = Percent, size = {0.2, 0.3}},
    box,
}

KaLayoutAnchorLinearAnimation{name = "dialogAnimationUp", duration = 100, startValue = {0.5, 0},
    endValue = {0.5, 1}, curve = {0, 1}, layout = box}
KaLayoutAnchorLinearAnimation{name = "dialogAnimationDown", duration = 100, startValue = {0.5, 1},
    endValue = {0.5, 0}, curve = {0, 1}, layout = box}
