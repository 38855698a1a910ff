textFormat = "<font file=\"Fonts/DejaVuSans.ttf\" size=\"20\"/>(%s)"

KaButtonLayout{
    name = "answer", sizeType = Percent, size = {1, 1},
    KaTextLayout{name = "text", sizeType = Percent, size = {1, 1}},
    KaSpriteLayout{name = "shadow", sizeType = Percent, size = {1, 1}, visible = false},
}
