-- A page of the heroine's notes (page 3 of them).
dofile("GUI/MenuStyle.lua")

local function note(text, centred)
    return (centred and "<section style=\"center\" />" or "")
        .. "<color r=\"60\" g=\"40\" b=\"20\"/><font file=\"" .. menuFont .. "\" size=\"18\"/>" .. text
end

KaSpriteLayout{
    name = "notes_2", image = "Diary/Pages/page.png", sizeType = Percent, size = {1, 1},
    menuText("notes_2Text", note("Tomorrow I will look behind the books."), 0.9, 0.7, 0.5, 0.45, 380),
}
