-- A document's icon in its slot: the button that opens it, its picture and
-- its title below.
KaButtonLayout{
    name = "object", sizeType = Percent, size = {0.9, 0.9}, positionType = Percent, position = {0.5, 0.5},
    KaSpriteLayout{name = "upLayout", sizeType = Percent, size = {0.8, 0.7}, positionType = Percent,
        position = {0.5, 0.4}},
    KaTextLayout{name = "text", sizeType = Percent, size = {1, 0.25}, positionType = Percent,
        position = {0.5, 0.88}, wrapMode = MultiLine, textSizeType = Proportional,
        textSizeProportionalToWidth = 180},
}
