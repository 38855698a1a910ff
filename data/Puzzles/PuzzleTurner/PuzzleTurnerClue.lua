-- One line of the painting's list of clues: the text, underlined once the
-- clue is found.
KaButtonLayout{
    name = "Clue", sizeType = Pixel, size = {280, 34},
    KaTextLayout{name = "text", sizeType = Percent, size = {0.94, 0.9}},
}
