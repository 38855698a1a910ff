-- The documentBrowser page: its root, its pages and its buttons (it shows no text).

KaLayout{
    name = "documentBrowser", size = {800, 600},
    KaLayout{name = "page0", size = {700, 400}, position = {0, 100}},
    KaLayout{name = "page1", size = {700, 400}, position = {0, 100}},
    KaButtonLayout{name = "previousPage", size = {40, 20}, position = {10, 40}},
    KaButtonLayout{name = "nextPage", size = {40, 20}, position = {60, 40}},
    KaButtonLayout{name = "diode0", size = {40, 20}, position = {110, 40}},
    KaButtonLayout{name = "diode1", size = {40, 20}, position = {160, 40}},
}
