-- The oratory's pentacle: the four elements and the spirit on the five
-- points of a star (point 0 at the top, the others clockwise). A piece is
-- dragged along one of the two lines of the star that leave its point and
-- slides on to the other end when it is free. Set as the star's labels
-- say (water upper right, fire lower right, earth lower left, air upper
-- left, the top free), the top point waits for the candle. The screen is
-- 640 x 360 in its pictures; positions are the centres of the widgets as
-- shares of their parent.
local dir = "Puzzles/PuzzlePentacle/"
dofile("GUI/MenuStyle.lua")

skipDelay = "30"
-- Element numbers by point: 0 air, 1 fire, 2 earth, 3 water, 4 spirit; -1
-- an empty point. Two slides from the solution: air from the lower right
-- to the upper left, then fire from the top to the lower right.
init = "1:3:0:2:-1"
solution = "-1:3:1:2:0"
air = dir .. "air.png"
feu = dir .. "feu.png"
terre = dir .. "terre.png"
eau = dir .. "eau.png"
esprit = dir .. "esprit.png"
moveSound = dir .. "move.ogg"
strikeSound = dir .. "strike.ogg"
atPosSound = dir .. "atPos.ogg"
victoryObject = "candle"
consigne = "pentacle.rule"
victoryStep1 = "pentacle.step1"
victory = "pentacle.victory"
pointe0 = "pentacle.top"

-- A point: a socket that answers the pointer, as large as a piece.
local function holder(n, x, y)
    return KaButtonLayout{name = "holder" .. n, sizeType = Percent, size = {0.1, 0.17778}, positionType = Percent,
        position = {x, y}}
end

KaLayout{
    name = "PuzzlePentacle", sizeType = Percent, size = {1, 1}, ratio = 16 / 9, ratioMode = LetterBox,
    KaSpriteLayout{name = "background", image = dir .. "star.png", sizeType = Percent, size = {1, 1},
        holder(0, 0.50000, 0.11111),
        holder(1, 0.66406, 0.32222),
        holder(2, 0.60156, 0.66389),
        holder(3, 0.39844, 0.66389),
        holder(4, 0.33594, 0.32222),
        screenText("title", "pentacle.title", 0.2375, 0.075, 0.4, 0.08, 28, "left", {220, 200, 160}),
        -- Ends short of the bag's button, which stays up in the corner.
        screenText("line", "pentacle.line", 0.47, 0.845, 0.78, 0.08, 19, "right", {200, 180, 150}),
        -- Each point's name beside it, in the colour of the piece it wants.
        screenText("spiritName", "pentacle.spirit", 0.605, 0.1, 0.16, 0.08, 19, "center", {200, 160, 230}),
        screenText("waterName", "pentacle.water", 0.77, 0.319, 0.16, 0.08, 19, "center", {120, 160, 230}),
        screenText("fireName", "pentacle.fire", 0.6875, 0.706, 0.16, 0.08, 19, "center", {230, 120, 90}),
        screenText("earthName", "pentacle.earth", 0.305, 0.706, 0.16, 0.08, 19, "center", {140, 200, 110}),
        screenText("airName", "pentacle.air", 0.21, 0.319, 0.16, 0.08, 19, "center", {230, 210, 110})},
    -- As tall as the top point's height above the screen's edge allows.
    KaSpriteLayout{name = "esprit", image = dir .. "spirit.png", sizeType = Percent, size = {0.125, 0.22222},
        positionType = Percent, position = {0.50000, 0.11111}, visible = false},
    KaButtonLayout{name = "quit", sizeType = Percent, size = {0.1, 0.17778}, positionType = Percent,
        position = {0.07, 0.87},
        upLayout = KaSpriteLayout{name = "quitUp", image = dir .. "quit.png", sizeType = Percent, size = {1, 1}},
        downLayout = KaSpriteLayout{name = "quitDown", image = dir .. "quit.png", sizeType = Percent,
            size = {1, 1}, color = {200, 200, 200, 255}},
        disabledLayout = KaSpriteLayout{name = "quitOff", image = dir .. "quit.png", sizeType = Percent,
            size = {1, 1}, color = {120, 120, 120, 160}}},
}
