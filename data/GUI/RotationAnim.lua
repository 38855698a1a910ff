-- The orientation plank overlay: the planks close over the screen while the
-- display turns, the boss between them turns with it, and they open again.
-- Each operation V plays VPlancheHaut and VPlancheBas (and for a turn
-- VCenter) and the sound VSound. Positions are shares of the screen, y
-- downwards; open planks lie out of sight, the boss hidden with the upper
-- one.

local openTop = {0.5, -0.4}
local shutTop = {0.5, 0.25}
local openBottom = {0.5, 1.4}
local shutBottom = {0.5, 0.75}
local closeSound = "Sounds/SFX/planksClose.ogg"
local openSound = "Sounds/SFX/planksOpen.ogg"
local rotateSound = "Sounds/SFX/planksRotate.ogg"

KaLayout{name = "rotationAnim", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "plancheBas", image = "2D/Menus/Planks/plancheBas.png", sizeType = Percent,
        size = {1, 0.5}, positionType = Percent, position = openBottom},
    KaSpriteLayout{name = "plancheHaut", image = "2D/Menus/Planks/plancheHaut.png", sizeType = Percent,
        size = {1, 0.5}, positionType = Percent, position = openTop,
        KaSpriteLayout{name = "center", image = "2D/Menus/Planks/center.png", sizeType = Percent,
            size = {0.14, 0.5}, ratioMode = LetterBox, positionType = Percent, position = {0.5, 1}}}}

-- The planks of an operation, from where they start to where they end.
local function planks(prefix, top0, top1, bottom0, bottom1, duration)
    KaLayoutPositionLinearAnimation{name = prefix .. "PlancheHaut", duration = duration,
        startValue = top0, endValue = top1, curve = {0, 0.6, 0.9, 1}}
    KaLayoutPositionLinearAnimation{name = prefix .. "PlancheBas", duration = duration,
        startValue = bottom0, endValue = bottom1, curve = {0, 0.6, 0.9, 1}}
end

-- A quarter turn of the boss, the planks held shut.
local function turn(prefix, degrees)
    planks(prefix, shutTop, shutTop, shutBottom, shutBottom, 600)
    KaRotationLinearAnimation{name = prefix .. "Center", duration = 600,
        startValue = {0, 0, 1, 0}, endValue = {0, 0, 1, degrees}, curve = {0, 0.5, 1}}
end

planks("portraitClose", openTop, shutTop, openBottom, shutBottom, 400)
portraitCloseSound = closeSound

turn("portraitRotate", 90)
portraitRotateSound = rotateSound
turn("landscapeRotate", -90)
landscapeRotateSound = rotateSound
turn("stayLandscapeRotate", 180)
stayLandscapeRotateSound = rotateSound

planks("portraitOpen", shutTop, openTop, shutBottom, openBottom, 400)
portraitOpenSound = openSound
planks("landscapeOpen", shutTop, openTop, shutBottom, openBottom, 400)
landscapeOpenSound = openSound
planks("stayLandscapeOpen", shutTop, openTop, shutBottom, openBottom, 400)
stayLandscapeOpenSound = openSound
