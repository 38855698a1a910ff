-- A diary page of the tests.
KaLayout{
    name = "x_0", size = {350, 250},
    KaLayout{name = "sketch", size = {20, 20}},
}
