-- One trophy of the trophies page: its picture and its name below, the
-- name gold once the trophy is won.
dofile("GUI/MenuStyle.lua")

textFormat = "<section style=\"center\" /><color r=\"170\" g=\"170\" b=\"180\"/><font file=\"" .. menuFont
    .. "\" size=\"15\"/>%s"
winTextFormat = "<section style=\"center\" /><color r=\"240\" g=\"200\" b=\"70\"/><font file=\"" .. menuFont
    .. "\" size=\"15\"/>%s"

KaLayout{name = "Trophy", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "sprite", sizeType = Percent, size = {0.75, 0.75}, positionType = Percent,
        position = {0.5, 0.4}, ratioMode = LetterBox},
    menuText("text", "", 1, 0.2, 0.5, 0.88, 200),
}
