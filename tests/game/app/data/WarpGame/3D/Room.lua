-- The second warp: what a script finds when its body runs, and the drip
-- played again.
local callbacks = {"OnWarpEnter", "OnWarpLeave", "OnWarpObjectHit", "OnMovieFinished", "OnAnimationFinished",
                   "OnDialogFinished", "OnDocumentClosed", "OnPuzzleWon", "OnLookAtFinished"}
local kept = {}
for _, name in ipairs(callbacks) do
    if _G[name] ~= nil then
        kept[#kept + 1] = name
    end
end
Note("run " .. warpName .. " saved=" .. tostring(HasSave()) .. " markers=" .. MarkerCount() .. " lamp=" ..
     MarkerType("lamp") .. " callbacks=" .. table.concat(kept, ","))

function OnWarpEnter()
    Note("enter " .. warpName .. " sounds=" .. SoundCount())
    PlaySound("Sounds/drip.wav", -1)
    if goDown then
        goDown = nil
        ChangeWarp("3D/Cellar.wp", true, false)
    end
end

function OnWarpLeave()
    Note("leave " .. warpName)
end
