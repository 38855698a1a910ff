-- The library, right of the hall: a clock on the left wall, which shows a
-- short film when clicked, the keeper, who talks when clicked and hands
-- over a letter, the carved column by the door, whose pins open to the
-- pattern chalked beside it, the door back to the hall, the trapdoor down to
-- the cellar, a locked door before the cellar stairs, which only the
-- hall's key opens, and the door to the archive and its terminal. Each callback tells the log what the player does before
-- it acts.
libraryVisits = (libraryVisits or 0) + 1

-- The clock was wound by the click whose film plays: its line waits for
-- the film's end. Not kept by the saved game.
local clockJustWound = false

function OnWarpEnter()
    print("[Library] enter, visit " .. libraryVisits)
    faceIn()
    -- Each visit keeps a save of its own for the load page's strip.
    SaveGame("1.xml")
    enterHouse()
    SetMarker("Hall", 1)
    SetMarker("ReadingRoom", 1)
    AnimationSetToStart("clock", true)
    -- A look marker: shown whatever the help option says.
    SetMarker("clock", 6)
    PutObject("keeper")
    SetMarker("keeper", 0)
    PutObject("trapdoor")
    SetMarker("trapdoor", 1)
    PutObject("archive")
    SetMarker("archive", 1)
    PutObject("column")
    SetMarker("column", columnOpen and -1 or 0)
    if libraryVisits == 1 then
        AddObjective("objective.keeper")
    end
    if cellarOpen then
        -- The crypt's and the landing's doors are called "door" too: their
        -- record must not stand the locked door back over the stairs.
        RemoveObject("door")
        SetMarker("door", -1)
        PutObject("stairs")
        SetMarker("stairs", 0)
    else
        PutObject("door")
        SetMarker("door", 0)
    end
end

function OnWarpLeave()
    print("[Library] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed

-- The clock, the door back to the hall ("3D\Hall") or the way to the
-- reading room ("3D\ReadingRoom").
function OnWarpObjectHit(name)
    print("[Library] hit " .. name)
    if name == "3D\\Hall" then
        ChangeWarp("3D/Hall.wp")
    elseif name == "3D\\ReadingRoom" then
        ChangeWarp("3D/ReadingRoom.wp")
    elseif name == "keeper" then
        talkToKeeper()
    elseif name == "trapdoor" then
        -- Down to the cellar through black: the cellar fades in on arrival.
        print("[Library] down the trapdoor")
        FadeToBlack(600)
    elseif name == "door" then
        openCellar()
    elseif name == "archive" then
        ChangeWarp("3D/Archive.wp")
    elseif name == "stairs" then
        downToTheCellar()
    elseif name == "column" then
        if not columnOpen then
            PuzzleColonneStart()
        end
    elseif name == "clock" then
        -- Its winding lever is pulled once: the condition, saved with the
        -- game, remembers it.
        if not clockWound then
            SetCondition("clockWound")
            AddScore(5)
            print("[Library] the clock is wound")
            clockJustWound = true
        end
        -- Its subtitles lie beside it: "Movies/Clock.srt".
        PlayMovie("Movies/Clock.ogv", "Movies/Clock.ogg")
    end
    putBackCarried()
end

-- The screen is black: the cellar is entered without a fade of its own.
function OnFadeToBlackFinished()
    ChangeWarp("3D/Cellar.wp", false)
end

function OnMovieFinished(video)
    print("[Library] the film " .. video .. " is over")
    if clockJustWound then
        clockJustWound = false
        DrawText("library.clockWound", "library.clockWound.ogg", 0, "")
    end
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
    -- No id: the box only slid down to make room for the line after a
    -- question; no line ended.
    if id == "" then
        return
    end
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

-- The cellar door opens only while the key is the object in hand; that key
-- stays in the lock. A spare one may still be in the bag.
function openCellar()
    if not Selected("key") then
        print("[Library] the door is locked")
        DrawText("library.doorLocked", "library.doorLocked.ogg", 0, "")
        return
    end
    RemoveFromBag()
    cellarOpen = true
    RemoveObject("door")
    SetMarker("door", -1)
    PutObject("stairs")
    SetMarker("stairs", 0)
    print("[Library] the door opens, keys left " .. ObjectCount("key"))
end

-- The cellar stairs in the dark: the heroine misses a step and falls,
-- and the first time finds a bandage at the bottom. With the lit lamp
-- carried the dark is no excuse: her line blames the rotten steps.
function downToTheCellar()
    print("[Library] a fall on the cellar stairs")
    AddHiptPoints(-6)
    local lit = ObjectCount("litLamp") > 0
    if not bandageFound then
        bandageFound = true
        AddToFirstAidKit("bandage")
        if lit then
            DrawText("library.stairsFallLit", "library.stairsFallLit.ogg", 0, "")
        else
            DrawText("library.stairsFall", "library.stairsFall.ogg", 0, "")
        end
    elseif lit then
        DrawText("library.stairsFallAgainLit", "library.stairsFallAgainLit.ogg", 0, "")
    else
        DrawText("library.stairsFallAgain", "library.stairsFallAgain.ogg", 0, "")
    end
end

-- The column's outcomes: solved or skipped, it opens for good, which a
-- line says, the puzzle's screen gone; left, its pins stay as they are for
-- the next visit.
function PuzzleColonneWin()
    puzzlePoints("PuzzleColonne")
    print("[Library] the column opens, tries " .. NbPuzzleTries("PuzzleColonne"))
    columnOpen = true
    columnSolved = true
    SetMarker("column", -1)
    DrawText("library.columnOpen", "library.columnOpen.ogg", 0, "")
end

function PuzzleColonneSkip()
    print("[Library] the column is skipped")
    columnSkipped = true
    columnOpen = true
    SetMarker("column", -1)
    DrawText("library.columnOpen", "library.columnOpen.ogg", 0, "")
end

function PuzzleColonneExit()
    print("[Library] the column is left as it is")
end

-- A countdown that a saved game brought back ran out.
function PuzzleTimerEnd()
    print("[Library] the time is up")
    timeUp = (timeUp or 0) + 1
end
