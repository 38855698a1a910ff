-- The garden, behind the hall: a tree in front and the door back into the
-- hall. A bird sings a moment after the player steps out. Each callback
-- tells the log what the player does before it acts.
gardenVisits = (gardenVisits or 0) + 1

function OnWarpEnter()
    print("[Garden] enter, visit " .. gardenVisits)
    -- Outside: the music of its own, and the house's ambience stops.
    PlayMusic("Sounds/Music/garden.ogg")
    SetMarker("Hall", 1)
    Wait(1500, "bird")
end

function OnWarpLeave()
    print("[Garden] leave")
    -- Gone before the bird sings: it keeps quiet.
    StopWait("bird")
end

-- The door back to the hall ("3D\Hall").
function OnWarpObjectHit(name)
    print("[Garden] hit " .. name)
    if name == "3D\\Hall" then
        ChangeWarp("3D/Hall.wp")
    end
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
