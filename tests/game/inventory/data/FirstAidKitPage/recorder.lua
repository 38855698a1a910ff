-- Hands the kit's callbacks to the test (note); a medicine dropped on the
-- avatar can take itself out of the kit from inside its own release
-- (removeFromKit is the test's).
function OnObjectDroppedOnAvatar(id)
    note("OnObjectDroppedOnAvatar " .. id)
    if removeOnAvatar then
        removeFromKit(id)
    end
end
