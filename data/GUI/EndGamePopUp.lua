-- The pop-up over the main menu at the end of the game: a panel beside the
-- menu's buttons, with its title and a closing word.
dofile("GUI/MenuStyle.lua")

KaLayout{
    name = "endGamePopUp", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "endGamePanel", image = "2D/Menus/popup.png", sizeType = Percent,
        size = {0.3, 0.3}, positionType = Percent, position = {0.82, 0.58}},
    menuText("endGameTitle", menuLabel("end.gameTitle", 36), 0.28, 0.08, 0.82, 0.5),
    menuText("text", menuLabel("end.gameText", 18), 0.26, 0.12, 0.82, 0.62),
}
