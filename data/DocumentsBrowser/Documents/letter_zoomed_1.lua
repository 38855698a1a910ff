-- The letter's second image: a button that keeps its notes in the diary,
-- and the cursor shown over it when the contextual cursor is on.
KaLayout{
    name = "root", sizeType = Percent, size = {1, 1},
    KaButtonLayout{name = "button0", sizeType = Percent, size = {0.26, 0.1}, positionType = Percent,
        position = {0.5, 0.6},
        upLayout = KaSpriteLayout{name = "button0Up", image = "DocumentsBrowser/Documents/letter_button.png",
            sizeType = Percent, size = {1, 1}}},
    KaSpriteLayout{name = "marker0", image = "DocumentsBrowser/Documents/letter_marker.png", size = {48, 48},
        positionType = Percent, position = {0.5, 0.72}},
}
