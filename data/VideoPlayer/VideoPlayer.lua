-- The video screen: a backdrop, the picture, the two subtitle lines and the
-- skip button that slides in on a click.
-- Text sizes are those of a 1024-pixel-wide window: each text names its own
-- width in such a window.
local font = "Common/Fonts/DejaVuSans.ttf"

subtitlesTextFormat = "<section style=\"center\" /><color r=\"255\" g=\"255\" b=\"255\"/><font file=\""
    .. font .. "\" size=\"22\"/>%s"
synthSubtitlesTextFormat = "<section style=\"center\" /><color r=\"200\" g=\"220\" b=\"255\"/><font file=\""
    .. font .. "\" size=\"18\"/>%s"

local skip = KaButtonLayout{
    name = "skipVideoButton", sizeType = Percent, size = {0.156, 0.0625}, positionType = Percent,
    position = {0.9, 0.06}, anchor = {0.5, 1},
    upLayout = KaSpriteLayout{name = "skipUpPicture", image = "2D/Menus/skip.png", sizeType = Percent, size = {1, 1}},
    KaTextLayout{name = "skipLabel", sizeType = Percent, size = {1, 0.6}, positionType = Percent,
        position = {0.5, 0.55}, wrapMode = MultiLine, textSizeType = Proportional,
        textSizeProportionalToWidth = 160,
        text = "<section style=\"center\" /><color r=\"250\" g=\"240\" b=\"220\"/><font file=\""
            .. font .. "\" size=\"20\"/>$(video.skip)"},
}

KaButtonLayout{
    name = "videoBackgroundButton", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "background", image = "2D/Menus/black.png", sizeType = Percent, size = {1, 1}},
    KaSpriteLayout{name = "video", sizeType = Percent, size = {1, 1}, ratio = 1.7778, ratioMode = "1"},
    KaLayout{name = "subtitlesBackground", sizeType = Percent, size = {0.8, 0.1}, positionType = Percent,
        position = {0.5, 0.86}, color = {0, 0, 0, 128}, visible = false},
    KaTextLayout{name = "subtitles", sizeType = Percent, size = {0.8, 0.1}, positionType = Percent,
        position = {0.5, 0.86}, text = "", wrapMode = MultiLine,
        textSizeType = Proportional, textSizeProportionalToWidth = 819},
    KaTextLayout{name = "synthSubtitles", sizeType = Percent, size = {0.8, 0.06}, positionType = Percent,
        position = {0.5, 0.94}, text = "", wrapMode = MultiLine,
        textSizeType = Proportional, textSizeProportionalToWidth = 819},
    skip,
}

KaLayoutAnchorLinearAnimation{name = "skipDown", duration = 300, startValue = {0.5, 1}, endValue = {0.5, 0},
    curve = {0, 1}, layout = skip}
KaLayoutAnchorLinearAnimation{name = "skipUp", duration = 300, startValue = {0.5, 0}, endValue = {0.5, 1},
    curve = {0, 1}, layout = skip}
