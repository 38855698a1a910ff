-- The pump room's pedestal table: three carved rings round one hub, each
-- with its mark; the fixed rim round them carries, in each ring's colour
-- and numeral, the place that ring's mark is to face. Dragged round its
-- centre a ring turns; the outer ring turns the middle one the other way,
-- the middle ring turns the inner one twice as far its own way. Let go,
-- every ring settles on the nearest of its eighteen notches. The table
-- opens its panel with the outer mark two notches round, the middle one at
-- the top and the inner one four notches round (angles in degrees, the way
-- the rings turn when dragged clockwise).
Init = "0:40:0"
Solution = "40:0:80"
skipDelay = "30"

local base = "Puzzles/PuzzleGueridon/"

local function ring(name, image, share)
    local function state(suffix, shade, alpha)
        return KaSpriteLayout{name = name .. suffix, image = base .. image, sizeType = Percent, size = {1, 1},
            color = {shade, shade, shade, alpha}}
    end
    return KaButtonLayout{name = name, sizeType = Percent, size = {share, share}, positionType = Percent,
        position = {0.5, 0.5}, upLayout = state("Up", 255, 255), downLayout = state("Down", 235, 255),
        disabledLayout = state("Off", 170, 255)}
end

local table = KaLayout{
    name = "table", sizeType = Percent, size = {0.8, 0.8}, ratio = 1, ratioMode = LetterBox,
    positionType = Percent, position = {0.5, 0.5},
    KaSpriteLayout{name = "top", image = base .. "top.png", sizeType = Percent, size = {1, 1}},
    ring("wheel0", "ring0.png", 0.9),
    ring("wheel1", "ring1.png", 0.62),
    ring("wheel2", "ring2.png", 0.34),
}

-- The name and what to do, in the band over the table.
local title = KaLayout{
    name = "heading", sizeType = Percent, size = {0.9, 0.09}, ratio = 8, ratioMode = LetterBox,
    positionType = Percent, position = {0.5, 0.05},
    KaSpriteLayout{name = "title", image = base .. "title.png", sizeType = Percent, size = {1, 1}},
}

local quitImage = base .. "quit.png"
KaButtonLayout{
    name = "PuzzleGueridon", sizeType = Percent, size = {1, 1},
    table,
    title,
    KaButtonLayout{name = "quit", sizeType = Percent, size = {0.0625, 0.0833}, positionType = Percent,
        position = {0.08, 0.9},
        upLayout = KaSpriteLayout{name = "quitUp", image = quitImage, sizeType = Percent, size = {1, 1}},
        downLayout = KaSpriteLayout{name = "quitDown", image = quitImage, sizeType = Percent, size = {1, 1},
            color = {200, 200, 200, 255}},
        disabledLayout = KaSpriteLayout{name = "quitOff", image = quitImage, sizeType = Percent, size = {1, 1},
            color = {110, 110, 110, 150}}},
}
