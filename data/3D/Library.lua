-- The library, right of the hall: a clock on the left wall, which shows a
-- short film when clicked, the keeper, who talks when clicked and hands
-- over a letter, the door back to the hall and the trapdoor down to the
-- cellar. Each callback tells the log
-- what the player does before it acts.
libraryVisits = (libraryVisits or 0) + 1

function OnWarpEnter()
    print("[Library] enter, visit " .. libraryVisits)
    -- Each visit keeps a save of its own for the load page's strip.
    SaveGame("1.xml")
    enterHouse()
    SetMarker("Hall", 1)
    AnimationSetToStart("clock", true)
    -- A look marker: shown whatever the help option says.
    SetMarker("clock", 6)
    PutObject("keeper")
    SetMarker("keeper", 0)
    PutObject("trapdoor")
    SetMarker("trapdoor", 0)
    if libraryVisits == 1 then
        AddObjective("objective.keeper")
    end
end

function OnWarpLeave()
    print("[Library] leave")
end

-- The clock, or the door back to the hall ("3D\Hall").
function OnWarpObjectHit(name)
    print("[Library] hit " .. name)
    if name == "3D\\Hall" then
        ChangeWarp("3D/Hall.wp")
    elseif name == "keeper" then
        talkToKeeper()
    elseif name == "trapdoor" then
        -- Down to the cellar through black: the cellar fades in on arrival.
        print("[Library] down the trapdoor")
        FadeToBlack(600)
    elseif name == "clock" then
        -- Its winding lever is pulled once: the condition, saved with the
        -- game, remembers it.
        if not clockWound then
            SetCondition("clockWound")
            AddScore(5)
            print("[Library] the clock is wound")
        end
        -- Its subtitles lie beside it: "Movies/Clock.srt".
        PlayMovie("Movies/Clock.ogv", "Movies/Clock.ogg")
    end
end

-- The screen is black: the cellar is entered without a fade of its own.
function OnFadeToBlackFinished()
    ChangeWarp("3D/Cellar.wp", false)
end

function OnMovieFinished(video)
    print("[Library] the film " .. video .. " is over")
end

-- The keeper's three lines over the reading room, the last one a question.
function talkToKeeper()
    print("[Library] the keeper talks")
    InitDialog("Dialogs/LibraryRoom")
    DrawText("dialog.keeper.1", "keeper1.ogg", 1, "Keeper")
    DrawText("dialog.keeper.2", "keeper2.ogg", 1, "Keeper")
    DrawText("dialog.keeper.3", "keeper3.ogg", 1, "Keeper")
    SetQCMText("dialog.keeper.3")
end

-- The question asked: the two answers, to be chosen before leaving. A
-- reply heard: the dialog closes and, the first time, the letter is given.
function OnDialogFinished(id)
    print("[Library] line " .. id .. " over")
    if id == "dialog.keeper.3" then
        PushAnswer("answer.keeper.book")
        PushAnswer("answer.keeper.light")
        HideQuitDialog()
    elseif id == "dialog.keeper.book" or id == "dialog.keeper.light" then
        HideDialog()
        if not letterGiven then
            letterGiven = true
            AddDocument("letter")
            ShowDocument("letter")
        end
    end
end

function OnAnswered(id)
    print("[Library] answered " .. id)
    HideQuitDialog(false)
    if id == "answer.keeper.book" then
        DrawText("dialog.keeper.book", "keeperBook.ogg", 1, "Keeper")
    else
        DrawText("dialog.keeper.light", "keeperLight.ogg", 1, "Keeper")
    end
end

-- The letter's button keeps its notes in the diary: the keeper's objective
-- is done.
function OnShowedDocumentButtonValidated(document, button)
    print("[Library] " .. document .. " " .. button)
    if document == "letter_zoomed_1" and button == "button0" then
        AddDiaryPage("notes")
        CompleteObjective("objective.keeper")
    end
end
