-- The memo's first image: two buttons with their markers and a seal.
KaLayout{
    name = "root", size = {800, 600},
    KaButtonLayout{name = "button0", size = {100, 40}, position = {100, 100}},
    KaButtonLayout{name = "button1", size = {100, 40}, position = {100, 200}},
    KaSpriteLayout{name = "marker0", size = {32, 32}, position = {100, 150}},
    KaSpriteLayout{name = "marker1", size = {32, 32}, position = {100, 250}},
    KaSpriteLayout{name = "seal", size = {64, 64}, position = {400, 400}, color = {10, 20, 30, 255}},
    KaLayout{name = "buttonless", size = {10, 10}},
    KaLayout{name = "button1s", size = {10, 10}},
}
