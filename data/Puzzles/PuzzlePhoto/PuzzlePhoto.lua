-- The camera's viewfinder: its frame over the panorama, the shutter
-- "photo", "quit", and the white "flash" that fades out after each shot.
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
    roundButton("photo", "Puzzles/PuzzlePhoto/shutter.png", 0.5, 0.9),
    roundButton("quit", "Puzzles/PuzzlePhoto/quit.png", 0.08, 0.9),
    KaSpriteLayout{name = "flash", image = "Puzzles/PuzzlePhoto/flash.png", sizeType = Percent, size = {1, 1},
        visible = false},
}
