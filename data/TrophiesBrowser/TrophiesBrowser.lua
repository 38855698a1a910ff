-- The trophies page: the trophies of the profile, won or still to win.
dofile("GUI/PageStyle.lua")

textFormat = pageTextFormat
defaultText = "page.trophies.default"

pageRoot("TrophiesBrowser", "inventory.tab.trophies", {})
