-- Runs once each time a game starts or is continued, in the warp scripts'
-- state: after the globals of a saved game came back, before the first
-- warp's own script.
gamesEntered = (gamesEntered or 0) + 1
print("[OnGameEnter] game entered " .. gamesEntered .. " time(s), last warp: " .. tostring(warpName))
-- The warp a continued game resumes in (none for a new one): its script
-- keeps the view the save had rather than greet a return from next door.
resumedWarp = warpName

-- Every room opens level, facing its front wall: its name and its main
-- thing, the way back behind. A game continued in it keeps the facing of
-- its save. Each room's OnWarpEnter calls it first.
function faceIn()
    local resumed = resumedWarp == warpName
    resumedWarp = nil
    if not resumed then
        LookAt(180, 0, 0)
    end
end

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

-- The bar's tabs, by button and by the event each one sends.
local barTabs = {inventoryButton = "Inventory-Inventory", firstAidKitButton = "Inventory-FirstAidKit",
    posologyButton = "Inventory-Posology", trophiesButton = "Inventory-Trophies", diaryButton = "Inventory-Diary",
    dialogsButton = "Inventory-Dialogs", documentsButton = "Inventory-Documents",
    objectivesButton = "Inventory-Objectives"}

-- The object taken in hand in the bag (its picture shows beside the bag's
-- button) goes back into the bag at the next click on a thing or a door
-- of the panorama, once that thing had its chance to use it: each warp
-- script's OnWarpObjectHit ends here, but where the click opens a puzzle
-- that takes an object in hand (the strong room's lock, the wheel door,
-- the pentacle): there it stays in hand for the puzzle.
function putBackCarried()
    UnselectObject("")
end

-- The player's steps in the in-game menus while a tutorial runs. On the
-- bag's page "auto" (Sort) sparkles; it answers, and so do the bar's tabs
-- and its two ways out: Sort or another page ends the lesson, so that no
-- button the player sees does nothing.
function OnTutorialEvent(event)
    print("[Game] tutorial " .. event)
    if CurrentTutorial() ~= "tutorial.inventory" then
        return
    end
    if event == "Inventory-Enter" then
        SetInventoryTutorial("Inventory")
        SetInventoryTutorialText("tutorial.inventory")
        local unlocked = "auto+quitButton+mainMenuButton"
        for button in pairs(barTabs) do
            unlocked = unlocked .. "+" .. button
        end
        UnlockInventoryButton(unlocked)
        SetInventoryParticles("auto")
    elseif event == "Inventory-Auto" then
        StopTutorial()
    else
        for _, tabEvent in pairs(barTabs) do
            if event == tabEvent then
                StopTutorial()
            end
        end
    end
end

-- The game's news that every room hears alike. A click in the panorama
-- (its angles as LookAt takes them), a key typed, a game sound that ended,
-- a wait's second call: nothing in the demo depends on them.
function GetClickAngles(x, y)
end

function OnKeyPressed(key)
end

function OnSoundStopped(file)
end

function OnWait2(name)
end

-- The dialog box closed, a document opened or closed. A warp change clears
-- "OnDocumentClosed": each room's script sets it to documentClosed again.
function OnDialogClosed()
    print("[Game] dialog closed")
end

function OnDocumentOpened(name)
    print("[Game] document " .. name .. " opened")
end

-- Points for a puzzle solved, once each: a skipped one gives none, a
-- second win of the same gives no more. The global "<name>Points" keeps
-- it, in the saved game too.
function puzzlePoints(name)
    local key = name .. "Points"
    if not _G[key] then
        _G[key] = true
        AddScore(10)
    end
end

-- The letter's button keeps its notes in the diary, wherever the letter is
-- read (the documents tab opens it in any room): the keeper's objective is
-- done. Pressed again, it says the notes are kept rather than nothing.
function OnShowedDocumentButtonValidated(document, button)
    print("[Game] " .. document .. " " .. button)
    if document == "letter_zoomed_1" and button == "button0" then
        if notesKept then
            NotifyDiary("$(letter.notesKept)")
            return
        end
        notesKept = true
        AddDiaryPage("notes")
        CompleteObjective("objective.keeper")
    end
end

function documentClosed(name)
    print("[Game] document " .. name .. " closed")
end

-- A line of the dialog box ended where the room has nothing to follow it;
-- a warp change clears "OnDialogFinished" as well.
function dialogFinished(id)
end
