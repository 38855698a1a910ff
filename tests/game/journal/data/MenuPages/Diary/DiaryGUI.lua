-- The diary page: its root, its buttons, its two page holders and its help
-- text.
inventoryTextFormat = "<color r=\"9\" g=\"9\" b=\"9\"/>[%s]"
defaultText = "page.default"

KaLayout{
    name = "diary", size = {800, 600},
    KaButtonLayout{name = "quit", size = {40, 20}, position = {10, 40}},
    KaButtonLayout{name = "previousPage", size = {40, 20}, position = {60, 40}},
    KaButtonLayout{name = "nextPage", size = {40, 20}, position = {110, 40}},
    KaSpriteLayout{name = "leftPage", size = {350, 250}, position = {20, 80}},
    KaSpriteLayout{name = "rightPage", size = {350, 250}, position = {420, 80}},
    KaTextLayout{name = "text", size = {400, 90}, position = {100, 300}, wrapMode = MultiLine},
}
