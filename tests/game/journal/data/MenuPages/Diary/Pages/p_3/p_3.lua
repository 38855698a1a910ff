-- A diary page of the tests.
KaLayout{
    name = "p_3", size = {350, 250},
    KaButtonLayout{name = "button0", size = {60, 20}, position = {10, 10}},
    KaButtonLayout{name = "button1", size = {60, 20}, position = {10, 40}},
    KaButtonLayout{name = "button2", size = {60, 20}, position = {10, 70}},
    KaButtonLayout{name = "button3", size = {60, 20}, position = {10, 100}},
    KaLayout{name = "sketch", size = {20, 20}},
}
