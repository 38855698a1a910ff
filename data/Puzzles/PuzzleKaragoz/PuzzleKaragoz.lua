-- The booth's shadow-theatre machine: six keys along the bottom set its
-- cut-out pieces moving on the lit stage. Key 0 the balloon on its rope,
-- key 1 the rope cutter, key 2 the dwarf, key 3 the drum (a snake by day, a
-- dragon by night), key 4 the goblin on the boat, key 5 the dervish. The
-- dial at the top right shows the sun by day and the moon by night; the bird
-- waits in its box on the right; the final rope hangs above the boat once
-- the machine is repaired. One script for the broken and the repaired
-- machine. Above the stage a line says what the keys do, each key and the
-- piece it moves are named by the same number, and under the stage, on
-- the keys' board, a line says what the keys move and what the show aims
-- at.
dofile("GUI/MenuStyle.lua")
skipDelay = "30"
soundDoor = "Sounds/Theatre/door.ogg"

local folder = "Puzzles/PuzzleKaragoz/"

-- Positions are centres, as shares of their parent.
local function picture(name, image, size, position, visible)
    return KaSpriteLayout{name = name, image = folder .. image, sizeType = Percent, size = size,
        positionType = Percent, position = position, visible = visible ~= false}
end

-- A piece drawn by an image sequence played once per key press.
local function frames(name, sequence, size, position, visible)
    return KaSpriteLayout{name = name, image = folder .. sequence, loopCount = 1, sizeType = Percent,
        size = size, positionType = Percent, position = position, visible = visible ~= false}
end

-- A key drawn by its picture, darker pressed and greyed when disabled.
local function button(name, image, size, position)
    return KaButtonLayout{name = name, sizeType = Percent, size = size, positionType = Percent,
        position = position,
        upLayout = KaSpriteLayout{name = name .. "Up", image = folder .. image, sizeType = Percent,
            size = {1, 1}},
        downLayout = KaSpriteLayout{name = name .. "Down", image = folder .. image, sizeType = Percent,
            size = {1, 1}, color = {200, 200, 200, 255}},
        disabledLayout = KaSpriteLayout{name = name .. "Off", image = folder .. image, sizeType = Percent,
            size = {1, 1}, color = {110, 110, 110, 200}}}
end

local root = {name = "PuzzleKaragoz", sizeType = Percent, size = {1, 1}, ratio = 16 / 9, ratioMode = LetterBox,
    picture("back", "back.png", {1, 1}, {0.5, 0.5}),
    KaLayout{name = "dayNight", sizeType = Percent, size = {0.16, 0.284}, positionType = Percent,
        position = {0.84, 0.26},
        picture("soleil", "sun.png", {0.4, 0.225}, {0.5, 0.12}),
        picture("lune", "moon.png", {0.4, 0.225}, {0.5, 0.88}, false)},
    picture("corde", "rope.png", {0.01, 0.2}, {0.15, 0.62}),
    picture("corde-cut", "ropeCut.png", {0.01, 0.06}, {0.15, 0.69}, false),
    frames("mongolfiere", "Balloon.anim", {0.08, 0.2}, {0.15, 0.42}),
    frames("coupeurCorde", "Cutter.anim", {0.05, 0.09}, {0.2, 0.62}),
    picture("nain", "dwarf.png", {0.05, 0.12}, {0.3, 0.71}),
    frames("plante", "Plant.anim", {0.06, 0.16}, {0.4, 0.68}),
    frames("tambour", "Drum.anim", {0.07, 0.1}, {0.52, 0.73}),
    frames("serpent", "Snake.anim", {0.07, 0.12}, {0.52, 0.58}, false),
    frames("dragon", "Dragon.anim", {0.12, 0.18}, {0.52, 0.52}, false),
    picture("cordeFinale", "finalRope.png", {0.01, 0.3}, {0.72, 0.24}),
    KaLayout{name = "bateau", sizeType = Percent, size = {0.2, 0.1}, positionType = Percent,
        position = {0.72, 0.64},
        picture("boat", "boat.png", {1, 1}, {0.5, 0.5}),
        KaLayout{name = "lutinLayout", sizeType = Percent, size = {0.25, 1}, positionType = Percent,
            position = {0.3, -0.4},
            frames("lutin", "Goblin.anim", {0.8, 1}, {0.5, 0.5})},
        KaLayout{name = "dervicheLayout", sizeType = Percent, size = {0.25, 1.4}, positionType = Percent,
            position = {0.72, -0.5},
            frames("derviche", "Dervish.anim", {0.8, 1}, {0.5, 0.5})},
        frames("oiseauLutin", "Perched.anim", {0.3, 0.9}, {0.3, -1.3}, false)},
    frames("couvercle", "Lid.anim", {0.08, 0.12}, {0.92, 0.62}),
    frames("oiseau", "Bird.anim", {0.06, 0.09}, {0.92, 0.6}, false),
    -- The night over the stage's paper, clear by day; the title and what to
    -- do above it stay as they are.
    picture("nuit", "night.png", {0.925, 0.7}, {0.5, 0.4333}),
    -- Between the stage and the keys, over the board, after the night.
    menuText("rule", menuLabel("theatre.rule", 15), 0.82, 0.09, 0.53, 0.837),
}
for i = 0, 5 do
    root[#root + 1] = button("cle" .. i, "key" .. i .. ".png", {0.06, 0.1}, {0.3 + 0.09 * i, 0.94})
end
root[#root + 1] = button("quit", "quit.png", {0.0625, 0.111}, {0.06, 0.92})
KaButtonLayout(root)

local function slide(name, duration, from, to, curve)
    KaLayoutPositionLinearAnimation{name = name, duration = duration, startValue = from, endValue = to,
        curve = curve or {0, 1}}
end

-- There and back in one move.
local bounce = {0, 1, 0}

slide("mongolfiereUpFirstPart", 500, {0.15, 0.42}, {0.15, 0.28})
slide("mongolfiereUpSecondPart", 500, {0.15, 0.28}, {0.15, 0.19})
slide("mongolfiereDown", 800, {0.15, 0.19}, {0.15, 0.42})
slide("mongolfiereUpDown", 500, {0.15, 0.42}, {0.15, 0.38}, bounce)
slide("coupeurCordeDown", 500, {0.2, 0.62}, {0.2, 0.735})
slide("coupeurCordeUp", 500, {0.2, 0.735}, {0.2, 0.62})
slide("nainCoupeur", 600, {0.3, 0.71}, {0.23, 0.71}, bounce)
slide("nainPlante", 600, {0.3, 0.71}, {0.37, 0.71}, bounce)
slide("nainWin", 600, {0.3, 0.71}, {0.21, 0.71})
slide("nainWinBack", 600, {0.21, 0.71}, {0.3, 0.71})
-- The goblin's and the dervish's own places are set as they start.
slide("lutinOiseauUp", 500, {0.5, 0.5}, {0.5, -0.6})
slide("lutinDrop", 500, {0.5, -0.6}, {0.5, 0.5})
slide("dervicheDown", 1000, {0.72, -0.5}, {0.72, 3.5})
slide("dervicheSoleil", 600, {0.5, 0.5}, {0.5, -2.5})
slide("dervicheSoleilDown", 600, {0.5, -2.5}, {0.5, 0.5})
slide("dervicheCorde", 600, {0.5, 0.5}, {0.5, -2.2})
slide("dervicheCordeDown", 600, {0.5, -2.2}, {0.5, 0.5})
slide("cordeDown", 600, {0.72, 0.24}, {0.72, 0.38})
