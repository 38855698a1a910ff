-- The dosage page of the tests, in pixels of a 640 x 480 window (positions
-- from its centre): a clip area of 300 x 200 in the middle holding the
-- list, a line model of 300 x 500 (lines of 40 in high definition, 75 in
-- standard) and the two arrows beside it.
textFormat = "<font file=\"Fonts/DejaVuSans.ttf\" size=\"16\"/>%s"
defaultText = "page.posology.default"

local frame = KaLayout{name = "Cadre", sizeType = Percent, size = {1, 1}, positionType = Percent,
    position = {0, 0}, anchor = {0, 0}}

local function arrow(name, y)
    return KaButtonLayout{name = name, sizeType = Pixel, size = {60, 40}, positionType = Pixel,
        position = {220, y},
        upLayout = KaLayout{name = name .. "Up", sizeType = Percent, size = {1, 1}},
        downLayout = KaLayout{name = name .. "Down", sizeType = Percent, size = {1, 1}},
        disabledLayout = KaLayout{name = name .. "Disabled", sizeType = Percent, size = {1, 1}}}
end

KaLayout{name = "Posology", sizeType = Percent, size = {1, 1},
    KaTextLayout{name = "text", sizeType = Pixel, size = {600, 40}, positionType = Pixel, position = {0, 210}},
    KaClipLayout{name = "clipLayout", sizeType = Pixel, size = {300, 200}, positionType = Pixel,
        position = {0, 0},
        KaScrollingLayout{name = "scrollLayoutPosology", sizeType = Percent, size = {1, 1},
            contentLayout = frame, direction = {0, 1}, enclose = true, mouseControl = true,
            autoScrollLoop = 0},
    },
    KaLayout{name = "fakeLayout", sizeType = Pixel, size = {300, 500}, visible = false},
    arrow("flecheUp", -140),
    arrow("flecheDown", 140),
}
