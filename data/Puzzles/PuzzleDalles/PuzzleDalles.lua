-- The storeroom's slab floor: nine numbered slabs, three rows of three.
-- Each press sinks a slab; after six, the slabs rise and one of the three
-- grids on the left wall opens: the left one for the sequences chalked
-- there (or the one the hints tell), the right one for its own, the middle
-- one for any other. The first time the hinted sequence is pressed, two
-- voices whisper.
leftVictoryHelp = "1-5-9-8-7-4"
leftVictory0 = "7-4-1-2-3-6"
leftVictory1 = "3-2-1-4-7-8"
rightVictory = "9-6-3-2-1-4"
help0 = "slabs.hint1"
help1 = "slabs.hint2"
soundGridOpen = "Puzzles/PuzzleDalles/gridOpen.ogg"
soundGridClose = "Puzzles/PuzzleDalles/gridClose.ogg"

dofile("GUI/MenuStyle.lua")

local slabs = {}
for i = 1, 9 do
    local c, r = (i - 1) % 3, math.floor((i - 1) / 3)
    slabs[#slabs + 1] = KaButtonLayout{name = "dalle" .. i, sizeType = Percent, size = {0.16, 0.2},
        positionType = Percent, position = {0.32 + c * 0.18, 0.27 + r * 0.23},
        KaSpriteLayout{name = "dalle" .. i .. "Up", image = "Puzzles/PuzzleDalles/slab" .. i .. "Up.png",
            sizeType = Percent, size = {1, 1}},
        KaSpriteLayout{name = "dalle" .. i .. "Down", image = "Puzzles/PuzzleDalles/slab" .. i .. "Down.png",
            sizeType = Percent, size = {1, 1}, visible = false}}
end
slabs[#slabs + 1] = KaButtonLayout{name = "quit", sizeType = Percent, size = {0.0625, 0.0833},
    positionType = Percent, position = {0.08, 0.9},
    upLayout = KaSpriteLayout{name = "quitUp", image = "Puzzles/PuzzleDalles/quit.png", sizeType = Percent,
        size = {1, 1}},
    downLayout = KaSpriteLayout{name = "quitDown", image = "Puzzles/PuzzleDalles/quit.png", sizeType = Percent,
        size = {1, 1}, color = {200, 200, 200, 255}}}

KaButtonLayout{
    name = "PuzzleDalles", sizeType = Percent, size = {1, 1}, ratio = 4 / 3, ratioMode = LetterBox,
    KaSpriteLayout{name = "floor", image = "Puzzles/PuzzleDalles/floor.png", sizeType = Percent, size = {1, 1}},
    -- What to do, above the slabs: nothing else on the floor says it.
    menuText("rule", menuLabel("slabs.rule", 18), 0.8, 0.09, 0.5, 0.075),
    table.unpack(slabs)
}
