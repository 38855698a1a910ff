-- A diary page of the tests.
KaLayout{
    name = "q_2", size = {350, 250},
    KaButtonLayout{name = "button0", size = {60, 20}, position = {10, 10}},
    KaLayout{name = "sketch", size = {20, 20}},
}
