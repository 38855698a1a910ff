-- The diary: a double page of the heroine's notes.
dofile("GUI/PageStyle.lua")

inventoryTextFormat = pageTextFormat
defaultText = "page.diary.default"

pageRoot("diary", "inventory.tab.diary", {
    KaSpriteLayout{name = "leftPage", sizeType = Percent, size = {0.42, 0.46}, positionType = Percent,
        position = {0.27, 0.42}},
    KaSpriteLayout{name = "rightPage", sizeType = Percent, size = {0.42, 0.46}, positionType = Percent,
        position = {0.73, 0.42}},
    pageButton("previousPage", "page.previous", 0.15, 0.72),
    pageButton("nextPage", "page.next", 0.85, 0.72),
    pageButton("quit", "page.close", 0.88, 0.08, 0.14, 0.07),
})
