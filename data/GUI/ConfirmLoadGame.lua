-- Asked before a saved game is loaded.
dofile("GUI/MenuStyle.lua")

confirmPopUp("confirm.loadGame")
