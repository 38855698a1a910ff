-- The load-game page: the saves strip is still to come; the way back to the
-- main menu.
dofile("GUI/MenuStyle.lua")

menuPage("menu", "menu.loadGame",
    menuText("text", menuLabel("loading.none", 24), 0.6, 0.1, 0.5, 0.45),
    menuButton("quitButton", "menu.back", 0.5, 0.8))
