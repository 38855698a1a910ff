-- The pop-up over the main menu at the end of the game: a panel beside the
-- menu's buttons with its title, the score line, the button that plays the
-- closing film and the one that asks the last question instead. It stands
-- between the menu's column of buttons (up to 0.656 of the width) and the
-- page's painted frame (from 0.965).
dofile("GUI/MenuStyle.lua")

-- Filled with the score and the number of trophies won, in this order.
textFormat = "<section style=\"center\" /><color r=\"250\" g=\"240\" b=\"220\"/><font file=\""
    .. menuFont .. "\" size=\"18\"/>$(end.gameScore) %d<br/>$(end.gameTrophies) %d"
videoExtro = "Movies/Extro.ogv"
soundExtro = "Movies/Extro.ogg"

KaLayout{
    name = "endGamePopUp", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "endGamePanel", image = "2D/Menus/popup.png", sizeType = Percent,
        size = {0.28, 0.42}, positionType = Percent, position = {0.815, 0.6}},
    menuText("endGameTitle", menuLabel("end.gameTitle", 36), 0.24, 0.08, 0.815, 0.45),
    menuText("text", "", 0.24, 0.1, 0.815, 0.54),
    menuButton("quit", "end.gameQuit", 0.815, 0.65, nil, nil, nil, 0.24),
    menuButton("questionButton", "end.gameQuestion", 0.815, 0.74, nil, nil, nil, 0.24),
}
