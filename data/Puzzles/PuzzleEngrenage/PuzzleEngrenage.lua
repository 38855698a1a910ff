-- The boathouse's gear train: five fixed gears, four loose ones dragged
-- between them, the crank that turns gears 0 and 1, the lever that swings
-- gear 4, and the boat in its shaft at the right. Every gear is a square
-- of 0.16 of the screen's height: two gears mesh 0.144 to 0.16 of the
-- height apart. Gear 0 turns gear 2 (the boat down or up) through two
-- loose gears in its column, 0.152 apart; gear 1 turns gear 3 (the boat a
-- quarter round) through one.
dofile("GUI/MenuStyle.lua")
skipDelay = "30"
soundEngrenage = "Puzzles/PuzzleEngrenage/gears.ogg"
textFormat = "<section style=\"center\" /><color r=\"250\" g=\"240\" b=\"220\"/><font file=\""
    .. menuFont .. "\" size=\"16\"/>%s"
help0 = "gears.help0"
-- The boathouse's Boolean of the water gate: opened by a report, the
-- gate is told in the puzzle's line.
gateGlobal = "boathouseGateOpen"
gateText = "gears.gateOpens"

local function picture(name, image, shade)
    return KaSpriteLayout{name = name, image = image, sizeType = Percent, size = {1, 1},
        color = {shade, shade, shade, 255}}
end

local function gear(name, image, x, y)
    return KaButtonLayout{name = name, sizeType = Percent, size = {0.16, 0.16}, ratio = 1,
        ratioMode = LetterBox, positionType = Percent, position = {x, y},
        upLayout = picture(name .. "Up", image, 255),
        downLayout = picture(name .. "Down", image, 225),
        disabledLayout = picture(name .. "Off", image, 160)}
end

local function fixe(n, x, y)
    return gear("EngrenageFixe" .. n, "Puzzles/PuzzleEngrenage/fixe" .. n .. ".png", x, y)
end

local function mobile(n, x, y)
    return gear("EngrenageMobile" .. n, "Puzzles/PuzzleEngrenage/mobile" .. n .. ".png", x, y)
end

local function lamp(name, image, x, visible)
    return KaSpriteLayout{name = name, image = image, sizeType = Percent, size = {0.04, 0.04}, ratio = 1,
        ratioMode = LetterBox, positionType = Percent, position = {x, 0.1}, visible = visible}
end

local function button(name, image, x, y, size)
    return KaButtonLayout{name = name, sizeType = Percent, size = {size, size}, ratio = 1, ratioMode = LetterBox,
        positionType = Percent, position = {x, y},
        upLayout = picture(name .. "Up", image, 255),
        downLayout = picture(name .. "Down", image, 200),
        disabledLayout = picture(name .. "Off", image, 120)}
end

