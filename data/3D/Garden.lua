-- The garden, behind the hall: a tree in front and the door back into the
-- hall. A bird sings a moment after the player steps out. Each callback
-- tells the log what the player does before it acts.
gardenVisits = (gardenVisits or 0) + 1

function OnWarpEnter()
    print("[Garden] enter, visit " .. gardenVisits)
    -- A question left unanswered (a game loaded over it) asks again.
    if gardenEnding == "asked" then
        gardenEnding = nil
    end
    faceIn()
    -- Outside: the music of its own, and the house's ambience stops.
    PlayMusic("Sounds/Music/garden.ogg")
    SetMarker("Hall", 1)
    SetMarker("tree", 6)
    SetMarker("Corridor", 1)
    SetMarker("Gallery", 1)
    SetMarker("Terrace", 1)
    SetMarker("RiverBank", 1)
    Wait(1500, "bird")
end

function OnWarpLeave()
    print("[Garden] leave")
    -- Gone before the bird sings: it keeps quiet.
    StopWait("bird")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed

-- The door back to the hall ("3D\Hall"), the corridor's ("3D\Corridor"), the path down to the
-- river bank ("3D\RiverBank"), or the tree, where the demo ends once the
-- player says so: a pan round the garden that a click can skip, the closing
-- film, then the end of the game.
function OnWarpObjectHit(name)
    print("[Garden] hit " .. name)
    if name == "3D\\Hall" then
        ChangeWarp("3D/Hall.wp")
    elseif name == "3D\\Corridor" then
        ChangeWarp("3D/Corridor.wp")
    elseif name == "3D\\Gallery" then
        ChangeWarp("3D/Gallery.wp")
    elseif name == "3D\\Terrace" then
        ChangeWarp("3D/Terrace.wp")
    elseif name == "3D\\RiverBank" then
        ChangeWarp("3D/RiverBank.wp")
    elseif name == "tree" and not gardenEnding then
        -- The end of the demo is asked first: the rest of the house lies
        -- through this garden, and a player clicks the tree early.
        gardenEnding = "asked"
        print("[Garden] the tree asks")
        -- Opened as a dialog, so that the question stays up over its answers.
        InitDialog("")
        DrawText("garden.tree", "garden.tree.ogg", 0, "")
        SetQCMText("garden.tree")
    end
    putBackCarried()
end

function OnDialogFinished(id)
    if id == "garden.tree" and gardenEnding == "asked" then
        PushAnswer("answer.garden.end")
        PushAnswer("answer.garden.stay")
        HideQuitDialog()
    end
end

function OnAnswered(id)
    print("[Garden] answered " .. id)
    HideQuitDialog(false)
    HideDialog()
    if id == "answer.garden.end" then
        gardenEnding = "pan"
        print("[Garden] the last look round")
        SkipWarp(true)
        LookAt(180, 0, 3000)
    else
        gardenEnding = nil
    end
end

-- The pan ends by itself or is skipped, whichever comes first.
function gardenFilm()
    if gardenEnding == "pan" then
        gardenEnding = "film"
        PlayMovie("Movies/Garden.ogv", "Movies/Garden.ogg")
    end
end

function OnSkipWarp()
    print("[Garden] the pan is skipped")
    gardenFilm()
end

function OnLookAtFinished()
    gardenFilm()
end

function OnMovieFinished(video)
    print("[Garden] the film " .. video .. " is over")
    if video == "Movies/Garden.ogv" and gardenEnding == "film" then
        gardenEnding = nil
        FinishGame()
    end
end

-- The colour fades call these back when a test or a later row starts one.
function OnFadeToBlackFinished()
    fadeCalls = (fadeCalls or "") .. "toBlack;"
end

function OnFadeFromBlackFinished()
    fadeCalls = (fadeCalls or "") .. "fromBlack;"
end

function OnWait(name)
    if name == "bird" then
        print("[Garden] a bird sings")
        -- Older interfaces lack the game sounds: the bird is then only seen
        -- in the log.
        if PlaySound then
            PlaySound("Sounds/Garden/bird.ogg", 0)
        end
    end
end
