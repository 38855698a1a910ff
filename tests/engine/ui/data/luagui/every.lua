-- Every constructor with every attribute it knows. The test copies this
-- file beside a generated pic.png and puts its font's path for @FONT@.

local up = KaSpriteLayout{
    name = "up", image = "./pic.png", sizeType = Pixel, size = {40, 20},
    leftCropping = 0.1, rightCropping = 0.2, topCropping = 0.3, bottomCropping = 0.4,
    loopCount = -1, reversed = true, play = true, startingFrame = 2, endingFrame = 3,
    color = {300, 0, 0, 128}, anchor = {0.25, 0.75}, positionType = Pixel, position = {nil, 7},
    visible = true,
}
local down = KaLayout{name = "down"}
local disabled = KaLayout{name = "disabled"}
local rollOver = KaLayout{name = "rollOver"}
local hit = KaLayout{name = "hit"}

KaButtonLayout{
    name = "button", upLayout = up, downLayout = down, disabledLayout = disabled,
    rollOverLayout = rollOver, hitZone = hit, enable = false, clickPassThrough = true,
    validationSound = "click.ogg", validationSoundVolume = 0.5,
    KaLayout{name = "buttonChild"},
}

KaCheckboxLayout{
    name = "box",
    activeLayout = KaLayout{name = "a"}, unactiveLayout = KaLayout{name = "u"},
    activeDisabledLayout = KaLayout{name = "ad"}, unactiveDisabledLayout = KaLayout{name = "ud"},
    activeRollOverLayout = KaLayout{name = "ar"}, unactiveRollOverLayout = KaLayout{name = "ur"},
    hitZone = KaLayout{name = "boxHit"}, clickPassThrough = true,
    activationSound = "on.ogg", unactivationSound = "off.ogg",
}

KaListLayout{
    name = "list", direction = {1, 0}, minimumMargin = {2, 3, 4}, maximumMargin = {5},
    KaLayout{name = "item1"}, KaLayout{name = "item2"},
}

KaLayout{
    name = "root", sizeType = Percent, size = {0.5, 0.25}, ratio = 1.5, ratioMode = "1",
    safeAreaRatio = 1.25, anchor = {0, 1}, positionType = Percent, position = {0.25},
    visible = false, color = {255, 0, 0},
}

KaClipLayout{name = "clip", sizeType = Pixel, size = {64, 32}, visible = true}

KaTextLayout{
    name = "text", text = "<font file=\"@FONT@\" size=\"14\"/>Hello", interLine = 3,
    wrapMode = SingleLine, textSizeType = Proportional, textSizeProportionalToWidth = 800,
}

KaExtendedTextLayout{
    name = "long", text = "<font file=\"@FONT@\" size=\"14\"/>Long text", interline = 2,
    wrapMode = MultiLine, textSizeType = Fixed, textSizeProportionalToWidth = 640,
    autoScrollDelay = 250, autoScrollSpeed = 0.2,
}

local content = KaLayout{name = "content"}
KaScrollingLayout{
    name = "scroll", contentLayout = content, inertiaAnimationDuration = 700,
    inertiaAnimationCurve = {0, 0.5, 1}, direction = {1, 0}, enclose = false,
    mouseControl = false, autoScrollLoop = 3, autoScrollDelay = 100,
    autoScrollAnimation1Enabled = false, autoScrollAnimation1Delay = 200,
    autoScrollAnimation1Speed = 0.3, autoScrollAnimation1Curve = {0, 0.25, 1},
    autoScrollAnimation2Enabled = false, autoScrollAnimation2Delay = 400,
    autoScrollAnimation2Speed = 0.6, autoScrollAnimation2Curve = {0, 0.75, 1},
}

KaLayoutPositionLinearAnimation{name = "slide", duration = 300, startValue = {0, -600},
    endValue = {0, 0}, curve = {0, 1}, layout = "root"}
KaLayoutAnchorLinearAnimation{name = "anchor", duration = 200, startValue = {0, 0},
    endValue = {1, 1, 1}, curve = {0, 0.5, 1}, layout = up}
KaColorLinearAnimation{name = "fade", duration = 100, startValue = {255, 255, 255, 0},
    endValue = {0, 0, 0}, curve = {1}}
KaRotationLinearAnimation{name = "turn", duration = 50, startValue = {0, 0, 1, 90},
    endValue = {0, 0, 1, 180}, curve = {0, 1}}
