-- The documents page: the documents found, in the slots of its pages.
dofile("GUI/PageStyle.lua")

pageRoot("documentBrowser", "inventory.tab.documents", {
    KaLayout{name = "page0", sizeType = Percent, size = {0.9, 0.5}, positionType = Percent, position = {0.5, 0.45}},
    pageButton("diode0", "page.documents.first", 0.5, 0.72, 0.06, 0.05),
    pageButton("previousPage", "page.previous", 0.15, 0.72),
    pageButton("nextPage", "page.next", 0.85, 0.72),
})
