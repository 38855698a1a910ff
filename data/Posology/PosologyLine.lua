-- One line of the dosage page: three medicine pictures with plus signs
-- between them, the equals sign (hung on the last picture shown by the
-- page) and the effect on health.
textFormat = "<section style=\"center\" /><color r=\"250\" g=\"240\" b=\"220\"/><font file=\""
    .. "Common/Fonts/DejaVuSans.ttf\" size=\"40\"/>%s"

local function sign(name, picture, w, h, x)
    return KaSpriteLayout{name = name, image = "Posology/" .. picture .. ".png", sizeType = Percent,
        size = {w, h}, positionType = Percent, position = {x, 0.5}}
end

local function medicine(index, child)
    return KaSpriteLayout{name = "element" .. index, sizeType = Percent, size = {0.17, 0.8},
        positionType = Percent, position = {0.1 + 0.24 * index, 0.5}, child}
end

KaLayout{name = "root", sizeType = Percent, size = {1, 1},
    medicine(0),
    sign("plus0", "plus", 0.06, 0.25, 0.22),
    medicine(1),
    sign("plus1", "plus", 0.06, 0.25, 0.46),
    -- Right of its picture, whichever picture it ends on.
    medicine(2, sign("egal", "egal", 0.35, 0.31, 1.2)),
    KaTextLayout{name = "effect", sizeType = Percent, size = {0.16, 0.5}, positionType = Percent,
        position = {0.9, 0.5}, text = "", wrapMode = MultiLine, textSizeType = Proportional,
        textSizeProportionalToWidth = 160},
}
