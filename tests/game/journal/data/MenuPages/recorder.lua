-- Records every callback of the menu bar and its pages, with its
-- arguments, in "calls" (one string each: the name, then the arguments,
-- separated by blanks). note() hands the same string to the test at once.
calls = {}

local function recorder(name)
    return function(...)
        local line = name
        for _, v in ipairs({...}) do
            line = line .. " " .. tostring(v)
        end
        calls[#calls + 1] = line
        if note then
            note(line)
        end
    end
end

OnTutorialEvent = recorder("OnTutorialEvent")
OnInventoryClosed = recorder("OnInventoryClosed")
OnDocumentOpened = recorder("OnDocumentOpened")
OnDocumentClosed = recorder("OnDocumentClosed")
OnShowedDocumentButtonValidated = recorder("OnShowedDocumentButtonValidated")
OnDiaryPageOpened = recorder("OnDiaryPageOpened")
OnDiaryPageButtonValidated = recorder("OnDiaryPageButtonValidated")
