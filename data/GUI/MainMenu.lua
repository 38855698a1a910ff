-- The main menu: the game's buttons, the prologue's, the help pages', the
-- profile's avatar, the version and the menus' music.
dofile("GUI/MenuStyle.lua")

musicPath = "Sounds/Music/menu.ogg"

local avatars = {}
for i = 0, 4 do
    avatars[#avatars + 1] = KaButtonLayout{name = "avatarButton" .. i, sizeType = Percent, size = {1, 1},
        upLayout = KaSpriteLayout{name = "avatar" .. i .. "Up", image = "2D/Menus/Profile/avatar" .. i .. ".png",
            sizeType = Percent, size = {1, 1}, ratioMode = LetterBox},
        clickPassThrough = true, visible = false}
end

KaLayout{
    name = "menu", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "menuBackground", image = "2D/Menus/pageFrame.png", sizeType = Percent, size = {1, 1}},
    menuText("menuTitle", menuLabel("demo.title", 56), 0.8, 0.1, 0.5, 0.16),
    menuButton("newGameButton", "menu.newGame", 0.5, 0.3),
    menuButton("continueGameButton", "menu.continue", 0.5, 0.39),
    menuButton("loadGameButton", "menu.loadGame", 0.5, 0.48),
    menuButton("prologueButton", "menu.prologue", 0.5, 0.57),
    menuButton("optionsButton", "menu.options", 0.5, 0.66),
    menuButton("helpButton", "menu.help", 0.5, 0.75),
    menuButton("quitButton", "menu.quit", 0.5, 0.84),
    KaButtonLayout{name = "avatarButton", sizeType = Percent, size = {0.1, 0.1333}, positionType = Percent,
        position = {0.88, 0.14}, clickPassThrough = true,
        avatars[1], avatars[2], avatars[3], avatars[4], avatars[5]},
    KaButtonLayout{name = "profilButton", sizeType = Percent, size = {0.16, 0.0729}, positionType = Percent,
        position = {0.88, 0.27}, clickPassThrough = true,
        upLayout = KaSpriteLayout{name = "profilButtonUp", image = "2D/Menus/button_up.png",
            sizeType = Percent, size = {1, 1}},
        menuText("profilButtonLabel", menuLabel("menu.profile", 18), 1, 0.6, 0.5, 0.55, 164)},
    menuText("versionNumber", "", 0.4, 0.04, 0.24, 0.94),
}
