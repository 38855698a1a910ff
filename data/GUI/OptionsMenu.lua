-- The options page: the game, audio and credits pages (still to come, so
-- their buttons are disabled) and the way back to the main menu.
dofile("GUI/MenuStyle.lua")

musicPath = "Sounds/Music/menu.ogg"

menuPage("options", "menu.options",
    menuButton("generalOptionsButton", "options.general", 0.5, 0.35, nil, nil, true),
    menuButton("audioOptionsButton", "options.audio", 0.5, 0.44, nil, nil, true),
    menuButton("creditsButton", "options.credits", 0.5, 0.53, nil, nil, true),
    menuButton("quitButton", "menu.back", 0.5, 0.8))
