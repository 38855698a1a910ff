-- A page of the heroine's notes (page 2 of them).
dofile("GUI/MenuStyle.lua")

local function note(text, centred)
    return (centred and "<section style=\"center\" />" or "")
        .. "<color r=\"60\" g=\"40\" b=\"20\"/><font file=\"" .. menuFont .. "\" size=\"18\"/>" .. text
end

KaSpriteLayout{
    name = "notes_1", image = "Diary/Pages/page.png", sizeType = Percent, size = {1, 1},
    menuText("notes_1Text", note("Someone wants me to find what lies under the library."), 0.9, 0.5, 0.5, 0.35, 380),
    KaButtonLayout{name = "button0", sizeType = Percent, size = {0.6, 0.1}, positionType = Percent, position = {0.5, 0.7},
        upLayout = KaSpriteLayout{name = "button0Up", image = "Diary/Pages/button.png", sizeType = Percent, size = {1, 1}},
        menuText("button0Label", note("Read again", true), 1, 1, 0.5, 0.5, 240)},
    KaButtonLayout{name = "button1", sizeType = Percent, size = {0.6, 0.1}, positionType = Percent, position = {0.5, 0.84},
        upLayout = KaSpriteLayout{name = "button1Up", image = "Diary/Pages/button.png", sizeType = Percent, size = {1, 1}},
        menuText("button1Label", note("Think it over", true), 1, 1, 0.5, 0.5, 240)},
}
