-- A page of two slots, side by side, and the count format.
slotTextFormat = "<color r=\"255\" g=\"255\" b=\"255\"/>x%s"

KaLayout{
    name = "slots", sizeType = Percent, size = {1, 1},
    KaButtonLayout{name = "slot0", size = {100, 100}, position = {200, 240}},
    KaButtonLayout{name = "slot1", size = {100, 100}, position = {440, 240}},
}
