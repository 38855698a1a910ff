-- The first warp: a looping hum, a looping drip, a sound played once and
-- a list of steps, none of which the room plays again but the drip.
Note("run " .. warpName)
if visits == nil then
    visits = 1
end
hero = "Nora"
lit = true

function OnWarpEnter()
    Note("enter " .. warpName)
    PlaySound("Sounds/drip.wav", -1)
    PlaySound("Sounds/hum.wav", -1)
    PlaySound("Sounds/bell.wav", 0)
    AddRandomSound("steps", "Sounds/step.wav", 1)
    PlayRandomSound("steps")
end

function OnWarpLeave()
    Note("leave " .. warpName .. " saved=" .. tostring(HasSave()))
    leftHall = true
end
