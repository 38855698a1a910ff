-- The video screen: a backdrop, the picture, the two subtitle lines and the
-- skip button that slides in on a click.
dofile("GUI/MenuStyle.lua")
local font = menuFont

subtitlesTextFormat = "<section style=\"center\" /><color r=\"255\" g=\"255\" b=\"255\"/><font file=\""
    .. font .. "\" size=\"22\"/>%s"
synthSubtitlesTextFormat = "<section style=\"center\" /><color r=\"200\" g=\"220\" b=\"255\"/><font file=\""
    .. font .. "\" size=\"18\"/>%s"

local skip = KaButtonLayout{
    name = "skipVideoButton", sizeType = Percent, size = {0.156, 0.0625}, positionType = Percent,
    position = {0.9, 0.06}, anchor = {0.5, 1},
    upLayout = KaSpriteLayout{name = "skipUpPicture", image = "2D/Menus/skip.png", sizeType = Percent, size = {1, 1}},
    menuText("skipLabel", menuLabel("video.skip", 20), 1, 0.6, 0.5, 0.55, 160),
}

KaButtonLayout{
    name = "videoBackgroundButton", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "background", image = "2D/Menus/black.png", sizeType = Percent, size = {1, 1}},
    KaSpriteLayout{name = "video", sizeType = Percent, size = {1, 1}, ratio = 1.7778, ratioMode = "1"},
    KaLayout{name = "subtitlesBackground", sizeType = Percent, size = {0.8, 0.1}, positionType = Percent,
        position = {0.5, 0.86}, color = {0, 0, 0, 128}, visible = false},
    menuText("subtitles", "", 0.8, 0.1, 0.5, 0.86),
    menuText("synthSubtitles", "", 0.8, 0.06, 0.5, 0.94),
    skip,
}

KaLayoutAnchorLinearAnimation{name = "skipDown", duration = 300, startValue = {0.5, 1}, endValue = {0.5, 0},
    curve = {0, 1}, layout = skip}
KaLayoutAnchorLinearAnimation{name = "skipUp", duration = 300, startValue = {0.5, 0}, endValue = {0.5, 1},
    curve = {0, 1}, layout = skip}
