-- The menu bar of the warp tests: the score's three digits.
KaLayout{
    name = "inventoryMenu", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "scoreCentaine", sizeType = Percent, size = {0.05, 0.05}},
    KaSpriteLayout{name = "scoreDizaine", sizeType = Percent, size = {0.05, 0.05}},
    KaSpriteLayout{name = "scoreUnite", sizeType = Percent, size = {0.05, 0.05}},
}
