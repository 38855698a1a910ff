-- The inventory page: the objects the heroine carries, page by page, and
-- the zone where they are combined.
dofile("GUI/PageStyle.lua")

textFormat = pageTextFormat
defaultText = "page.inventory.default"
-- The count over a stack of two objects or more.
slotTextFormat = "<color r=\"255\" g=\"230\" b=\"120\"/><font file=\"" .. menuFont .. "\" size=\"18\"/>x%s"

pageRoot("inventory", "inventory.tab.inventory", {
    KaButtonLayout{name = "backgroundText", sizeType = Percent, size = {0.9, 0.16}, positionType = Percent,
        position = {0.5, 0.86}},
    KaSpriteLayout{name = "selectionSprite", sizeType = Percent, size = {0.1, 0.13}, visible = false},
    pageButton("previousPage", "page.previous", 0.15, 0.7),
    pageButton("nextPage", "page.next", 0.85, 0.7),
    pageButton("auto", "page.inventory.auto", 0.5, 0.7),
    pageButton("combinationZone", "page.inventory.combine", 0.35, 0.55, 0.3, 0.08),
    pageButton("combinationCancel", "page.inventory.cancel", 0.72, 0.55),
    pageButton("exit", "page.close", 0.88, 0.08, 0.14, 0.07),
})
