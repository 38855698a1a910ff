-- The in-game menu bar: a full-screen layer over the game that holds the
-- journal's pages; closed until the player opens it. Its tabs along the
-- top switch the pages, the heroine's portrait and health gauge and the
-- score stand on the left, and its two ways out at the foot: back to the
-- game, or to the main menu (the game is saved first).
dofile("GUI/PageStyle.lua")

-- The texts the gauge button shows, one after the other.
jaugeText0 = "inventory.jauge0"
jaugeText1 = "inventory.jauge1"

local function tab(name, key, i)
    return pageButton(name, key, 0.07 + 0.124 * i, 0.05, 0.12, 0.06)
end

local function digit(name, x)
    return KaSpriteLayout{name = name, image = "InventoryMenu/i_chiffre0010.png", sizeType = Percent,
        size = {0.039, 0.073}, positionType = Percent, position = {x, 0.66}}
end

KaLayout{
    name = "inventoryMenu", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "inventoryMenuBackground", image = "2D/Menus/background.png", sizeType = Percent,
        size = {1, 1}},
    tab("inventoryButton", "inventory.tab.inventory", 0),
    tab("firstAidKitButton", "inventory.tab.firstAidKit", 1),
    tab("posologyButton", "inventory.tab.posology", 2),
    tab("trophiesButton", "inventory.tab.trophies", 3),
    tab("diaryButton", "inventory.tab.diary", 4),
    tab("dialogsButton", "inventory.tab.dialogs", 5),
    tab("documentsButton", "inventory.tab.documents", 6),
    tab("objectivesButton", "inventory.tab.objectives", 7),
    KaButtonLayout{name = "avatar", sizeType = Percent, size = {0.125, 0.208}, positionType = Percent,
        position = {0.11, 0.3},
        upLayout = KaSpriteLayout{name = "avatarSprite", image = "InventoryMenu/i_Nora0001.png",
            sizeType = Percent, size = {1, 1}},
    },
    KaButtonLayout{name = "avatarJaugeButton", sizeType = Percent, size = {0.195, 0.04}, positionType = Percent,
        position = {0.11, 0.45},
        upLayout = KaSpriteLayout{name = "avatarJauge", image = "InventoryMenu/i_jauge0001.png",
            sizeType = Percent, size = {1, 1}},
    },
    menuText("scoreTitle", menuLabel("inventory.score", 20), 0.2, 0.05, 0.11, 0.58, 200),
    digit("scoreCentaine", 0.07),
    digit("scoreDizaine", 0.11),
    digit("scoreUnite", 0.15),
    pageButton("quitButton", "inventory.quit", 0.11, 0.82, 0.19, 0.065),
    pageButton("mainMenuButton", "inventory.mainMenu", 0.11, 0.91, 0.19, 0.065),
}
