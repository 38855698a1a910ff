-- The question a new profile answers: casual or adventure, each with a line
-- on what it means; the profile's avatar and name lead back to the profile
-- page.
dofile("GUI/MenuStyle.lua")

local avatars = {}
for i = 0, 4 do
    avatars[#avatars + 1] = KaButtonLayout{name = "avatarButton" .. i, sizeType = Percent, size = {1, 1},
        upLayout = KaSpriteLayout{name = "questionAvatar" .. i .. "Up",
            image = "2D/Menus/Profile/avatar" .. i .. ".png", sizeType = Percent, size = {1, 1}, ratioMode = LetterBox},
        clickPassThrough = true, visible = false}
end

KaLayout{
    name = "questionDifficulty", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "questionBackground", image = "2D/Menus/pageFrame.png", sizeType = Percent, size = {1, 1}},
    menuText("questionTitle", menuLabel("question.title", 40), 0.6, 0.08, 0.5, 0.28),
    menuButton("casualDifficultyButton", "question.casual", 0.3, 0.5),
    menuText("casualDifficultyText", menuLabel("question.casualText", 18), 0.34, 0.16, 0.3, 0.64),
    menuButton("adventureDifficultyButton", "question.adventure", 0.7, 0.5),
    menuText("adventureDifficultyText", menuLabel("question.adventureText", 18), 0.34, 0.16, 0.7, 0.64),
    KaButtonLayout{name = "avatarButton", sizeType = Percent, size = {0.1, 0.1333}, positionType = Percent,
        position = {0.88, 0.14}, clickPassThrough = true,
        avatars[1], avatars[2], avatars[3], avatars[4], avatars[5]},
    KaButtonLayout{name = "profilButton", sizeType = Percent, size = {0.16, 0.0729}, positionType = Percent,
        position = {0.88, 0.27}, clickPassThrough = true,
        upLayout = KaSpriteLayout{name = "questionProfilButtonUp", image = "2D/Menus/button_up.png",
            sizeType = Percent, size = {1, 1}},
        menuText("questionProfilButtonLabel", menuLabel("menu.profile", 18), 1, 0.6, 0.5, 0.55, 164)},
}
