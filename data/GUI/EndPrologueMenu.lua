-- The page at the end of the prologue: its title and a word on what comes
-- next, over the menus' background.
dofile("GUI/MenuStyle.lua")

KaLayout{
    name = "endPrologueMenu", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "endPrologueBackground", image = "2D/Menus/background.png", sizeType = Percent,
        size = {1, 1}},
    menuText("endPrologueTitle", menuLabel("end.prologueTitle", 48), 0.8, 0.1, 0.5, 0.3),
    menuText("endPrologueText", menuLabel("end.prologueText", 22), 0.8, 0.08, 0.5, 0.45),
}
