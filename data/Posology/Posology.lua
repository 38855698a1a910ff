-- The dosage page: the medicine combinations found so far.
dofile("GUI/PageStyle.lua")

textFormat = pageTextFormat
defaultText = "page.posology.default"

pageRoot("Posology", "inventory.tab.posology", {})