KaLayout{
    name = "PuzzleEngrenage", sizeType = Percent, size = {1, 1}, ratio = 16 / 9, ratioMode = LetterBox,
    KaSpriteLayout{name = "background", image = "Puzzles/PuzzleEngrenage/background.png", sizeType = Percent,
        size = {1, 1}},
    -- The gears are held from the left of the crank's plate to the lever.
    KaButtonLayout{name = "bounds", sizeType = Percent, size = {0.8, 0.76}, anchor = {0, 0},
        positionType = Percent, position = {0.14, 0.16}},
    KaLayout{name = "EngrenageLayout", sizeType = Percent, size = {1, 1},
        fixe(0, 0.3, 0.3), fixe(1, 0.55, 0.3), fixe(2, 0.3, 0.756), fixe(3, 0.55, 0.604),
        -- Gear 4 at the end of the lever's arm, a quarter of the height
        -- from its pivot.
        KaLayout{name = "EngrenageLevier", sizeType = Percent, size = {0.5, 0.5}, ratio = 1, ratioMode = LetterBox,
            positionType = Percent, position = {0.75, 0.62},
            KaSpriteLayout{name = "arm", image = "Puzzles/PuzzleEngrenage/arm.png", sizeType = Percent,
                size = {0.06, 0.5}, positionType = Percent, position = {0.5, 0.25}},
            gear("EngrenageFixe4", "Puzzles/PuzzleEngrenage/fixe4.png", 0.5, 0.0)},
        mobile(0, 0.2, 0.88), mobile(1, 0.4, 0.88), mobile(2, 0.6, 0.88), mobile(3, 0.8, 0.88),
        -- Where nothing drags, three gears stand in the trains already.
        gear("iPhoneEngrenageMobile0", "Puzzles/PuzzleEngrenage/mobile0.png", 0.3, 0.452),
        gear("iPhoneEngrenageMobile1", "Puzzles/PuzzleEngrenage/mobile1.png", 0.3, 0.604),
        gear("iPhoneEngrenageMobile2", "Puzzles/PuzzleEngrenage/mobile2.png", 0.55, 0.452)},
    button("manivelle", "Puzzles/PuzzleEngrenage/crank.png", 0.08, 0.3, 0.12),
    button("levier", "Puzzles/PuzzleEngrenage/lever.png", 0.08, 0.6, 0.12),
    KaSpriteLayout{name = "levierGauche", image = "Puzzles/PuzzleEngrenage/leverLeft.png", sizeType = Percent,
        size = {0.14, 0.035}, positionType = Percent, position = {0.08, 0.7}},
    KaSpriteLayout{name = "levierDroite", image = "Puzzles/PuzzleEngrenage/leverRight.png", sizeType = Percent,
        size = {0.14, 0.035}, positionType = Percent, position = {0.08, 0.7}},
    -- The shaft: the boat at its top, down at its bottom.
    KaLayout{name = "shaft", sizeType = Percent, size = {0.15, 0.7}, positionType = Percent,
        position = {0.89, 0.45},
        KaSpriteLayout{name = "boatUpAndDownSprite", sizeType = Percent, size = {0.9, 0.15}, positionType = Percent,
            position = {0.5, 0.1},
            KaSpriteLayout{name = "boatRotationSprite", image = "Puzzles/PuzzleEngrenage/boat.png",
                sizeType = Percent, size = {1, 1}, positionType = Percent, position = {0.5, 0.5}}}},
    lamp("upAndDownOff", "Puzzles/PuzzleEngrenage/lampOff.png", 0.84, true),
    lamp("upAndDownOn", "Puzzles/PuzzleEngrenage/lampOn.png", 0.84, false),
    lamp("rotationOff", "Puzzles/PuzzleEngrenage/lampOff.png", 0.9, true),
    lamp("rotationOn", "Puzzles/PuzzleEngrenage/lampOn.png", 0.9, false),
    -- The spoken lines, under the title and what to do.
    KaTextLayout{name = "text", sizeType = Percent, size = {0.6, 0.06}, positionType = Percent,
        position = {0.5, 0.17}},
    KaButtonLayout{name = "quit", sizeType = Percent, size = {0.0625, 0.0833}, positionType = Percent,
        position = {0.05, 0.9},
        upLayout = picture("quitUp", "Puzzles/PuzzleEngrenage/quit.png", 255),
        downLayout = picture("quitDown", "Puzzles/PuzzleEngrenage/quit.png", 200),
        disabledLayout = picture("quitOff", "Puzzles/PuzzleEngrenage/quit.png", 120)},
}

-- The boat down its shaft and back, and a quarter turn (set by the game).
KaLayoutPositionLinearAnimation{name = "boatDown", duration = 1500, startValue = {0.5, 0.1},
    endValue = {0.5, 1.0}, curve = {0, 1}}
KaLayoutPositionLinearAnimation{name = "boatUp", duration = 1500, startValue = {0.5, 1.0},
    endValue = {0.5, 0.1}, curve = {0, 1}}
KaRotationLinearAnimation{name = "boatRotation", duration = 1000, curve = {0, 1}}
-- The crank's turn: the train runs as long as it lasts.
KaRotationLinearAnimation{name = "manivelleRotation", duration = 2000, curve = {0, 1},
    startValue = {0, 0, 1, 0}, endValue = {0, 0, 1, 180}}
-- The lever's swings between 45 and 315 degrees about -z (45 about +z),
-- and back; rotations are an axis and degrees.
KaRotationLinearAnimation{name = "leverLeft", duration = 1000, curve = {0, 1},
    startValue = {0, 0, -1, 45}, endValue = {0, 0, 1, 45}}
KaRotationLinearAnimation{name = "leverRight", duration = 1000, curve = {0, 1},
    startValue = {0, 0, 1, 45}, endValue = {0, 0, -1, 45}}
KaRotationLinearAnimation{name = "leverLeftBack", duration = 1000, curve = {0, 1},
    endValue = {0, 0, 1, 45}}
KaRotationLinearAnimation{name = "leverRightBack", duration = 1000, curve = {0, 1},
    endValue = {0, 0, -1, 45}}
