/*
 * Turns description text into numbered lines of words, and words into checked numbers.
 * splitDescription cuts the text into lines and passes each to splitDescriptionLine; the parse
 * functions are for the words that result. Failures come back as false with a message, except from
 * splitDescriptionLine, whose caller supplies it.
 */
#include "katools/Description.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace katools {

namespace {

bool blank(char c)
{
    // getline removes only the line feed, so '\r' counts as blank to accept CRLF text.
    return c == ' ' || c == '\t' || c == '\r';
}

} // namespace

bool splitDescriptionLine(const std::string& line, std::vector<std::string>& words)
{
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (blank(c)) {
            ++i;
            continue;
        }
        if (c == '#')
            break;
        std::string word;
        if (c == '"') {
            const size_t end = line.find('"', i + 1);
            if (end == std::string::npos)
                return false;
            word = line.substr(i + 1, end - i - 1);
            // The next word may start right after the closing quote: "a b"c gives a b and c. An
            // empty pair of quotes gives an empty word, and a '#' between quotes is plain text.
            i = end + 1;
        } else {
            while (i < line.size() && !blank(line[i]) && line[i] != '#')
                word += line[i++];
        }
        words.push_back(word);
    }
    return true;
}

bool splitDescription(const std::string& text, std::vector<DescriptionLine>& lines, int& errorLine,
                      std::string& error)
{
    lines.clear();
    std::istringstream in(text);
    std::string line;
    DescriptionLine d;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!splitDescriptionLine(line, d.words)) {
            errorLine = number;
            error = "a quote is not closed";
            return false;
        }
        // Blank and comment lines are dropped but still counted, so numbers match the source text.
        // Past this test the line has at least one character, which line[0] needs.
        if (d.words.empty())
            continue;
        d.number = number;
        d.indented = blank(line[0]);
        lines.push_back(d);
    }
    return true;
}

bool parseNumber(const std::string& word, float& value, const std::string& what, std::string& error)
{
    errno = 0;
    char* end = nullptr;
    const float v = std::strtof(word.c_str(), &end);
    // An empty word also leaves end at a terminator, so it needs its own test. 1.5x stops at the
    // x, and inf parses but is not finite. On failure value is left unchanged.
    if (word.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(v)) {
        error = what + " is not a number: " + word;
        return false;
    }
    value = v;
    return true;
}

bool parseInteger(const std::string& word, long& value, long low, long high, const std::string& what,
                  std::string& error)
{
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (word.empty() || *end != '\0' || errno == ERANGE) {
        error = what + " is not a whole number: " + word;
        return false;
    }
    // Both bounds are allowed: for 0 to 255, 255 passes and 256 does not.
    if (v < low || v > high) {
        error = what + " " + word + " is not from " + std::to_string(low) + " to " + std::to_string(high);
        return false;
    }
    value = v;
    return true;
}

std::string lowerCase(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

bool endsWith(const std::string& text, const std::string& end)
{
    // The size test comes first because the subtraction would wrap for a text shorter than the
    // ending. Case matters, so A.WAV does not end with .wav unless lowered first.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace katools
