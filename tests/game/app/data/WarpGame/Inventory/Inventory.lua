-- The bag of the fixture game: a stack slot where new objects arrive and
-- one page of two slots.
KaLayout{
    name = "inventory", sizeType = Percent, size = {1, 1},
    KaButtonLayout{name = "previousPage"},
    KaButtonLayout{name = "nextPage"},
    KaButtonLayout{name = "backgroundText"},
    KaSpriteLayout{name = "selectionSprite"},
    KaButtonLayout{name = "auto"},
    KaButtonLayout{name = "stackSlot", sizeType = Percent, size = {0.1, 0.1}},
    KaButtonLayout{name = "combinationZone"},
    KaButtonLayout{name = "combinationCancel"},
    KaLayout{name = "combinationEqual"},
    KaLayout{
        name = "page0", sizeType = Percent, size = {1, 1},
        KaButtonLayout{name = "page0Slot0", sizeType = Percent, size = {0.1, 0.1}},
        KaButtonLayout{name = "page0Slot1", sizeType = Percent, size = {0.1, 0.1}},
    },
    KaButtonLayout{name = "diode0"},
}
