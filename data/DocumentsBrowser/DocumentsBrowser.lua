-- The documents page: the documents found, in the slots of its two pages,
-- four a page; a diode under each page tells which is shown.
dofile("GUI/PageStyle.lua")

local function slots(page)
    local children = {name = "page" .. page, sizeType = Percent, size = {0.9, 0.5}, positionType = Percent,
        position = {0.5, 0.42}}
    for slot = 0, 3 do
        children[#children + 1] = KaLayout{name = "page" .. page .. "Slot" .. slot, sizeType = Percent,
            size = {0.22, 0.6}, positionType = Percent, position = {0.14 + 0.24 * slot, 0.5}}
    end
    return KaLayout(children)
end

pageRoot("documentBrowser", "inventory.tab.documents", {
    slots(0),
    slots(1),
    pageButton("diode0", "page.documents.first", 0.4, 0.72, 0.06, 0.05),
    pageButton("diode1", "page.documents.second", 0.6, 0.72, 0.06, 0.05),
    pageButton("previousPage", "page.previous", 0.15, 0.72),
    pageButton("nextPage", "page.next", 0.85, 0.72),
    pageButton("quitButton", "page.close", 0.88, 0.08, 0.14, 0.07),
})
