-- The third warp, reached from inside the room's arrival.
Note("run " .. warpName)

function OnWarpEnter()
    Note("enter " .. warpName)
end
