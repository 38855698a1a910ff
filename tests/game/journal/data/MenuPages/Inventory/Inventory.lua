-- The inventory page: its root, its buttons and its help text.
textFormat = "<color r=\"9\" g=\"9\" b=\"9\"/>[%s]"
defaultText = "page.default"

KaLayout{
    name = "inventory", size = {800, 600},
    KaButtonLayout{name = "previousPage", size = {40, 20}, position = {10, 40}},
    KaButtonLayout{name = "nextPage", size = {40, 20}, position = {60, 40}},
    KaButtonLayout{name = "backgroundText", size = {40, 20}, position = {110, 40}},
    KaButtonLayout{name = "auto", size = {40, 20}, position = {160, 40}},
    KaButtonLayout{name = "combinationZone", size = {40, 20}, position = {210, 40}},
    KaButtonLayout{name = "combinationCancel", size = {40, 20}, position = {260, 40}},
    KaButtonLayout{name = "exit", size = {40, 20}, position = {310, 40}},
    KaTextLayout{name = "text", size = {400, 90}, position = {100, 300}, wrapMode = MultiLine},
}
