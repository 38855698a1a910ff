-- The second splash screen: the engine's title card.
KaLayout{
    name = "splash", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "splashPicture", image = "2D/Splash/Splash1.png", sizeType = Percent, size = {1, 1}},
}
