-- The library, right of the hall: a clock on the left wall, which shows a
-- short film when clicked, and the door back to the hall. Each callback
-- tells the log what the player does before it acts.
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
end

function OnWarpLeave()
    print("[Library] leave")
end

-- The clock, or the door back to the hall ("3D\Hall").
function OnWarpObjectHit(name)
    print("[Library] hit " .. name)
    if name == "3D\\Hall" then
        ChangeWarp("3D/Hall.wp")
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

function OnMovieFinished(video)
    print("[Library] the film " .. video .. " is over")
end
