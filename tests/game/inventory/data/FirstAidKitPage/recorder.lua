-- Hands the kit's callbacks to the test (note); a medicine dropped on the
-- avatar can take itself out of the kit from inside its own release
-- (removeFromKit, countInKit and unloadKit are the test's). The callbacks
-- of an applied recipe note how many aspirins the kit still counts.
function OnObjectDroppedOnAvatar(id)
    note("OnObjectDroppedOnAvatar " .. id)
    if removeOnAvatar then
        removeFromKit(id)
    end
end

function CheckHealth()
    note("CheckHealth " .. countInKit("aspirin"))
end

function OnFirstAidKitCombinationFinished(key)
    note("OnFirstAidKitCombinationFinished " .. key .. " " .. countInKit("aspirin"))
    if removeOnFinish then
        removeFromKit(removeOnFinish)
    end
    if unloadOnFinish then
        unloadKit()
    end
end
