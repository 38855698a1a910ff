-- The first-aid kit page: the medicines, and the zone where they are
-- mixed and tested.
dofile("GUI/PageStyle.lua")

textFormat = pageTextFormat
defaultText = "page.firstAidKit.default"

pageRoot("firstAidKit", "inventory.tab.firstAidKit", {
    pageButton("combinationZone", "page.firstAidKit.mix", 0.3, 0.55, 0.3, 0.08),
    pageButton("combinationCancel", "page.inventory.cancel", 0.62, 0.55),
    pageButton("combinationTestFinished", "page.firstAidKit.test", 0.85, 0.55),
    pageButton("exit", "page.close", 0.88, 0.08, 0.14, 0.07),
})
