-- Hands every callback of the presenter and the popup, with its
-- arguments, to note(), one string each.
local function recorder(name)
    return function(...)
        local line = name
        for _, v in ipairs({...}) do
            line = line .. " " .. tostring(v)
        end
        note(line)
    end
end

OnDialogFinished = recorder("OnDialogFinished")
OnDialogClosed = recorder("OnDialogClosed")
OnAnswered = recorder("OnAnswered")
