-- The page of a prologue under way: continue it or start it again, the
-- profile corner and the way back to the main menu.
dofile("GUI/MenuStyle.lua")

menuPage("prologueMenu", "menu.prologue",
    menuButton("continueButton", "menu.continue", 0.5, 0.35),
    menuButton("restartButton", "prologue.restart", 0.5, 0.44),
    menuButton("quitButton", "menu.back", 0.5, 0.8),
    profileCorner("prologue"))
