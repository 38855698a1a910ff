-- The sprayer: the spray plays once at the pointer for each left click in
-- the panorama, with the swish of "sound".
sound = "Puzzles/PuzzlePulverisateur/spray.ogg"

KaLayout{
    name = "PuzzlePulverisateur", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "pulverisateur", image = "Puzzles/PuzzlePulverisateur/Spray.anim", loopCount = 1,
        sizeType = Percent, size = {0.2, 0.2667}, positionType = Percent, position = {0.5, 0.5}, visible = false},
}
