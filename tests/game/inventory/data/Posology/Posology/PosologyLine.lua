-- A line of the tests' dosage page: three pictures of a quarter of the
-- line's width each, the signs between them, the equals sign under the
-- last picture and the effect text.
textFormat = "<font file=\"Fonts/DejaVuSans.ttf\" size=\"16\"/>(%s)"

local function picture(index, child)
    return KaSpriteLayout{name = "element" .. index, sizeType = Percent, size = {0.2, 0.8},
        positionType = Percent, position = {0.15 + 0.3 * index, 0.5}, child}
end

KaLayout{name = "root", sizeType = Percent, size = {1, 1},
    picture(0),
    KaLayout{name = "plus0", sizeType = Percent, size = {0.05, 0.2}, positionType = Percent, position = {0.3, 0.5}},
    picture(1),
    KaLayout{name = "plus1", sizeType = Percent, size = {0.05, 0.2}, positionType = Percent, position = {0.6, 0.5}},
    picture(2, KaSpriteLayout{name = "egal", sizeType = Percent, size = {0.2, 0.2}, positionType = Percent,
        position = {1.2, 0.5}}),
    KaTextLayout{name = "effect", sizeType = Percent, size = {0.1, 1}, positionType = Percent,
        position = {0.95, 0.5}},
}
