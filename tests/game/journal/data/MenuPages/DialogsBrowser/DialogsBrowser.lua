-- The DialogsBrowser page: its root, its buttons, its help text and its two
-- facing pages.
inventoryTextFormat = "<color r=\"9\" g=\"9\" b=\"9\"/>[%s]"
defaultText = "page.default"
-- The printed lines: 20-pixel lines on a 420-pixel page, whose text size
-- follows that width; the font is copied beside the data by the book tests.
textFormat = "<font file=\"Fonts/DejaVuSans.ttf\" size=\"20\"/>%s"
textPageFormat = "<color r=\"0\" g=\"0\" b=\"0\"/>[%s]"

KaLayout{
    name = "DialogsBrowser", size = {800, 600},
    KaButtonLayout{name = "quitButton", size = {40, 20}, position = {10, 40}},
    KaButtonLayout{name = "previousPage", size = {40, 20}, position = {60, 40}},
    KaButtonLayout{name = "nextPage", size = {40, 20}, position = {110, 40}},
    KaTextLayout{name = "text", size = {400, 90}, position = {100, 300}, wrapMode = MultiLine},
    KaLayout{name = "leftPage", size = {420, 200}, position = {-220, 0}},
    KaLayout{name = "rightPage", size = {420, 200}, position = {220, 0}},
    KaTextLayout{name = "leftPageNumber", size = {100, 20}, position = {-220, -250}},
    KaTextLayout{name = "rightPageNumber", size = {100, 20}, position = {220, -250}},
}
