-- A page of the heroine's notes (page 1 of them).
dofile("GUI/MenuStyle.lua")

local function note(text, centred)
    return (centred and "<section style=\"center\" />" or "")
        .. "<color r=\"60\" g=\"40\" b=\"20\"/><font file=\"" .. menuFont .. "\" size=\"18\"/>" .. text
end

KaSpriteLayout{
    name = "notes_0", image = "Diary/Pages/page.png", sizeType = Percent, size = {1, 1},
    menuText("notes_0Text", note("The house was silent when I came back. The letter lay on the hall table."), 0.9, 0.7, 0.5, 0.45, 380),
}
