-- The camera's viewfinder: its frame over the panorama, the shutter
-- "photo", "quit", and the white "flash" that fades out after each shot.
-- Above, on a dark band over the sky, what to shoot; over the shutter, on
-- its own band, "result", shown after a shot that catches nothing (the
-- lighthouse caught puts the camera away, and the terrace says so).
dofile("GUI/MenuStyle.lua")

local function roundButton(name, image, x, y)
    return KaButtonLayout{name = name, sizeType = Percent, size = {0.0625, 0.0833}, positionType = Percent,
        position = {x, y},
        upLayout = KaSpriteLayout{name = name .. "Up", image = image, sizeType = Percent, size = {1, 1}},
        downLayout = KaSpriteLayout{name = name .. "Down", image = image, sizeType = Percent, size = {1, 1},
            color = {200, 200, 200, 255}},
        disabledLayout = KaSpriteLayout{name = name .. "Off", image = image, sizeType = Percent, size = {1, 1},
            color = {120, 120, 120, 160}}}
end

KaLayout{
    name = "PuzzlePhoto", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "viewfinder", image = "Puzzles/PuzzlePhoto/viewfinder.png", sizeType = Percent,
        size = {0.9, 0.9}, ratio = 4 / 3, ratioMode = LetterBox},
    KaSpriteLayout{name = "ruleBand", image = "Puzzles/PuzzlePhoto/band.png", sizeType = Percent,
        size = {0.84, 0.1}, positionType = Percent, position = {0.5, 0.07}},
    menuText("rule", menuLabel("photo.rule", 20), 0.8, 0.09, 0.5, 0.07),
    KaLayout{name = "result", sizeType = Percent, size = {0.64, 0.07}, positionType = Percent,
        position = {0.5, 0.78}, visible = false,
        KaSpriteLayout{name = "resultBand", image = "Puzzles/PuzzlePhoto/band.png", sizeType = Percent,
            size = {1, 1}},
        menuText("resultText", menuLabel("photo.nothing", 18), 0.95, 0.9, 0.5, 0.5, 620)},
    roundButton("photo", "Puzzles/PuzzlePhoto/shutter.png", 0.5, 0.9),
    roundButton("quit", "Puzzles/PuzzlePhoto/quit.png", 0.08, 0.9),
    KaSpriteLayout{name = "flash", image = "Puzzles/PuzzlePhoto/flash.png", sizeType = Percent, size = {1, 1},
        visible = false},
}
