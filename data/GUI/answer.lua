-- One answer of the answer popup: it fills its place; the shadow covers an
-- answer chosen before.
dofile("GUI/MenuStyle.lua")

textFormat = "<section style=\"center\" /><color r=\"250\" g=\"240\" b=\"220\"/><font file=\""
    .. menuFont .. "\" size=\"20\"/>%s"

KaButtonLayout{
    name = "answer", sizeType = Percent, size = {1, 1},
    upLayout = KaSpriteLayout{name = "answerUp", image = "2D/Dialogs/answerUp.png", sizeType = Percent,
        size = {1, 1}},
    rollOverLayout = KaSpriteLayout{name = "answerOver", image = "2D/Dialogs/answerOver.png",
        sizeType = Percent, size = {1, 1}},
    menuText("text", "", 0.94, 0.8, 0.5, 0.5, 480),
    KaSpriteLayout{name = "shadow", image = "2D/Dialogs/answerShadow.png", sizeType = Percent, size = {1, 1},
        visible = false},
}
