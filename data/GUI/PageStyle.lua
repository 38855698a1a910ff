-- What the pages of the in-game menu bar share: each page fills the space
-- right of the bar's portrait and below its tabs, has a title, a help text
-- "text" at its foot and small buttons. Each page runs it first (dofile
-- "GUI/PageStyle.lua").
dofile("GUI/MenuStyle.lua")

-- The page's help text: a localised text through this format.
pageTextFormat = "<section style=\"center\" /><color r=\"250\" g=\"240\" b=\"220\"/><font file=\""
    .. menuFont .. "\" size=\"20\"/>%s"

-- A small button of the menu pictures with a localised label, its size and
-- position as shares of the page.
function pageButton(name, key, x, y, w, h)
    local function picture(state, file)
        return KaSpriteLayout{name = name .. state, image = "2D/Menus/button_" .. file .. ".png",
            sizeType = Percent, size = {1, 1}}
    end
    w = w or 0.2
    h = h or 0.07
    return KaButtonLayout{
        name = name, sizeType = Percent, size = {w, h}, positionType = Percent, position = {x, y},
        upLayout = picture("Up", "up"),
        downLayout = picture("Down", "down"),
        disabledLayout = picture("Disabled", "disabled"),
        rollOverLayout = picture("Over", "over"),
        menuText(name .. "Label", menuLabel(key, 16), 1, 0.6, 0.5, 0.55, math.floor(1024 * w)),
    }
end

-- The page's root: its panel, title and help text around the children.
-- It leaves a band under the bar's tabs, where the corner notifications
-- show without covering the tabs or the portrait.
function pageRoot(name, titleKey, children)
    local root = {
        name = name, sizeType = Percent, size = {0.76, 0.76}, positionType = Percent, position = {0.6, 0.55},
        KaSpriteLayout{name = name .. "Panel", image = "2D/Menus/popup.png", sizeType = Percent, size = {1, 1}},
        menuText(name .. "Title", menuLabel(titleKey, 32), 0.9, 0.1, 0.5, 0.08, 700),
        menuText("text", "", 0.9, 0.16, 0.5, 0.86, 700),
    }
    for _, child in ipairs(children) do
        root[#root + 1] = child
    end
    return KaLayout(root)
end

-- The books' printed lines and page numbers: each a localised text through
-- these formats.
bookLineFormat = "<color r=\"250\" g=\"240\" b=\"220\"/><font file=\"" .. menuFont .. "\" size=\"18\"/>%s"
bookPageFormat = "<section style=\"center\" /><color r=\"250\" g=\"240\" b=\"220\"/><font file=\""
    .. menuFont .. "\" size=\"16\"/>%s"

-- The two facing pages of a book, which receive its printed lines, and
-- their numbers below them, under the level of the arrows that turn them
-- (their foot at 0.755 of the page) and above the help text; last in a
-- page's children.
function bookPages()
    local function side(name, x)
        return KaLayout{name = name, sizeType = Percent, size = {0.4, 0.5}, positionType = Percent,
            position = {x, 0.45}}
    end
    return side("leftPage", 0.27), side("rightPage", 0.73),
        menuText("leftPageNumber", "", 0.2, 0.05, 0.27, 0.8, 200),
        menuText("rightPageNumber", "", 0.2, 0.05, 0.73, 0.8, 200)
end
