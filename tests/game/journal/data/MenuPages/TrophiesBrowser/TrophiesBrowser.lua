-- The TrophiesBrowser page: its root, its buttons and its help text, and a
-- list of two trophy slots (the catalogue has three trophies) that
-- scrolls: the content is three times the list's height.
textFormat = "<color r=\"9\" g=\"9\" b=\"9\"/>[%s]"
defaultText = "page.default"
defaultDescription = "page.hidden"

-- Its start position puts its top at the list's top (scroll position 0).
local content = KaLayout{name = "content", size = {300, 300}, positionType = Percent, position = {0.5, 1.5},
    KaLayout{name = "trophy0", size = {100, 100}, position = {50, 50}},
    KaLayout{name = "trophy1", size = {100, 100}, position = {50, 150}},
}

KaLayout{
    name = "TrophiesBrowser", size = {800, 600},
    KaButtonLayout{name = "flecheUp", size = {40, 20}, position = {10, 40}},
    KaButtonLayout{name = "flecheDown", size = {40, 20}, position = {60, 40}},
    KaTextLayout{name = "text", size = {400, 90}, position = {100, 300}, wrapMode = MultiLine},
    KaScrollingLayout{name = "scrollLayoutTrophies", contentLayout = content, size = {300, 100},
        position = {400, 100}, direction = {0, 1}, enclose = true},
}
