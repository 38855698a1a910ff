-- Asked before the program ends.
dofile("GUI/MenuStyle.lua")

confirmPopUp("confirm.quit")
