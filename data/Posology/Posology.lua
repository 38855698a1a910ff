-- The dosage page: the medicine combinations found so far.
dofile("GUI/MenuStyle.lua")

KaLayout{
    name = "Posology", sizeType = Percent, size = {0.8, 0.7}, positionType = Percent, position = {0.5, 0.5},
    menuText("posologyTitle", "", 1, 0.1, 0.5, 0.05, 820),
}
