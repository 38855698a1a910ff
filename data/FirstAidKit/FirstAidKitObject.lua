-- A medicine: the button that is pressed and dragged, over its picture
-- and, in a corner, the picture of what it holds.
dragThreshold = 8

KaButtonLayout{
    name = "object", sizeType = Percent, size = {0.9, 0.9},
    KaSpriteLayout{name = "upLayout", sizeType = Percent, size = {1, 1}},
    KaSpriteLayout{name = "content", sizeType = Percent, size = {0.4, 0.4}, positionType = Percent,
        position = {0.78, 0.22}},
}
