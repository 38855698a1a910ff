-- The TrophiesBrowser page: its root, its buttons and its help text.
textFormat = "<color r=\"9\" g=\"9\" b=\"9\"/>[%s]"
defaultText = "page.default"

KaLayout{
    name = "TrophiesBrowser", size = {800, 600},
    KaButtonLayout{name = "flecheUp", size = {40, 20}, position = {10, 40}},
    KaButtonLayout{name = "flecheDown", size = {40, 20}, position = {60, 40}},
    KaTextLayout{name = "text", size = {400, 90}, position = {100, 300}, wrapMode = MultiLine},
}
