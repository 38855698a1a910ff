-- A diary page of the tests.
KaLayout{
    name = "p_4", size = {350, 250},
    KaLayout{name = "sketch", size = {20, 20}},
}
