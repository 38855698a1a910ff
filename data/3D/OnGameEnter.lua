-- Runs once each time a game starts or is continued, in the warp scripts'
-- state: after the globals of a saved game came back, before the first
-- warp's own script.
gamesEntered = (gamesEntered or 0) + 1
print("[OnGameEnter] game entered " .. gamesEntered .. " time(s), last warp: " .. tostring(warpName))

-- The house creaks now and then: the hall and the library play the list.
AddRandomSound("creaks", "Sounds/Hall/creak1.ogg", 2)
AddRandomSound("creaks", "Sounds/Hall/creak2.ogg", 1, 0.8)

-- A new game shows the player how to look around and use the markers.
if gamesEntered == 1 then
    PlayTutorial(true)
    DrawTutorialText("tutorial.look+tutorial.markers")
end

-- Read: the bag's panel follows the first one, then the panel goes down.
function OnWarpTutorialFinished(id)
    if id == "tutorial.look+tutorial.markers" then
        DrawTutorialText("tutorial.bag")
    else
        HideTutorial()
    end
end

-- The ambience and the music of the house, for the rooms inside it; the
-- ambience carries on from one room to the next without a gap.
function enterHouse()
    PlaySound("Sounds/Hall/ambience.ogg", -1, 0.6)
    PlayMusic("Sounds/Music/warp.ogg")
    PlayRandomSound("creaks")
end

-- The player closed the bag and goes on; the bag's lesson, if it ran, is
-- over.
function OnInventoryClosed()
    print("[Game] bag closed")
    if CurrentTutorial() == "tutorial.inventory" then
        StopTutorial()
    end
end

-- The first object picked up: the next visit of the bag shows how to sort
-- it (while the tutorials play).
function startBagTutorial()
    if not bagTutorialStarted then
        bagTutorialStarted = true
        StartTutorial("tutorial.inventory")
    end
end

-- The object taken in hand in the bag (its picture shows beside the bag's
-- button) goes back into the bag at the next click on a thing or a door
-- of the panorama, once that thing had its chance to use it: each warp
-- script's OnWarpObjectHit ends here.
function putBackCarried()
    UnselectObject("")
end

-- The player's steps in the in-game menus while a tutorial runs. On the
-- bag's page, only "auto" (Sort) and the bar's quit button answer, and
-- "auto" sparkles.
function OnTutorialEvent(event)
    print("[Game] tutorial " .. event)
    if CurrentTutorial() ~= "tutorial.inventory" then
        return
    end
    if event == "Inventory-Enter" then
        SetInventoryTutorial("Inventory")
        SetInventoryTutorialText("tutorial.inventory")
        UnlockInventoryButton("auto+quitButton")
        SetInventoryParticles("auto")
    elseif event == "Inventory-Auto" then
        StopTutorial()
    end
end
