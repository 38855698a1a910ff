-- The in-game menu bar: a full-screen layer over the game that holds the
-- journal's pages; closed until the player opens it.
KaLayout{
    name = "inventoryMenu", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "inventoryMenuBackground", image = "2D/Menus/background.png", sizeType = Percent,
        size = {1, 1}},
}
