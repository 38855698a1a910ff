local function place(n)
    return KaLayout{name = "answer" .. n, sizeType = Percent, size = {0.5, 0.1}, positionType = Percent,
        position = {0.5, 0.2 + n * 0.12}}
end

KaButtonLayout{
    name = "lockButton", sizeType = Percent, size = {1, 1}, visible = false,
    place(0), place(1), place(2), place(3),
    KaButtonLayout{name = "quit", sizeType = Percent, size = {0.1, 0.05}},
}
