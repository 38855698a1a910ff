-- What the diary's pages share (each page runs it first): the paper, the
-- handwriting of the notes and the buttons that report to the scripts.
dofile("GUI/MenuStyle.lua")

-- The markup of a note, centred when asked.
function diaryNote(text, centred)
    return (centred and "<section style=\"center\" />" or "")
        .. "<color r=\"60\" g=\"40\" b=\"20\"/><font file=\"" .. menuFont .. "\" size=\"18\"/>" .. text
end

-- A page: its root named after the page, over the paper, holding the
-- children.
function diaryPage(name, children)
    local page = {name = name, image = "Diary/Pages/page.png", sizeType = Percent, size = {1, 1}}
    for _, child in ipairs(children) do
        page[#page + 1] = child
    end
    return KaSpriteLayout(page)
end

-- A text of the page from the top share y.
function diaryText(name, text, y)
    return menuText(name, diaryNote(text), 0.9, 0.5, 0.5, y, 380)
end

-- A button of the page ("button0" to "button3") with its label, at the
-- height share y.
function diaryButton(name, label, y)
    return KaButtonLayout{name = name, sizeType = Percent, size = {0.6, 0.1}, positionType = Percent,
        position = {0.5, y},
        upLayout = KaSpriteLayout{name = name .. "Up", image = "Diary/Pages/button.png", sizeType = Percent,
            size = {1, 1}},
        menuText(name .. "Label", diaryNote(label, true), 1, 1, 0.5, 0.5, 240)}
end
