/*
 * Turns arrays of ints into separated text and splits such text back into pieces, which are kept
 * as strings. A piece becomes a number only when it is read, so a malformed one matters only once
 * a caller reaches it. The two parsers at the end build on this: pairs are split at the colons
 * first, then each piece by its own style, and frame ranges are four numbers taken from two dashed
 * pairs.
 */
#include "NumberList.h"

namespace {

// At namespace scope because piece() returns a reference, which must outlive the call.
const KaString kNoPiece;

} // namespace

KaString numberListText(const int* values, unsigned count, NumberListStyle style)
{
    const char* separator = style == NumberListStyle::Dashes ? "-" : style == NumberListStyle::Crosses ? "x" : ":";
    KaString text;
    for (unsigned i = 0; i < count; ++i) {
        // The separator goes before every number but the first, or in ColonEnded after each one: 1
        // and 2 give "1:2" or "1:2:".
        if (i > 0 && style != NumberListStyle::ColonEnded)
            text.append(separator);
        text.append(KaString().format("%d", values[i]));
        if (style == NumberListStyle::ColonEnded)
            text.append(separator);
    }
    return text;
}

NumberList::NumberList(const char* text, NumberListStyle style)
{
    if (!text || !*text)
        return;
    if (style == NumberListStyle::Crosses) {
        m_pieces = KaString(text).split("x");
        return;
    }
    if (style != NumberListStyle::Dashes) {
        m_pieces = KaString(text).split(":");
        if (style == NumberListStyle::ColonEnded && m_pieces.size() > 0 && m_pieces[m_pieces.size() - 1].isEmpty())
            m_pieces.resize(m_pieces.size() - 1);
        return;
    }
    // A dash right at a piece's start is its sign, any other one ends it.
    const char* start = text;
    for (;;) {
        // In "4--1" the first dash ends "4" and the second is stepped over here as the sign of
        // "-1". A trailing dash leaves an empty last piece.
        const char* end = start + (*start == '-' ? 1 : 0);
        while (*end && *end != '-')
            ++end;
        m_pieces.pushBack(KaString(start, unsigned(end - start)));
        if (!*end)
            return;
        start = end + 1;
    }
}

const KaString& NumberList::piece(unsigned i) const
{
    return i < m_pieces.size() ? m_pieces[i] : kNoPiece;
}

WholeNumber NumberList::read(unsigned i, int& value) const
{
    if (i >= m_pieces.size())
        return WholeNumber::Bad;
    return readWholeNumber(m_pieces[i].c_str(), value);
}

unsigned NumberList::leadingNumbers() const
{
    unsigned count = 0;
    int value = 0;
    while (count < m_pieces.size() && read(count, value) != WholeNumber::Bad)
        ++count;
    return count;
}

unsigned NumberList::scan(int* values, unsigned count) const
{
    unsigned stored = 0;
    while (stored < count && stored < m_pieces.size() && read(stored, values[stored]) != WholeNumber::Bad)
        ++stored;
    return stored;
}

unsigned scanPairs(const char* text, NumberListStyle pairStyle, int* values, unsigned count)
{
    const NumberList pairs(text, NumberListStyle::Colons);
    unsigned stored = 0;
    for (unsigned i = 0; i < pairs.size() && stored < count; ++i) {
        const NumberList pair(pairs.piece(i).c_str(), pairStyle);
        // Asks for no more than the room left, so an odd count takes just the first half of its
        // last pair.
        const unsigned read = pair.scan(values + stored, count - stored < 2 ? count - stored : 2);
        stored += read;
        // "1-2-3:4-5" stores 1 and 2, then ends here.
        if (read < 2 || pair.size() != 2)
            break;
    }
    return stored;
}

unsigned parseFrameRanges(const KaString& ranges, int32_t& speakingFirst, int32_t& speakingCount,
                          int32_t& idleFirst, int32_t& idleCount)
{
    int values[4] = {0, 0, 0, 0};
    const unsigned read = scanPairs(ranges.c_str(), NumberListStyle::Dashes, values, 4);
    speakingFirst = values[0];
    // Unsigned subtraction wraps where int could overflow. "10-24:30-42" gives 10 and 14, then 30
    // and 12.
    speakingCount = int32_t(uint32_t(values[1]) - uint32_t(values[0]));
    idleFirst = values[2];
    idleCount = int32_t(uint32_t(values[3]) - uint32_t(values[2]));
    return read;
}
