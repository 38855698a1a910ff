-- The bas-relief on the strong room's right wall: three wheels of eight
-- carved parts, numbered 1 to 24. A wheel's hub turns it one part
-- clockwise; the two swap buttons exchange the parts where the top wheel
-- meets the right one (its lower right part and their upper left) and the
-- left one (its lower left part and their upper right). The relief is
-- whole when each wheel reads its numbers clockwise from the top: 1 to 8
-- above, 9 to 16 on the right, 17 to 24 on the left.
solution0 = "1-2-3-4-5-6-7-8"
solution1 = "9-10-11-12-13-14-15-16"
solution2 = "17-18-19-20-21-22-23-24"
init0 = "2-3-9-5-6-7-8-1"
init1 = "10-11-12-13-14-15-16-4"
init2 = "17-18-19-20-21-22-23-24"
spriteName = "Puzzles/PuzzleBasRelief/Parts/part"
skipDelay = "30"

dofile("GUI/MenuStyle.lua")
local base = "Puzzles/PuzzleBasRelief/"

-- A button showing one picture in each of its states.
local function pictureButton(name, image, size, position)
    local function state(suffix, shade, alpha)
        return KaSpriteLayout{name = name .. suffix, image = base .. image, sizeType = Percent, size = {1, 1},
            color = {shade, shade, shade, alpha}}
    end
    return KaButtonLayout{name = name, sizeType = Percent, size = size, positionType = Percent,
        position = position, upLayout = state("Up", 255, 255), downLayout = state("Down", 200, 255),
        disabledLayout = state("Off", 120, 160)}
end

-- Shares of the relief's square. A holder is the square round its wheel;
-- its part sits at its top, and the holder's turn carries it to its slot.
local radius, part = 0.15, 0.09
local side = 2 * radius + part
local centres = {{0.5, 0.3}, {0.783, 0.583}, {0.217, 0.583}}
local children = {KaSpriteLayout{name = "slab", image = base .. "slab.png", sizeType = Percent, size = {1, 1}}}
for w = 0, 2 do
    local c = centres[w + 1]
    children[#children + 1] = KaSpriteLayout{name = "wheel" .. w .. "Disc", image = base .. "disc.png",
        sizeType = Percent, size = {side, side}, positionType = Percent, position = c}
    for k = 0, 7 do
        children[#children + 1] = KaLayout{name = "wheel" .. w .. "Part" .. k .. "Holder", sizeType = Percent,
            size = {side, side}, positionType = Percent, position = c,
            KaSpriteLayout{name = "wheel" .. w .. "Part" .. k, sizeType = Percent, size = {part / side, part / side},
                positionType = Percent, position = {0.5, part / side / 2}}}
    end
    children[#children + 1] = pictureButton("wheelButton" .. w, "hub.png", {0.13, 0.13}, c)
end
children[#children + 1] = pictureButton("leftButton", "swapLeft.png", {0.1, 0.1}, {0.2, 0.27})
children[#children + 1] = pictureButton("rightButton", "swapRight.png", {0.1, 0.1}, {0.8, 0.27})

children.name = "relief"
children.sizeType = Percent
children.size = {0.8, 0.8}
children.ratio = 1
children.ratioMode = LetterBox
children.positionType = Percent
children.position = {0.5, 0.56}
local relief = KaLayout(children)

KaButtonLayout{
    name = "PuzzleBasRelief", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "wall", image = base .. "wall.png", sizeType = Percent, size = {1, 1}},
    relief,
    -- The title and the rule above the slab, clear of it: the wheels read
    -- from the top, which nothing else on the slab says. The rule takes two
    -- lines in the middle, clear of the score's notice at the band's right
    -- end.
    menuText("title", menuLabel("relief.title", 26), 0.6, 0.06, 0.5, 0.045),
    menuText("rule", menuLabel("relief.rule", 18), 0.56, 0.07, 0.5, 0.115),
    pictureButton("quit", "quit.png", {0.0625, 0.0833}, {0.08, 0.9}),
}
