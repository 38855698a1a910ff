-- The firstAidKit page: its root, its buttons and its help text.
textFormat = "<color r=\"9\" g=\"9\" b=\"9\"/>[%s]"
defaultText = "page.default"

KaLayout{
    name = "firstAidKit", size = {800, 600},
    KaButtonLayout{name = "combinationZone", size = {40, 20}, position = {10, 40}},
    KaButtonLayout{name = "combinationCancel", size = {40, 20}, position = {60, 40}},
    KaButtonLayout{name = "combinationTestFinished", size = {40, 20}, position = {110, 40}},
    KaButtonLayout{name = "exit", size = {40, 20}, position = {160, 40}},
    KaTextLayout{name = "text", size = {400, 90}, position = {100, 300}, wrapMode = MultiLine},
}
