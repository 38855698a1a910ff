-- The document viewer: one image of a document, full screen; a click goes
-- on to the next image, a double click closes it.
KaButtonLayout{
    name = "documentsViewer", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "documentsBackground", image = "2D/Menus/black.png", sizeType = Percent,
        size = {1, 1}, color = {255, 255, 255, 200}},
    KaSpriteLayout{name = "zoomedSprite", sizeType = Percent, size = {0.9, 0.9}, ratioMode = LetterBox},
}
