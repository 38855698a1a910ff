-- A page whose count format carries printf directives besides its "%s".
slotTextFormat = "<color r=\"255\" g=\"255\" b=\"255\"/>%n%d %s%x"

KaLayout{
    name = "slots", sizeType = Percent, size = {1, 1},
    KaButtonLayout{name = "slot0", size = {100, 100}, position = {200, 240}},
}
