-- The memo's second image: one button.
KaLayout{
    name = "root", size = {800, 600},
    KaButtonLayout{name = "button0", size = {100, 40}, position = {300, 300}},
}
