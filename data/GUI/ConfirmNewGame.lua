-- Asked before a new game replaces the saved one.
dofile("GUI/MenuStyle.lua")

confirmPopUp("confirm.newGame")
