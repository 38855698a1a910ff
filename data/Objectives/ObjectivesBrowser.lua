-- The objectives book: its pages, turned two at a time.
dofile("GUI/PageStyle.lua")

inventoryTextFormat = pageTextFormat
textFormat = bookLineFormat
textPageFormat = bookPageFormat
defaultText = "page.objectives.default"

pageRoot("ObjectivesBrowser", "inventory.tab.objectives", {
    pageButton("previousPage", "page.previous", 0.15, 0.72),
    pageButton("nextPage", "page.next", 0.85, 0.72),
    pageButton("quitButton", "page.close", 0.88, 0.08, 0.14, 0.07),
    bookPages(),
})
