-- The page at the end of the prologue: its title and a word on what comes
-- next, over the menus' background; on to the main game (new, or continued
-- when it has a save: the page shows one of the two), the prologue again,
-- the profile corner and the main menu.
dofile("GUI/MenuStyle.lua")

KaLayout{
    name = "endPrologueMenu", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "endPrologueBackground", image = "2D/Menus/background.png", sizeType = Percent,
        size = {1, 1}},
    menuText("endPrologueTitle", menuLabel("end.prologueTitle", 48), 0.8, 0.1, 0.5, 0.22),
    menuText("endPrologueText", menuLabel("end.prologueText", 22), 0.8, 0.08, 0.5, 0.33),
    menuButton("newGameButton", "menu.newGame", 0.5, 0.46),
    menuButton("continueButton", "menu.continue", 0.5, 0.46),
    menuButton("restartButton", "prologue.restart", 0.5, 0.55),
    menuButton("quitButton", "inventory.mainMenu", 0.5, 0.8),
    -- Last: it gives two widgets.
    profileCorner("endPrologue")
}
