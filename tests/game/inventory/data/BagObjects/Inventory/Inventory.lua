-- The inventory page, reduced to its root: enough to load it.
KaLayout{name = "inventory", sizeType = Percent, size = {1, 1}}
