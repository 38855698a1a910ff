KaLayout{
    name = "videoHolder", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "video", sizeType = Percent, size = {1, 1}},
}
