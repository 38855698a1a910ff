-- The options page: the game and audio options pages, the credits and the
-- way back to the main menu.
dofile("GUI/MenuStyle.lua")

musicPath = "Sounds/Music/menu.ogg"

menuPage("options", "menu.options",
    menuButton("generalOptionsButton", "options.general", 0.5, 0.35),
    menuButton("audioOptionsButton", "options.audio", 0.5, 0.44),
    menuButton("creditsButton", "options.credits", 0.5, 0.53),
    menuButton("quitButton", "menu.back", 0.5, 0.8))
