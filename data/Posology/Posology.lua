-- The dosage page: the medicine combinations found so far.
dofile("GUI/PageStyle.lua")

textFormat = pageTextFormat
defaultText = "page.posology.default"

pageRoot("Posology", "inventory.tab.posology", {
    pageButton("flecheUp", "page.up", 0.93, 0.3, 0.1, 0.07),
    pageButton("flecheDown", "page.down", 0.93, 0.62, 0.1, 0.07),
})
