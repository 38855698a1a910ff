-- The in-game menu bar: a full-screen layer over the game that holds the
-- journal's pages; closed until the player opens it. Its two ways out: back
-- to the game, or to the main menu (the game is saved first).
dofile("GUI/MenuStyle.lua")

KaLayout{
    name = "inventoryMenu", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "inventoryMenuBackground", image = "2D/Menus/background.png", sizeType = Percent,
        size = {1, 1}},
    menuText("inventoryMenuTitle", menuLabel("inventory.title", 48), 0.8, 0.1, 0.5, 0.16),
    menuButton("quitButton", "inventory.quit", 0.5, 0.7),
    menuButton("mainMenuButton", "inventory.mainMenu", 0.5, 0.8),
}
