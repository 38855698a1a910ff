-- The viewer: the button over the whole screen and the image's sprite.
KaButtonLayout{
    name = "documentsViewer", size = {800, 600},
    KaSpriteLayout{name = "zoomedSprite", size = {800, 600}},
}
