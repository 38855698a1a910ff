-- The trophies page: the trophies of the profile, won or still to win, in a
-- list that the arrows scroll; a click on a won trophy tells what it was
-- for.
dofile("GUI/PageStyle.lua")

textFormat = pageTextFormat
defaultText = "page.trophies.default"
defaultDescription = "page.trophies.hidden"

-- One slot per trophy of the catalogue ("trophy" .. index), two rows of
-- three, each row two thirds of the list's height: the list, one and a
-- half times as high as its window, shows the first row whole at the top
-- and the second whole at the bottom.
local slots = {name = "trophiesContent", sizeType = Percent, size = {1, 1.5}, positionType = Percent,
    position = {0.5, 0.75}}
for i = 0, 4 do
    local column = i % 3
    local row = math.floor(i / 3)
    slots[#slots + 1] = KaLayout{name = "trophy" .. i, sizeType = Percent, size = {0.3, 0.44},
        positionType = Percent, position = {0.18 + 0.32 * column, 0.25 + 0.5 * row}}
end
local content = KaLayout(slots)

pageRoot("TrophiesBrowser", "inventory.tab.trophies", {
    -- The list shows only what lies within it.
    KaClipLayout{name = "trophiesClip", sizeType = Percent, size = {0.8, 0.6}, positionType = Percent,
        position = {0.46, 0.47},
        -- Only the arrows and a drag move it: no scrolling of its own.
        KaScrollingLayout{name = "scrollLayoutTrophies", contentLayout = content, sizeType = Percent,
            size = {1, 1}, direction = {0, 1}, enclose = true, autoScrollLoop = 0}},
    pageButton("flecheUp", "page.up", 0.93, 0.3, 0.1, 0.07),
    pageButton("flecheDown", "page.down", 0.93, 0.62, 0.1, 0.07),
})
