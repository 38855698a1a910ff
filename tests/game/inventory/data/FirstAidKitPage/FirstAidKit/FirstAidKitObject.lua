-- A medicine: the pressable button over its picture and its content's.
dragThreshold = 10

KaButtonLayout{
    name = "object", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "upLayout", sizeType = Percent, size = {1, 1}},
    KaSpriteLayout{name = "content", sizeType = Percent, size = {0.5, 0.5}},
}
