-- The main menu: the game's buttons, the prologue's, the help pages', the
-- profile's avatar, the version and the menus' music.
dofile("GUI/MenuStyle.lua")

musicPath = "Sounds/Music/menu.ogg"

KaLayout{
    name = "menu", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "menuBackground", image = "2D/Menus/pageFrame.png", sizeType = Percent, size = {1, 1}},
    menuText("menuTitle", menuLabel("menu.title", 56), 0.8, 0.1, 0.5, 0.16),
    menuButton("newGameButton", "menu.newGame", 0.5, 0.3),
    menuButton("continueGameButton", "menu.continue", 0.5, 0.39),
    menuButton("loadGameButton", "menu.loadGame", 0.5, 0.48),
    menuButton("prologueButton", "menu.prologue", 0.5, 0.57),
    menuButton("optionsButton", "menu.options", 0.5, 0.66),
    menuButton("helpButton", "menu.help", 0.5, 0.75),
    menuButton("quitButton", "menu.quit", 0.5, 0.84),
    menuText("versionNumber", "", 0.4, 0.04, 0.24, 0.94),
    -- Last: it gives two widgets.
    profileCorner("")
}
