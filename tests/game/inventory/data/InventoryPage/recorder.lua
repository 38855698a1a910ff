-- Hands every callback of the inventory page to the test (note), with its
-- arguments separated by blanks.
local function recorder(name)
    return function(...)
        local line = name
        for _, v in ipairs({...}) do
            line = line .. " " .. tostring(v)
        end
        note(line)
    end
end

OnTutorialEvent = recorder("OnTutorialEvent")
OnInventoryClosed = recorder("OnInventoryClosed")
OnCombinationFinished = recorder("OnCombinationFinished")

-- A dropped object takes itself out of the bag from inside its own
-- release (removeFromBag is the test's).
function OnObjectDroppedOnAvatar(id)
    note("OnObjectDroppedOnAvatar " .. id)
    if removeOnAvatar then
        removeFromBag(id)
    end
end
