-- The compass the terrace's script lays over the panorama: the rose
-- ("background") turns under a drag of the button "boussole", the needle
-- points to the north as the view turns. The terrace's north, where its
-- lighthouse stands, lies a quarter turn right of the view it opens on.
northAngle = "-90"
skipDelay = "20"

-- The rose stands at the right, whole also in a 4:3 window, where it is
-- widest for the window.
KaLayout{
    name = "PuzzleBoussole", sizeType = Percent, size = {1, 1},
    KaButtonLayout{name = "boussole", sizeType = Percent, size = {0.3, 0.36}, ratio = 1, ratioMode = LetterBox,
        positionType = Percent, position = {0.85, 0.52},
        KaSpriteLayout{name = "background", image = "Puzzles/PuzzleBoussole/rose.png", sizeType = Percent,
            size = {1, 1}},
        KaSpriteLayout{name = "needle", image = "Puzzles/PuzzleBoussole/needle.png", sizeType = Percent,
            size = {1, 1}}},
}
