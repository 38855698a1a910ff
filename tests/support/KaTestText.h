#pragma once
// What the tests read of the texts that text layouts show.
#include <string>

namespace katest {

// What a text layout shows of the markup: its text without the tags.
inline std::string plainText(const std::string& markup)
{
    std::string text;
    bool inTag = false;
    for (char c : markup) {
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (!inTag)
            text += c;
    }
    return text;
}

} // namespace katest
