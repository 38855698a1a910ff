-- The kit page, 640 by 480: a page slot on the left, the zone on the right
-- (x 240 to 560) with its two combination slots and, at its edge, a slot
-- it covers.
slotTextFormat = "<color r=\"255\" g=\"255\" b=\"255\"/>%s doses"

KaLayout{
    name = "firstAidKit", sizeType = Percent, size = {1, 1},
    KaButtonLayout{name = "combinationZone", size = {320, 160}, positionType = Percent, position = {0.625, 0.5}},
    KaButtonLayout{name = "slot0", size = {100, 100}, positionType = Percent, position = {0.1875, 0.5}},
    KaButtonLayout{name = "combi0", size = {100, 100}, positionType = Percent, position = {0.5, 0.5}},
    KaButtonLayout{name = "combi1", size = {100, 100}, positionType = Percent, position = {0.6875, 0.5}},
    KaButtonLayout{name = "slot1", size = {60, 60}, positionType = Percent, position = {0.828125, 0.5}},
}
