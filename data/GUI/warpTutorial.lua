-- The tutorial panel: a text that rises from the bottom edge over the game,
-- and the button that holds the game's clicks while it must be read.
dofile("GUI/MenuStyle.lua")

-- Each text goes into "text" through this format.
textFormat = "<section style=\"center\" /><color r=\"250\" g=\"240\" b=\"220\"/><font file=\""
    .. menuFont .. "\" size=\"20\"/>%s"

-- Its place is the bottom edge: anchored by its top there it is out of
-- sight, by its bottom it is fully up. Clicks go through it to the markers
-- it covers.
local panel = KaButtonLayout{
    name = "tutorial", sizeType = Percent, size = {0.6, 0.16}, positionType = Percent, position = {0.5, 1},
    anchor = {0.5, 0}, clickPassThrough = true,
    upLayout = KaSpriteLayout{name = "tutorialUp", image = "2D/Menus/button_up.png", sizeType = Percent,
        size = {1, 1}},
    menuText("text", "", 0.9, 0.7, 0.5, 0.5, 560),
}

-- The overlay's one child: the panel shows with it.
KaButtonLayout{name = "tutorialLockButton", sizeType = Percent, size = {1, 1}, visible = false, panel}

KaLayoutAnchorLinearAnimation{name = "tutorialAnimationUp", duration = 300, startValue = {0.5, 0},
    endValue = {0.5, 1}, curve = {0, 1}, layout = panel}
KaLayoutAnchorLinearAnimation{name = "tutorialAnimationDown", duration = 300, startValue = {0.5, 1},
    endValue = {0.5, 0}, curve = {0, 1}, layout = panel}
