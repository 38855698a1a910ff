-- The trophies page: the trophies of the profile, won or still to win.
dofile("GUI/PageStyle.lua")

textFormat = pageTextFormat
defaultText = "page.trophies.default"

pageRoot("TrophiesBrowser", "inventory.tab.trophies", {
    pageButton("flecheUp", "page.up", 0.93, 0.3, 0.1, 0.07),
    pageButton("flecheDown", "page.down", 0.93, 0.62, 0.1, 0.07),
})
