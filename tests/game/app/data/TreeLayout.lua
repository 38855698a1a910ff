-- A screen with one widget of each kind the layout dump tells apart, one
-- hidden branch, and positions in pixels so that the dump does not depend
-- on the window.
KaLayout{
    name = "root", sizeType = Pixel, size = {400, 300}, positionType = Pixel, position = {10, 20},
    KaButtonLayout{name = "blocking", sizeType = Pixel, size = {80, 40}, positionType = Pixel,
        position = {-100, 50},
        upLayout = KaSpriteLayout{name = "blockingUp", sizeType = Pixel, size = {80, 40}}},
    KaButtonLayout{name = "passing", sizeType = Pixel, size = {80, 40}, positionType = Pixel,
        position = {100.5, 50.25}, clickPassThrough = true},
    KaSpriteLayout{name = "picture", sizeType = Pixel, size = {32, 32}, positionType = Pixel,
        position = {0, -60}},
    KaTextLayout{name = "caption", sizeType = Pixel, size = {120, 20}, positionType = Pixel,
        position = {0, -100}},
    KaClipLayout{name = "window", sizeType = Pixel, size = {64, 32}, positionType = Pixel,
        position = {-30, 0},
        KaLayout{name = "clipped", sizeType = Pixel, size = {10, 10}}},
    KaLayout{name = "hidden", visible = false,
        KaSpriteLayout{name = "underHidden", sizeType = Pixel, size = {8, 8}}},
}
