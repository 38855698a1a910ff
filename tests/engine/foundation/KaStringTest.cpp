/*
 * Fixes the behaviour of a string that sits on a reference-counted byte buffer: copies share the
 * buffer, and a change first gives the changed string a buffer of its own. The tests look at three
 * separate things, the C text up to the first NUL, the stored length and the byte count of the
 * buffer, because these can differ. A string without a buffer is a state of its own beside the
 * empty text. Several tests pass a string, or a pointer into it, back to its own methods, so
 * sources must stay readable until the result is built.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/KaStream.h"
#include "foundation/KaString.h"

namespace {

// Byte count of the buffer under a string (not its text length).
unsigned bufferBytes(const KaString& s)
{
    // The cast selects the size() of the base class, as the string's own gives the text length. It
    // casts to a reference, so no further holder of the buffer is created.
    return static_cast<const KaBytesArray&>(s).size();
}

// Counts the string objects that share the buffer, including this one; 1 means it is private.
unsigned holders(const KaString& s)
{
    return static_cast<const KaBytesArray&>(s).referenceCount();
}

// Goes through the C text, so a piece is compared up to its first NUL and not by its stored
// length.
std::vector<std::string> texts(const KaArray<KaString>& pieces)
{
    std::vector<std::string> out;
    for (unsigned i = 0; i < pieces.size(); ++i)
        out.push_back(pieces[i].c_str());
    return out;
}

} // namespace

// ---------------------------------------------------------------- construction

TEST(KaString, DefaultAndClearedHaveNoBuffer)
{
    KaString def;
    EXPECT_EQ(def.length(), 0u);
    EXPECT_EQ(def.size(), 0u);
    EXPECT_EQ(bufferBytes(def), 0u);
    EXPECT_STREQ(def.c_str(), "");
    EXPECT_TRUE(def.isEmpty());

    KaString s("text");
    // Clearing gives the buffer up altogether. A string made from "" keeps one byte for the
    // terminator instead, which the next test shows.
    s.clear();
    EXPECT_EQ(s.length(), 0u);
    EXPECT_EQ(bufferBytes(s), 0u);
    EXPECT_STREQ(s.c_str(), "");
}

TEST(KaString, ConstructionFromText)
{
    struct Case {
        KaString s;
        const char* text;
        unsigned length;
        unsigned bytes;
    };
    // The byte count is the length plus one for the terminator: "xyz" limited to 2 gives 3 bytes.
    // With an explicit count the bytes are taken as they are, so "a\0b" has length 3 although its
    // C text is just "a".
    const Case cases[] = {
        {KaString(static_cast<const char*>(nullptr)), "", 0, 1},
        {KaString(""), "", 0, 1},
        {KaString("abc"), "abc", 3, 4},
        {KaString("a\0b", 3), "a", 3, 4},  // an embedded NUL keeps the full count
        {KaString("xyz", 2), "xy", 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(c.s.c_str(), c.text);
        EXPECT_EQ(c.s.length(), c.length);
        EXPECT_EQ(bufferBytes(c.s), c.bytes);
        // The terminator stands behind the full length, even if the text holds an earlier NUL.
        EXPECT_EQ(c.s.c_str()[c.length], '\0');
    }
}

// Null data cannot be copied from: whatever the count, the empty text.
TEST(KaString, NullDataGivesTheEmptyText)
{
    // The count of 5 must be dropped together with the null pointer; keeping it would claim a
    // length for bytes that do not exist.
    const KaString made(static_cast<const char*>(nullptr), 5);
    EXPECT_STREQ(made.c_str(), "");
    EXPECT_EQ(made.length(), 0u);
    EXPECT_EQ(bufferBytes(made), 1u);

    KaString set("old");
    set.setData(nullptr, 3);
    EXPECT_STREQ(set.c_str(), "");
    EXPECT_EQ(set.length(), 0u);
}

TEST(KaString, ConstructionFromInt)
{
    // INT_MIN is the case to watch: its positive counterpart does not fit an int, so converting by
    // negating first would overflow.
    const struct {
        int value;
        const char* text;
    } cases[] = {{0, "0"}, {-42, "-42"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
    for (const auto& c : cases) {
        KaString s(c.value);
        EXPECT_STREQ(s.c_str(), c.text);
        EXPECT_EQ(s.length(), strlen(c.text));
    }
}

TEST(KaString, DestroyedThroughObjectBase)
{
    KaObject* object = new KaString("owned text");
    // Deleting through the base pointer needs a virtual destructor, or the buffer of the string
    // would not be released properly.
    delete object;  // the sanitizer reports a leak or a bad delete
    SUCCEED();
}

// ---------------------------------------------------------------- sharing

TEST(KaString, CopyAndAssignmentShareTheBuffer)
{
    KaString a("shared");
    KaString b(a);
    // Equal pointers prove that no bytes were copied; both strings look at the same block.
    EXPECT_EQ(b.c_str(), a.c_str());
    EXPECT_EQ(holders(a), 2u);

    KaString c;
    c = a;
    EXPECT_EQ(c.c_str(), a.c_str());
    EXPECT_EQ(c.length(), 6u);
    EXPECT_EQ(holders(a), 3u);

    const KaString& alias = c;
    // The count has to stay at 3. Releasing the old buffer without regard to the source could free
    // it or leave the count wrong.
    c = alias;  // self-assignment changes nothing
    EXPECT_EQ(holders(a), 3u);
    EXPECT_STREQ(c.c_str(), "shared");
}

// Every change makes the buffer private: the other holder keeps its text.
TEST(KaString, EveryChangeCopiesOnWrite)
{
    // Each row runs one changing call on a copy of "Abc". The element row counts as a change
    // because a non-const index returns something that can be written through, so the buffer has
    // to be private before it is handed out.
    const struct {
        const char* name;
        std::function<void(KaString&)> change;
        const char* expected;
    } cases[] = {
        {"append char", [](KaString& s) { s.append('!'); }, "Abc!"},
        {"append text", [](KaString& s) { s.append("de"); }, "Abcde"},
        {"append string", [](KaString& s) { s.append(KaString("de")); }, "Abcde"},
        {"setData", [](KaString& s) { s.setData("xy", 2); }, "xy"},
        {"assign text", [](KaString& s) { s = "xy"; }, "xy"},
        {"upper", [](KaString& s) { s.toUpperCase(); }, "ABC"},
        {"lower", [](KaString& s) { s.toLowerCase(); }, "abc"},
        {"element", [](KaString& s) { s[1] = 'B'; }, "ABc"},
        {"format", [](KaString& s) { s.format("%d", 7); }, "7"},
        {"replace", [](KaString& s) { s.replace("b", "x"); }, "Axc"},
        {"clear", [](KaString& s) { s.clear(); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KaString original("Abc");
        KaString copy(original);
        c.change(copy);
        EXPECT_STREQ(copy.c_str(), c.expected);
        EXPECT_STREQ(original.c_str(), "Abc");
        EXPECT_EQ(original.length(), 3u);
        // The count is back to 1, so the copy really left the shared buffer. In the clear row this
        // means giving up its share without emptying the block.
        EXPECT_EQ(holders(original), 1u);
    }
}

TEST(KaString, ReadingDoesNotCopy)
{
    KaString a("abc");
    // Being const matters: it selects the reading form of the index operator, while the other form
    // would detach b and lower the count checked below.
    const KaString b(a);
    EXPECT_EQ(b[1], 'b');
    EXPECT_STREQ(b.lowerCased().c_str(), "abc");
    EXPECT_TRUE(b.find("c"));
    EXPECT_EQ(holders(a), 2u);
}

// ---------------------------------------------------------------- byte access

TEST(KaString, ByteAccess)
{
    KaString s("abc");
    // Gives access to the const index operator on the same object, so both forms are checked with
    // the same indexes. Index 3 is the terminator; 4 and 1000 lie outside the 4-byte buffer and
    // still yield NUL.
    const KaString& cs = s;
    const struct {
        unsigned index;
        char byte;
    } cases[] = {{0, 'a'}, {2, 'c'}, {3, '\0'}, {4, '\0'}, {1000, '\0'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(cs[c.index], c.byte);
        EXPECT_EQ(s[c.index], c.byte);
    }
    s[1] = 'B';
    EXPECT_STREQ(s.c_str(), "aBc");
}

// A string without buffer has no byte: reading gives NUL instead of touching
// memory it does not own, and a write goes nowhere.
TEST(KaString, ByteAccessWithoutBuffer)
{
    KaString none;
    const KaString& constNone = none;
    EXPECT_EQ(constNone[0], '\0');
    EXPECT_EQ(none[0], '\0');
    // The returned reference has to point to some writable byte, yet the 'x' must not come back on
    // the next access, nor may a buffer be created for it.
    none[0] = 'x';
    EXPECT_EQ(none[0], '\0');
    EXPECT_STREQ(none.c_str(), "");
    EXPECT_EQ(none.length(), 0u);
    EXPECT_EQ(bufferBytes(none), 0u);

    KaString cleared("abc");
    cleared.clear();
    EXPECT_EQ(cleared[0], '\0');
}

// ---------------------------------------------------------------- append

TEST(KaString, AppendBuildsTerminatedText)
{
    KaString s;
    s.append('x');
    EXPECT_STREQ(s.c_str(), "x");
    EXPECT_EQ(s.length(), 1u);

    KaString t;
    t.append("abc");
    EXPECT_STREQ(t.c_str(), "abc");
    // Null and the empty text are both accepted and leave text and length as they were.
    t.append(static_cast<const char*>(nullptr));
    t.append("");
    EXPECT_STREQ(t.c_str(), "abc");
    EXPECT_EQ(t.length(), 3u);

    KaString u;
    u.append(KaString("ab"));
    EXPECT_STREQ(u.c_str(), "ab");
    EXPECT_EQ(u.length(), 2u);
    // Two characters and a single terminator: appending to a string without buffer brings in no
    // extra byte.
    EXPECT_EQ(bufferBytes(u), 3u);
    u.append(KaString());  // nothing to append
    EXPECT_EQ(bufferBytes(u), 3u);
}

TEST(KaString, ConcatenationKeepsTheOtherTerminator)
{
    const KaString joined = KaString("ab") + KaString("cd");
    EXPECT_STREQ(joined.c_str(), "abcd");
    EXPECT_EQ(joined.length(), 4u);
    // The byte count is the sum of both buffers, 3 + 3 = 6, while text and terminator need just 5.
    // The length of 4 can therefore not be derived as the byte count less one.
    EXPECT_EQ(bufferBytes(joined), 6u);

    const KaString mixed = KaString("ab") + "cd" + "ef";
    EXPECT_STREQ(mixed.c_str(), "abcdef");
    EXPECT_EQ(mixed.length(), 6u);
    EXPECT_TRUE(mixed == "abcdef");
}

// Sources inside the string's own buffer stay valid while it grows.
TEST(KaString, AppendAndSetFromOwnBuffer)
{
    KaString a("abc");
    // The source is the buffer that has to grow. Its bytes must be copied before the old block is
    // released, and the source length of 3 must be fixed before the target gets longer.
    a.append(a);
    EXPECT_STREQ(a.c_str(), "abcabc");
    EXPECT_EQ(a.length(), 6u);

    KaString b("abc");
    b.append(b.c_str());
    EXPECT_STREQ(b.c_str(), "abcabc");

    KaString c("hello");
    // Source and target overlap: "ell" starts one byte behind the place it moves to, so the copy
    // must tolerate overlap.
    c.setData(c.c_str() + 1, 3);
    EXPECT_STREQ(c.c_str(), "ell");
    EXPECT_EQ(c.length(), 3u);

    KaString d("abc");
    KaString shared(d);
    // Both names refer to one buffer at this point. The append has to detach d and still read the
    // text from the block that the other string keeps.
    d.append(shared);
    EXPECT_STREQ(d.c_str(), "abcabc");
    EXPECT_STREQ(shared.c_str(), "abc");
}

TEST(KaString, SetDataFromByteArrayTakesEveryByte)
{
    KaString s;
    s.setData(KaString("ab"));  // the terminator is one of the bytes
    EXPECT_STREQ(s.c_str(), "ab");
    // The byte array has 3 bytes with its terminator, and this form counts them all, so the length
    // is 3 although the C text has 2 characters.
    EXPECT_EQ(s.length(), 3u);

    KaString self("xy");
    self.setData(self);
    EXPECT_STREQ(self.c_str(), "xy");
    EXPECT_EQ(self.length(), 3u);
}

// A private buffer is reused while the new text fits; growing allocates
// exactly the bytes needed.
TEST(KaString, SetDataReusesTheBuffer)
{
    KaString s("abcdefgh");
    // A reference and not a copy, because a second holder would make the buffer shared and the
    // write below could no longer reuse it.
    const KaBytesArray& bytes = s;
    const char* block = s.c_str();
    ASSERT_EQ(bytes.capacity(), 9u);
    s.setData("xy", 2);
    // The same address as before shows that no new block was allocated: 3 bytes fit into the 9
    // that are there.
    EXPECT_EQ(s.c_str(), block);
    EXPECT_EQ(bytes.capacity(), 9u);
    EXPECT_EQ(bufferBytes(s), 3u);
    s = "0123456789";
    // Ten characters and the terminator need 11 bytes, more than the 9 available, so a new block
    // of just that size takes over.
    EXPECT_EQ(bytes.capacity(), 11u);
    EXPECT_STREQ(s.c_str(), "0123456789");
}

// ---------------------------------------------------------------- format

TEST(KaString, Format)
{
    KaString s;
    s.format("%s=%d (%.2f)", "x", -3, 1.5);
    EXPECT_STREQ(s.c_str(), "x=-3 (1.50)");
    EXPECT_EQ(s.length(), 11u);
}

TEST(KaString, FormatHasNoLengthLimit)
{
    // The two brackets add 2 to the length, so 0 gives 2 and 100000 gives 100002. The result has
    // to be measured rather than cut at some fixed size.
    for (size_t n : {size_t(0), size_t(1023), size_t(1024), size_t(1025), size_t(5000), size_t(100000)}) {
        SCOPED_TRACE(n);
        const std::string text(n, 'q');
        KaString s("previous");
        s.format("<%s>", text.c_str());
        EXPECT_EQ(s.length(), n + 2);
        EXPECT_EQ(std::string(s.c_str()), "<" + text + ">");
    }
}

TEST(KaString, FormatMayReadItsOwnText)
{
    KaString s("base");
    // The arguments point into the buffer that is about to be replaced, so the result must be
    // complete before the old text is overwritten or released.
    s.format("%s/%s/%s", s.c_str(), s.c_str(), "end");
    EXPECT_STREQ(s.c_str(), "base/base/end");

    std::string big(3000, 'z');
    // The same with a long text: the result of 3001 characters no longer fits the block that is
    // being read.
    KaString t(big.c_str());
    t.format("%s!", t.c_str());
    EXPECT_EQ(std::string(t.c_str()), big + "!");
}

// ---------------------------------------------------------------- comparison

TEST(KaString, Comparisons)
{
    // The byte 0xe9 is 233 when unsigned and comes after 'z', which is 122. As a signed char it
    // would be -23 and sort before it.
    const struct {
        const char* a;
        const char* b;
        int order;  // sign of strcmp(a, b)
    } cases[] = {
        {"", "", 0}, {"a", "a", 0}, {"a", "b", -1}, {"b", "a", 1}, {"ab", "a", 1},
        {"A", "a", -1}, {"\xe9", "z", 1},  // bytes compare unsigned
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const KaString a(c.a), b(c.b);
        EXPECT_EQ(a == b, c.order == 0);
        EXPECT_EQ(a != b, c.order != 0);
        EXPECT_EQ(a == c.b, c.order == 0);
        EXPECT_EQ(a != c.b, c.order != 0);
        EXPECT_EQ(a.equals(c.b), c.order == 0);
        EXPECT_EQ(c.a == b, c.order == 0);
        EXPECT_EQ(c.a != b, c.order != 0);
        EXPECT_EQ(a < b, c.order < 0);
        EXPECT_EQ(b < a, c.order > 0);
    }
}

// Equality looks at the texts only; inequality is always its negation.
TEST(KaString, InequalityIsTheNegationOfEquality)
{
    const KaString one("a", 1);
    // Here the length is 2 because the NUL is counted, while the C text is still "a". Comparing
    // lengths first would wrongly make the two differ.
    const KaString two("a\0", 2);
    EXPECT_TRUE(one == two);
    EXPECT_FALSE(one != two);
    EXPECT_FALSE(two != one);
}

TEST(KaString, NullTextComparesAsEmpty)
{
    const char* none = nullptr;
    // Null is treated like the empty text, so a string without a buffer equals it and "x" does
    // not.
    EXPECT_TRUE(KaString() == none);
    EXPECT_TRUE(KaString("x") != none);
}

TEST(KaString, CompareLimitsTheBytes)
{
    const KaString s("abcdef");
    EXPECT_EQ(s.compare("abcxyz", 3), 0);
    EXPECT_NE(s.compare("abcxyz", 4), 0);
    // The sign is that of the argument compared with this string, the reverse of what strcmp(s,
    // other) would give: "b" comes after "abcdef", so the result is positive.
    EXPECT_GT(s.compare("b", 1), 0);  // the other's text comes first
    // With a limit of 0 no byte is looked at, and so the texts count as equal.
    EXPECT_EQ(s.compare("zzz", 0), 0);
}

// ---------------------------------------------------------------- search

TEST(KaString, Find)
{
    const struct {
        const char* text;
        const char* what;
        unsigned start;
        bool found;
        unsigned position;
    } cases[] = {
        {"abcabc", "bc", 0, true, 1},
        {"abcabc", "bc", 2, true, 4},  // counted from the beginning
        {"abcabc", "bc", 5, false, 99},
        {"abcabc", "x", 0, false, 99},
        {"abc", "", 3, false, 99},  // start at the length: nothing, even for ""
        {"abc", "", 1, true, 1},
        {"", "a", 0, false, 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.what);
        // Reset for each row: a failed search must leave the caller's variable alone, which is why
        // the rows without a match expect 99.
        unsigned position = 99;
        EXPECT_EQ(KaString(c.text).find(c.what, c.start, &position), c.found);
        EXPECT_EQ(position, c.position);
        // The position is optional; a null pointer asks just for the yes or no.
        EXPECT_EQ(KaString(c.text).find(c.what, c.start, nullptr), c.found);
    }
    unsigned position = 99;
    EXPECT_TRUE(KaString("xyz").find("z", &position));
    EXPECT_EQ(position, 2u);
    // The form without a start finds the empty text even in a string that has no buffer.
    EXPECT_TRUE(KaString().find(""));
    EXPECT_FALSE(KaString("xyz").find("q"));
}

TEST(KaString, BeginsAndEndsWith)
{
    // When the other text is longer, the length must be tested first. For "abc" and "xabc" the
    // start of the ending would be 3 - 4, which wraps around in unsigned arithmetic.
    const struct {
        const char* text;
        const char* other;
        bool begins;
        bool ends;
    } cases[] = {
        {"abcdef", "abc", true, false},
        {"abcdef", "def", false, true},
        {"abc", "abcdef", false, false},  // a longer text is never a beginning
        {"abc", "xabc", false, false},
        {"abc", "abc", true, true},
        {"abc", "", true, true},
        {"", "", true, true},
        {"", "a", false, false},
        {"abc", "abd", false, false},
        {"abc", "ABC", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.other);
        EXPECT_EQ(KaString(c.text).beginsWith(c.other), c.begins);
        EXPECT_EQ(KaString(c.text).endsWith(c.other), c.ends);
    }
    EXPECT_TRUE(KaString().beginsWith(KaString()));
    EXPECT_TRUE(KaString().endsWith(KaString()));
}

// ---------------------------------------------------------------- replace

TEST(KaString, Replace)
{
    // The count limits the replacements, and 0 or a negative number lifts the limit. In the first
    // row the search resumes at the replaced place: "a////b" turns into "a///b", then "a//b", then
    // "a/b". Where the replacement contains the searched text this would not end, so the search
    // continues behind it. The result tells whether something was replaced.
    const struct {
        const char* text;
        const char* what;
        const char* with;
        int count;
        bool result;
        const char* expected;
    } cases[] = {
        {"a////b", "//", "/", -1, true, "a/b"},  // a rescan folds the whole run
        {"x.x.x", ".", "-", 1, true, "x-x.x"},
        {"x.x.x", ".", "-", 2, true, "x-x-x"},
        {"x.x.x", ".", "-", 0, true, "x-x-x"},  // 0: no limit
        {"x.x.x", ".", "-", -1, true, "x-x-x"},
        {"a*b**", "*", "", -1, true, "ab"},
        {"abc", "x", "y", -1, false, "abc"},
        {"", "x", "y", -1, false, ""},
        {"abc", "", "y", -1, false, "abc"},  // empty search text: nothing to do
        {"head.wp.wp", ".wp", "", 9999, true, "head"},
        {"ab", "ab", "xaby", -1, true, "xaby"},
        // the replacement holds the searched text: the search goes on behind it
        {"a.b.c", ".", "..", -1, true, "a..b..c"},
        {"aaa", "a", "aa", -1, true, "aaaaaa"},
        {"/x/", "/", "//", -1, true, "//x//"},
        {"$(N) of $(N)", "$(N)", "[$(N)]", 1, true, "[$(N)] of $(N)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " : " + c.what + " -> " + c.with);
        KaString s(c.text);
        EXPECT_EQ(s.replace(c.what, c.with, c.count), c.result);
        EXPECT_STREQ(s.c_str(), c.expected);
        EXPECT_EQ(s.length(), strlen(c.expected));
    }
}

TEST(KaString, ReplaceWithItself)
{
    KaString s("abc");
    // The searched text changes with the string it belongs to, so it has to be secured before the
    // first replacement.
    EXPECT_TRUE(s.replace(s, "x"));
    EXPECT_STREQ(s.c_str(), "x");

    KaString t("ab");
    // The inserted text must be the "ab" from before the call: 'a' stays and 'b' becomes "ab",
    // which gives "aab".
    EXPECT_TRUE(t.replace("b", t));
    EXPECT_STREQ(t.c_str(), "aab");

    KaString u("ab");
    const KaString sharer(u);  // another handle on the same buffer
    EXPECT_TRUE(u.replace(sharer, "c"));
    EXPECT_STREQ(u.c_str(), "c");
    // The other handle on the buffer keeps its text, so the replacement has to work on a private
    // copy.
    EXPECT_STREQ(sharer.c_str(), "ab");
}

// ---------------------------------------------------------------- split

TEST(KaString, Split)
{
    using V = std::vector<std::string>;
    // Pieces are cut at the separator and not trimmed, so the blanks around "-->" stay with their
    // neighbours. A separator at either end yields an empty piece on that side.
    const struct {
        const char* text;
        const char* separator;
        V pieces;
    } cases[] = {
        {"a+b+c", "+", V{"a", "b", "c"}},
        {"++", "+", V{"", "", ""}},  // n separators give n + 1 pieces
        {"abc", ",", V{"abc"}},
        {"", ",", V{""}},
        {"a:", ":", V{"a", ""}},
        {":a", ":", V{"", "a"}},
        {"00:01 --> 00:02", "-->", V{"00:01 ", " 00:02"}},
        {"a+b", "", V{"a+b"}},  // empty separator: one piece
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.separator);
        EXPECT_EQ(texts(KaString(c.text).split(c.separator)), c.pieces);
    }
}

TEST(KaString, SplitOfStringWithoutBufferIsEmpty)
{
    // Without a buffer there is no piece at all, whereas the text "" gives one empty piece.
    // Callers must therefore check the size before they use the first piece.
    EXPECT_EQ(KaString().split(",").size(), 0u);
    KaString cleared("a,b");
    cleared.clear();
    EXPECT_EQ(cleared.split(",").size(), 0u);
}

// ---------------------------------------------------------------- pieces

TEST(KaString, Substr)
{
    // The count is clipped to what is left behind the position. Adding first would go wrong: 2 +
    // UINT_MAX is 1 in 32 bits, so the count has to be compared with the remaining 3 characters
    // instead.
    const struct {
        unsigned position;
        unsigned count;
        const char* expected;
    } cases[] = {
        {0, 3, "hel"}, {1, 3, "ell"}, {2, 100, "llo"}, {0, 0, ""}, {5, 1, ""},
        {2, UINT_MAX, "llo"},  // no wrap-around of position + count
        {9, 2, ""},            // a position beyond the text gives the empty text
    };
    const KaString s("hello");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const KaString piece = s.substr(c.position, c.count);
        EXPECT_STREQ(piece.c_str(), c.expected);
        EXPECT_EQ(piece.length(), strlen(c.expected));
    }
    EXPECT_STREQ(KaString().substr(0, 4).c_str(), "");
}

TEST(KaString, Slice)
{
    // Both ends are included, so 1 to 3 gives three characters and 0 to 0 gives one. An end beyond
    // the text is clipped. With 3 and 1 the length would be negative and wrap around, so this case
    // must yield the empty text.
    const struct {
        unsigned first;
        unsigned last;
        const char* expected;
    } cases[] = {
        {1, 3, "ell"}, {0, 0, "h"}, {1, 100, "ello"}, {4, 4, "o"}, {5, 9, ""}, {10, 12, ""}, {3, 1, ""},
    };
    const KaString s("hello");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const KaString piece = s.slice(c.first, c.last);
        EXPECT_STREQ(piece.c_str(), c.expected);
        EXPECT_EQ(piece.length(), strlen(c.expected));
    }
    EXPECT_STREQ(KaString().slice(0, 3).c_str(), "");
    EXPECT_STREQ(s.c_str(), "hello");
}

// ---------------------------------------------------------------- case

TEST(KaString, CaseTouchesAsciiLettersOnly)
{
    // The characters '@', '[', '`' and '{' sit directly beside the two letter ranges in ASCII and
    // would change if a bound were off by one. Bytes above 127 stay as they are, while the 't'
    // between them is converted.
    const struct {
        const char* text;
        const char* upper;
        const char* lower;
    } cases[] = {
        {"abcXYZ", "ABCXYZ", "abcxyz"},
        {"a1-_@[`{z", "A1-_@[`{Z", "a1-_@[`{z"},
        {"\xe9t\xc9", "\xe9T\xc9", "\xe9t\xc9"},  // Latin-1 letters stay
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const KaString s(c.text);
        EXPECT_STREQ(s.upperCased().c_str(), c.upper);
        EXPECT_STREQ(s.lowerCased().c_str(), c.lower);
        EXPECT_STREQ(s.c_str(), c.text);  // the new-string forms leave it alone
        KaString up(c.text);
        up.toUpperCase();
        EXPECT_STREQ(up.c_str(), c.upper);
        KaString low(c.text);
        low.toLowerCase();
        EXPECT_STREQ(low.c_str(), c.lower);
    }
    KaString none;
    none.toUpperCase();
    // A string without a buffer must not be given one just because it is converted.
    EXPECT_EQ(bufferBytes(none), 0u);
}

// ---------------------------------------------------------------- scan

TEST(KaString, Scanf)
{
    int a = 0, b = 0;
    // Room for the 7 characters that %7s allows and the terminator; the two numbers have to be
    // changed together.
    char word[8] = {};
    EXPECT_EQ(KaString("12:-7 abc").scanf("%d:%d %7s", &a, &b, word), 3);
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, -7);
    EXPECT_STREQ(word, "abc");

    int c = 5;
    // The result is the number of converted fields. With no match it is 0 and the variable keeps
    // its 5, so callers must check the result first.
    EXPECT_EQ(KaString("x").scanf("%d", &c), 0);
    EXPECT_EQ(c, 5);
}

// ---------------------------------------------------------------- streams

TEST(KaString, DeserializeCountAndBytes)
{
    KaStream stream;
    // The layout is a count of four bytes followed by the characters. No terminator is stored; the
    // reader adds it, which makes the buffer 4 bytes for 3 characters.
    stream.writeUInt32(3);
    stream.write("abc", 3);
    stream.seek(0);
    KaString s("old text");
    EXPECT_TRUE(s.deserialize(stream));
    EXPECT_STREQ(s.c_str(), "abc");
    EXPECT_EQ(s.length(), 3u);
    EXPECT_EQ(bufferBytes(s), 4u);
    EXPECT_TRUE(stream.isEnd());
}

// In text mode the count is decimal text, with no separator before the bytes.
TEST(KaString, DeserializeTextModeCount)
{
    // The digits end at the first byte that is not one, so "10helloworld" reads the count 10 and
    // then ten letters. The price is that a text starting with a digit could not be told from the
    // count.
    const struct {
        const char* input;
        bool ok;
        const char* text;
        int next;  // the byte left for the next reader, -1 at the end
    } cases[] = {
        {"3abcd", true, "abc", 'd'},
        {"10helloworld", true, "helloworld", -1},
        {"0abc", false, "keep", 'a'},  // a count of 0 leaves the string
        {"abc", false, "keep", 'a'},   // no digit: nothing consumed
        {"9abc", false, "keep", 'a'},  // more than the stream holds
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        KaStream stream;
        stream.write(c.input, unsigned(strlen(c.input)));
        stream.seek(0);
        stream.setTextMode(true);
        KaString s("keep");
        EXPECT_EQ(s.deserialize(stream), c.ok);
        EXPECT_STREQ(s.c_str(), c.text);
        EXPECT_EQ(s.length(), strlen(c.text));
        unsigned char next = 0;
        // A refused count is not put back: after "9abc" the digit is gone and 'a' comes next. Only
        // where no digit was found does the stream stand at its start.
        EXPECT_EQ(stream.read(&next, 1) == 1 ? int(next) : -1, c.next);
    }
}

TEST(KaString, DeserializeRejectsBadCounts)
{
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"zero count", {0, 0, 0, 0, 'x'}},
        {"short count", {3, 0}},
        {"count beyond the data", {0xff, 0xff, 0xff, 0xff, 'a', 'b'}},
        {"empty stream", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KaStream stream;
        // An empty vector may return a null data pointer, so the write is skipped; the seek to 0
        // is valid on an empty stream too.
        if (!c.bytes.empty())
            stream.write(c.bytes.data(), unsigned(c.bytes.size()));
        stream.seek(0);
        KaString s("keep");
        // A count of 0 is refused like the broken ones, so a false result does not by itself mean
        // damaged data.
        EXPECT_FALSE(s.deserialize(stream));
        EXPECT_STREQ(s.c_str(), "keep");
        EXPECT_EQ(s.length(), 4u);
    }
}

TEST(KaString, SerializeRoundTrip)
{
    const KaString original("name\0with nul", 13);
    KaStream stream;
    // Four bytes for the count and 13 for the text: 4 letters, the NUL and 8 more characters. The
    // length decides how much is written, not the first NUL.
    EXPECT_EQ(original.serialize(stream), 4u + 13u);
    stream.seek(0);
    KaString back;
    EXPECT_TRUE(back.deserialize(stream));
    EXPECT_EQ(back.length(), 13u);
    // Compares 14 bytes, one more than the length, to include the terminator that reading has to
    // add.
    EXPECT_EQ(memcmp(back.c_str(), "name\0with nul", 14), 0);
}

// ---------------------------------------------------------------- containers

TEST(KaString, ArrayFindComparesTexts)
{
    KaArray<KaString> names;
    names.pushBack("first");
    // Stored with length 7 because the NUL is counted. The search for "second" with length 6 still
    // has to match, since equality goes by the text and not by the length.
    names.pushBack(KaString("second\0", 7));
    unsigned index = 99;
    EXPECT_TRUE(names.find("second", &index));
    EXPECT_EQ(index, 1u);
    EXPECT_FALSE(names.find("third", &index));
}
