-- A tile of the circuit: a mark on each coded edge ("<side><code>on" when
-- it matches what it faces, "<side><code>off" when not; a ring for code 1,
-- a square for code 2) and the highlight of a selected tile.
local places = {up = {0.38, 0.02, 0.24, 0.18}, right = {0.8, 0.38, 0.18, 0.24},
    down = {0.38, 0.8, 0.24, 0.18}, left = {0.02, 0.38, 0.18, 0.24}}
local items = {name = "tile", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "selected", image = "Puzzles/PuzzleCircuit/selected.png", sizeType = Percent,
        size = {1, 1}, visible = false}}
for _, side in ipairs({"up", "right", "down", "left"}) do
    local p = places[side]
    for n = 1, 2 do
        for _, state in ipairs({"on", "off"}) do
            items[#items + 1] = KaSpriteLayout{name = side .. n .. state,
                image = "Puzzles/PuzzleCircuit/mark" .. n .. state .. ".png", sizeType = Percent,
                size = {p[3], p[4]}, anchor = {0, 0}, positionType = Percent, position = {p[1], p[2]}}
        end
    end
end
KaLayout(items)
