-- The documentBrowser page: its root, two pages of four slots and its
-- buttons (it shows no text).

local function page(n)
    local layout = {name = "page" .. n, size = {700, 400}, position = {0, 100}}
    for slot = 0, 3 do
        layout[#layout + 1] = KaLayout{name = "page" .. n .. "Slot" .. slot, size = {150, 150},
            position = {20 + 170 * slot, 100}}
    end
    return KaLayout(layout)
end

KaLayout{
    name = "documentBrowser", size = {800, 600},
    page(0),
    page(1),
    KaButtonLayout{name = "previousPage", size = {40, 20}, position = {10, 40}},
    KaButtonLayout{name = "nextPage", size = {40, 20}, position = {60, 40}},
    KaButtonLayout{name = "diode0", size = {40, 20}, position = {110, 40}},
    KaButtonLayout{name = "diode1", size = {40, 20}, position = {160, 40}},
}
