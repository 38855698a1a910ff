#pragma once
// The text form of the data tools' descriptions: one statement a line; '#'
// starts a comment; words are separated by blanks, and a word with blanks is
// written in double quotes. A line that starts with a blank is indented: the
// tools that care take it as part of the statement above.
#include <string>
#include <vector>

namespace katools {

struct DescriptionLine
{
    // From 1.
    int number = 0;
    bool indented = false;
    std::vector<std::string> words;
};

// One line's words; false for an unterminated quote.
bool splitDescriptionLine(const std::string& line, std::vector<std::string>& words);

// The lines of a text that hold words, in order. False at the first quote
// that is not closed, with its line in errorLine and the reason in error.
bool splitDescription(const std::string& text, std::vector<DescriptionLine>& lines, int& errorLine,
                      std::string& error);

// A finite number, or false with "<what> is not a number: <word>".
bool parseNumber(const std::string& word, float& value, const std::string& what, std::string& error);
// A whole number from low to high, or false with the reason.
bool parseInteger(const std::string& word, long& value, long low, long high, const std::string& what,
                  std::string& error);

// For the file names a description gives: ASCII letters in lower case, and
// whether a text ends so.
std::string lowerCase(std::string text);
bool endsWith(const std::string& text, const std::string& end);

} // namespace katools
