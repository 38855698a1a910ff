-- The first splash screen of the demo: its title card.
KaLayout{
    name = "splash", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "splashPicture", image = "2D/Splash/Splash0.png", sizeType = Percent, size = {1, 1}},
}
