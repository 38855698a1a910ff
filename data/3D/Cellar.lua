-- The cellar, down the library's trapdoor, reached through a fade to black
-- and back. Sparks glint on a bottle that makes the head spin: the view
-- goes drunk, then swings, then the red ill fade pulses, each effect
-- starting when the one before calls back. A crate bursts when clicked, a
-- ring of glints runs round the lantern, and the barrel's smell makes the
-- heroine sick until a medicine of the kit cures her. A carved stone lies
-- by the right wall, a low iron door in its corner leads to the strong
-- room, an arch on the left leads down to the crypt and a small door in
-- that wall's corner to the oratory. Each of the four things says a line
-- as it acts, as its effect alone does not tell what happened. Each
-- callback tells the log what the player does before it acts.
cellarVisits = (cellarVisits or 0) + 1

-- Where the cellar's things are, as the particle functions take a
-- direction (they turn the other way than LookAt's convention: found by
-- projecting, not by LookAt's).
local bottleYaw, bottlePitch = 180, -16.7
local crateYaw, cratePitch = 150.24, -22.78
local lanternYaw, lanternPitch = 180, 20.81

-- Sparks on the bottle: placed at its direction, then loose, so that they
-- follow it when the view turns. They live a moment and come again.
function sparkBottle()
    if bottleEmptied then
        return
    end
    AddParticleEffectInWarp("sparks", "bottleSparks", bottleYaw, bottlePitch, 1500)
    SetParticleEffectFixed("bottleSparks", false)
    Wait(2000, "sparks")
end

function OnWarpEnter()
    print("[Cellar] enter, visit " .. cellarVisits)
    faceIn()
    -- The library's fade to black went before; the crypt's arch and the
    -- strong room's and the oratory's doors have none.
    if backFromCrypt or backFromStrongRoom or backFromOratory then
        backFromCrypt = nil
        backFromStrongRoom = nil
        backFromOratory = nil
    else
        FadeFromBlack(600)
    end
    SetMarker("Library", 1)
    SetMarker("Crypt", 1)
    SetMarker("StrongRoom", 1)
    SetMarker("Oratory", 1)
    if not cellarStone then
        PutObject("cellarStone")
        SetMarker("cellarStone", 0)
    end
    if not bottleEmptied then
        PutObject("bottle")
        SetMarker("bottle", 0)
    end
    PutObject("barrel")
    SetMarker("barrel", 0)
    if not crateBroken then
        PutObject("crate")
        SetMarker("crate", 0)
    end
    PutObject("lantern")
    SetMarker("lantern", 0)
    sparkBottle()
end

function OnWarpLeave()
    print("[Cellar] leave")
    StopWait("sparks")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed
OnDialogFinished = dialogFinished

function OnWait(name)
    if name == "sparks" then
        sparkBottle()
    end
end

function OnFadeFromBlackFinished()
    print("[Cellar] the cellar shows")
end

-- The bottle, the barrel, the crate, the lantern, the stone, the ladder back
-- up ("3D\Library"), the arch down ("3D\Crypt"), the strong room's door
-- ("3D\StrongRoom") or the oratory's ("3D\Oratory").
function OnWarpObjectHit(name)
    print("[Cellar] hit " .. name)
    if name == "3D\\Library" then
        ChangeWarp("3D/Library.wp")
    elseif name == "3D\\Crypt" then
        ChangeWarp("3D/Crypt.wp")
    elseif name == "3D\\StrongRoom" then
        ChangeWarp("3D/StrongRoom.wp")
    elseif name == "3D\\Oratory" then
        ChangeWarp("3D/Oratory.wp")
    elseif name == "cellarStone" then
        -- Into the bag; the global "cellarStone" keeps it from coming back.
        TakeObject("stone")
        SetMarker("cellarStone", -1)
        print("[Cellar] took a stone, stones held " .. ObjectCount("stone"))
    elseif name == "bottle" and not bottleEmptied then
        bottleEmptied = true
        RemoveObject("bottle")
        SetMarker("bottle", -1)
        print("[Cellar] the bottle is emptied: the head spins")
        -- A wobble that loses a twentieth of a degree each second.
        SetDrunkFactor(0.6, 20)
        DrawText("cellar.bottle", "cellar.bottle.ogg", 0, "")
    elseif name == "crate" and not crateBroken then
        crateBroken = true
        print("[Cellar] the crate bursts")
        AddParticleExplosionEffectInWarp("sparks", "crate", crateYaw, cratePitch, 120, 1200)
        RemoveObject("crate")
        SetMarker("crate", -1)
        DrawText("cellar.crate", "cellar.crate.ogg", 0, "")
    elseif name == "lantern" then
        -- A trajectory runs once: its circle is laid again each time.
        print("[Cellar] glints run round the lantern")
        AddParticleTrajectoryCircleInWarp("ring", lanternYaw, lanternPitch, 90, 2000)
        PlayParticleTrajectory("glint", "ring", 600)
        DrawText("cellar.lantern", "cellar.lantern.ogg", 0, "")
    elseif name == "barrel" then
        print("[Cellar] the barrel smells: the heroine feels sick")
        -- The sickness costs her 3 points, once until it is cured: the gauge
        -- shows it, and the kit then takes its cure (it refuses any at full
        -- health). Kept as a sickness, it spares her good health care.
        if not barrelSick then
            barrelSick = true
            AddHiptPoints(-3, true)
        end
        StartSickness()
        -- The kit's cure, where the interface can hand it over: once
        -- while the kit lacks it, not a dose more at every sniff.
        if AddToFirstAidKit then
            for _, medicine in ipairs({"aspirin", "water"}) do
                if FirstAidKitObjectCount(medicine) == 0 then
                    AddToFirstAidKit(medicine)
                end
            end
        end
        -- The sickness shows nothing of itself: the line names it and its cure.
        DrawText("cellar.barrel", "cellar.barrel.ogg", 0, "")
    end
    putBackCarried()
end

-- The drunk wobble is over: the view swings.
function OnDrunkEffectFinished()
    print("[Cellar] the wobble stops: the view swings")
    SetIllFactor(2, 3)
end

-- The swing is over: the red fade pulses over its picture.
function OnFovEffectFinished()
    print("[Cellar] the swing stops: the sight reddens")
    SetIllFadeSprite("2D/InGame/cellarIllFade.png")
    SetIllFade(2)
end

function OnIllFadeFinished()
    print("[Cellar] the head clears")
    SetIllFadeSprite()
end
