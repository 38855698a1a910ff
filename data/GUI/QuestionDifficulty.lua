-- The question a new profile answers: casual or adventure, each with a line
-- on what it means; the profile's avatar and name lead back to the profile
-- page.
dofile("GUI/MenuStyle.lua")

KaLayout{
    name = "questionDifficulty", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "questionBackground", image = "2D/Menus/pageFrame.png", sizeType = Percent, size = {1, 1}},
    menuText("questionTitle", menuLabel("question.title", 40), 0.6, 0.08, 0.5, 0.28),
    menuButton("casualDifficultyButton", "question.casual", 0.3, 0.5),
    menuText("casualDifficultyText", menuLabel("question.casualText", 18), 0.34, 0.16, 0.3, 0.64),
    menuButton("adventureDifficultyButton", "question.adventure", 0.7, 0.5),
    menuText("adventureDifficultyText", menuLabel("question.adventureText", 18), 0.34, 0.16, 0.7, 0.64),
    -- Last: it gives two widgets.
    profileCorner("question")
}
