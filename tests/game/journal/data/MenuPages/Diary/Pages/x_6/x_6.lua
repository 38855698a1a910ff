-- A diary page of the tests.
KaLayout{
    name = "x_6", size = {350, 250},
    KaLayout{name = "sketch", size = {20, 20}},
}
