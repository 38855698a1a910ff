-- The pump room's pistons: three tubes of blood, A holding 8 measures, B 5
-- and C 3, each with its piston sliding over the blood. The six levers pour
-- from one tube into another until the source is empty or the target full.
-- A tube at its mark lights its lamp with a ding. With 4 measures in A and
-- 4 in B the gears turn and the plates move. The machine stands in the
-- middle of the room, which stays in sight round it.
init = "8-0-0"
capacities = "8-5-3"
solution = "4-4-0"
skipDelay = "30"
sonPiston = "Sounds/Pistons/pour.ogg"
sonEngrenage = "Sounds/Pistons/gears.ogg"
sonRepere = "Sounds/Pistons/ding.ogg"

local base = "Puzzles/PuzzlePistonsSang/"

local function picture(name, image, size, position)
    return KaSpriteLayout{name = name, image = base .. image, sizeType = Percent, size = size,
        positionType = Percent, position = position}
end

-- A lever showing its picture in each of its states.
local function lever(name, image, position)
    local function state(suffix, shade, alpha)
        return KaSpriteLayout{name = name .. suffix, image = base .. image, sizeType = Percent, size = {1, 1},
            color = {shade, shade, shade, alpha}}
    end
    return KaButtonLayout{name = name, sizeType = Percent, size = {0.14, 0.09}, positionType = Percent,
        position = position, upLayout = state("Up", 255, 255), downLayout = state("Down", 200, 255),
        disabledLayout = state("Off", 110, 150)}
end

-- A tube a measure wide per unit of its capacity: the blood fills it from
-- the right, the piston's position is the blood's left edge (shares of
-- the tube).
local function tube(i, capacity, y)
    local width = 0.07 * capacity
    return KaLayout{name = "tube" .. i, sizeType = Percent, size = {width, 0.09}, positionType = Percent,
        position = {0.08 + width / 2, y},
        KaSpriteLayout{name = "glass" .. i, image = base .. "glass.png", sizeType = Percent, size = {1, 1}},
        KaSpriteLayout{name = "blood" .. i, image = base .. "blood.png", sizeType = Percent, size = {1, 1}},
        KaSpriteLayout{name = "piston" .. i, image = base .. "piston.png", sizeType = Percent,
            size = {0.06 * 8 / capacity, 1.2}, positionType = Percent, position = {0, 0.5}}}
end

local machine = KaLayout{
    name = "machine", sizeType = Percent, size = {0.84, 0.84}, ratio = 4 / 3, ratioMode = LetterBox,
    positionType = Percent, position = {0.5, 0.5},
    picture("panel", "panel.png", {1, 1}, {0.5, 0.5}),
    tube(0, 8, 0.2), tube(1, 5, 0.38), tube(2, 3, 0.56),
    picture("label0", "labelA.png", {0.05, 0.07}, {0.04, 0.2}),
    picture("label1", "labelB.png", {0.05, 0.07}, {0.04, 0.38}),
    picture("label2", "labelC.png", {0.05, 0.07}, {0.04, 0.56}),
    picture("repere0", "lamp.png", {0.04, 0.053}, {0.7, 0.2}),
    picture("repere1", "lamp.png", {0.04, 0.053}, {0.7, 0.38}),
    picture("repere2", "lamp.png", {0.04, 0.053}, {0.7, 0.56}),
    lever("button0Down", "AtoB.png", {0.84, 0.14}),
    lever("button0Up", "BtoA.png", {0.84, 0.25}),
    lever("button1Down", "BtoC.png", {0.84, 0.36}),
    lever("button1Up", "CtoB.png", {0.84, 0.47}),
    lever("button2Down", "AtoC.png", {0.84, 0.58}),
    lever("button2Up", "CtoA.png", {0.84, 0.69}),
    picture("engrenage0", "gear.png", {0.15, 0.2}, {0.22, 0.8}),
    picture("engrenage1", "gear.png", {0.15, 0.2}, {0.335, 0.8}),
    -- The plates between the gears and the levers, clear of both.
    picture("plaque0", "plate.png", {0.14, 0.06}, {0.5, 0.9}),
    picture("plaque1", "plate.png", {0.14, 0.06}, {0.66, 0.72}),
    lever("quit", "quit.png", {0.08, 0.9}),
}

KaButtonLayout{name = "PuzzlePistonsSang", sizeType = Percent, size = {1, 1}, machine}

-- The plates: the first rises, the second comes down beside it.
KaLayoutPositionLinearAnimation{name = "plaque0Up", duration = 1500, startValue = {0.5, 0.9},
    endValue = {0.5, 0.72}, curve = {0, 1}}
KaLayoutPositionLinearAnimation{name = "plaque1Down", duration = 1500, startValue = {0.66, 0.72},
    endValue = {0.66, 0.9}, curve = {0, 1}}
