ran = true
x = = 1
