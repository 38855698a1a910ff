-- The dosage page: the medicine combinations known so far, one line each,
-- in a scrolling list with an arrow above and one below.
dofile("GUI/PageStyle.lua")

textFormat = pageTextFormat
defaultText = "page.posology.default"

-- The lines hang from "Cadre", which the page makes as high as they are
-- (in heights of "clipLayout"); the list moves it through the clip area.
local frame = KaLayout{name = "Cadre", sizeType = Percent, size = {1, 1}, positionType = Percent,
    position = {0, 0}, anchor = {0, 0}}

pageRoot("Posology", "inventory.tab.posology", {
    KaClipLayout{name = "clipLayout", sizeType = Percent, size = {0.72, 0.5}, positionType = Percent,
        position = {0.45, 0.47},
        KaScrollingLayout{name = "scrollLayoutPosology", sizeType = Percent, size = {1, 1},
            positionType = Percent, position = {0.5, 0.5}, contentLayout = frame, direction = {0, 1},
            enclose = true, mouseControl = true, autoScrollLoop = 0},
    },
    -- A line's model: standard definition lines are 15% of its height.
    KaLayout{name = "fakeLayout", sizeType = Percent, size = {0.72, 2}, visible = false},
    pageButton("flecheUp", "page.up", 0.91, 0.27, 0.1, 0.07),
    pageButton("flecheDown", "page.down", 0.91, 0.67, 0.1, 0.07),
})
