/*
 * Checks that a KaPath holds a text with forward slashes only and no doubled slash, whichever
 * constructor, assignment or inherited setter produced it. Most tests are tables: each row builds
 * a path, runs one operation and hands the result to expectPath, which checks the slash rule
 * together with the text. The sharing test also compares c_str() addresses and reference counts,
 * because equal texts alone cannot tell a shared buffer from a copied one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "foundation/KaPath.h"

namespace {

// Reads the count through the KaBytesArray base. The sharing test takes it as the number of
// strings on one buffer: 2 once a path shares the text, 1 when the path made its own.
unsigned holders(const KaString& s)
{
    return static_cast<const KaBytesArray&>(s).referenceCount();
}

// The path's text obeys the invariant and matches the expected text.
void expectPath(const KaPath& p, const char* expected)
{
    EXPECT_STREQ(p.c_str(), expected);
    // EXPECT_STREQ stops at the first terminator, so the length is compared on its own: a text
    // shortened in place with a stale length would pass the line above and fail here.
    EXPECT_EQ(p.length(), strlen(expected));
    EXPECT_EQ(strchr(p.c_str(), '\\'), nullptr);
    EXPECT_EQ(strstr(p.c_str(), "//"), nullptr);
}

} // namespace

TEST(KaPath, NormalisedOnConstruction)
{
    // In the fourth row four mixed separators stand before the a; the whole run collapses to one
    // slash and the closing backslash becomes a kept slash, giving "/a/".
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"C:\\Data\\\\Textures\\x.png", "C:/Data/Textures/x.png"},
        {"\\\\server\\share\\f", "/server/share/f"},  // a network share keeps one slash
        {"a//b///c/", "a/b/c/"},
        {"/\\/\\a\\", "/a/"},
        {"plain/path.txt", "plain/path.txt"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        expectPath(KaPath(c.text), c.expected);
        expectPath(KaPath(KaString(c.text)), c.expected);
        // Both assignments start from an empty path, so the text goes through operator= here and
        // not through a constructor.
        KaPath assigned;
        assigned = KaString(c.text);
        expectPath(assigned, c.expected);
        KaPath fromText;
        fromText = c.text;
        expectPath(fromText, c.expected);
    }
    // A null text is accepted and gives the same empty path as the default constructor.
    expectPath(KaPath(static_cast<const char*>(nullptr)), "");
    expectPath(KaPath(), "");
}

// Every change through the virtual setters normalises, also when reached
// through a KaString reference.
TEST(KaPath, NormalisedAfterEveryChange)
{
    const struct {
        const char* name;
        const char* start;
        // With a KaString& each lambda resolves its call against KaString, so overloads that only
        // KaPath declares are not found and the slash rule has to come from the virtual calls
        // underneath.
        std::function<void(KaString&)> change;
        const char* expected;
    } cases[] = {
        {"append text", "a/", [](KaString& s) { s.append("b"); }, "a/b"},
        {"append text with slash", "a/", [](KaString& s) { s.append("/b"); }, "a/b"},
        {"append backslash", "a", [](KaString& s) { s.append('\\'); }, "a/"},
        {"append slash to slash", "a/", [](KaString& s) { s.append('/'); }, "a/"},
        {"append string", "a\\", [](KaString& s) { s.append(KaString("\\b\\\\c")); }, "a/b/c"},
        {"set data", "x", [](KaString& s) { s.setData("a\\\\b//c", 7); }, "a/b/c"},
        {"set byte array", "x", [](KaString& s) { s.setData(KaString("a//b")); }, "a/b"},
        {"assign text", "x", [](KaString& s) { s = "d:\\\\e"; }, "d:/e"},
        {"format", "x", [](KaString& s) { s.format("%s\\%s//%d", "dir", "sub", 3); }, "dir/sub/3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The start text is normalised before the change runs: "a\" is already "a/" when the
        // string beginning with a backslash is appended, so that row also tests the seam between
        // old and new text.
        KaPath path(c.start);
        c.change(path);
        // Texts set from a byte array count their terminator: compare the text.
        EXPECT_STREQ(path.c_str(), c.expected);
        EXPECT_EQ(strstr(path.c_str(), "//"), nullptr);
    }
}

TEST(KaPath, AppendsReturnThePath)
{
    KaPath p("data");
    // The chain must keep working on p itself: it grows to data/, then data/x/, and the leading
    // slash of /y.png merges with the one already there. If append returned a copy, p would stop
    // at data/.
    p.append('/').append("x\\").append(KaString("/y.png"));
    expectPath(p, "data/x/y.png");
    expectPath(p.fileName(), "y.png");
}

TEST(KaPath, SharingAndCopying)
{
    // A normal text keeps sharing its buffer.
    const KaString normal("a/b");
    const KaPath shared(normal);
    // Equal addresses show that no copy was made; the two holders are normal and shared.
    EXPECT_EQ(shared.c_str(), normal.c_str());
    EXPECT_EQ(holders(normal), 2u);

    // A text that needs normalising gets a buffer of its own.
    const KaString raw("a\\b");
    const KaPath fixed(raw);
    expectPath(fixed, "a/b");
    // The source keeps its backslash, so normalising must not write into the buffer that was
    // passed in. The count of 1 below shows that the path kept no reference to it either.
    EXPECT_STREQ(raw.c_str(), "a\\b");
    EXPECT_EQ(holders(raw), 1u);

    // Assignment from a string copies its text.
    KaPath assigned;
    assigned = normal;
    EXPECT_NE(assigned.c_str(), normal.c_str());
    expectPath(assigned, "a/b");

    // Paths copy and assign by sharing.
    KaPath copy(shared);
    EXPECT_EQ(copy.c_str(), shared.c_str());
    KaPath other;
    // Here the right side is a KaPath, so copy assignment runs, which shares the buffer, unlike
    // the assignment from a KaString above.
    other = shared;
    EXPECT_EQ(other.c_str(), shared.c_str());
}

TEST(KaPath, FileNameAndDirectory)
{
    // The split is at the last slash, which belongs to neither part: "a/b/" gives an empty file
    // name and "a/b". Both "/c.png" and "c.png" give an empty directory, so that result does not
    // tell the root from a bare file name.
    const struct {
        const char* path;
        const char* fileName;
        const char* directory;
    } cases[] = {
        {"a/b/c.png", "c.png", "a/b"},
        {"c.png", "c.png", ""},
        {"a/b/", "", "a/b"},
        {"/c.png", "c.png", ""},
        {"/", "", ""},
        {"", "", ""},
        {"C:\\x\\y.txt", "y.txt", "C:/x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const KaPath p(c.path);
        expectPath(p.fileName(), c.fileName);
        expectPath(p.directory(), c.directory);
    }
}

TEST(KaPath, Extensions)
{
    // The extension starts after the last dot of the file name, the full one after its first dot:
    // b.pvr.zlib gives zlib and pvr.zlib. Removal drops the last dot as well, so "x." becomes "x"
    // and ".hidden" becomes empty.
    const struct {
        const char* path;
        const char* extension;
        const char* fullExtension;
        const char* withoutExtension;
    } cases[] = {
        {"a/b.pvr.zlib", "zlib", "pvr.zlib", "a/b.pvr"},
        {"a/b", "", "", "a/b"},
        {"x.png", "png", "png", "x"},
        // Only the file name is searched: dotted folders are not extensions.
        {"a.d/file", "", "", "a.d/file"},
        {"../x.png", "png", "png", "../x"},
        {"../x", "", "", "../x"},
        {"./pictures/x.jpg.zlib", "zlib", "jpg.zlib", "./pictures/x.jpg"},
        {"/home/u/.cache/v1.2/x.alpha.ogv", "ogv", "alpha.ogv", "/home/u/.cache/v1.2/x.alpha"},
        {"/home/u/.cache/v1.2/x", "", "", "/home/u/.cache/v1.2/x"},
        {"x.", "", "", "x"},
        {".hidden", "hidden", "hidden", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const KaPath p(c.path);
        EXPECT_STREQ(p.extension().c_str(), c.extension);
        EXPECT_STREQ(p.fullExtension().c_str(), c.fullExtension);
        // The copy starts out on p's buffer, so cutting its text must not shorten p's.
        KaPath cut(p);
        cut.removeExtension();
        expectPath(cut, c.withoutExtension);
        expectPath(p, KaPath(c.path).c_str());  // queries and the copy leave p alone
    }
}

TEST(KaPath, QueriesAfterRemoveExtensionSeeTheShortText)
{
    // Each call works on what the last one left: file.tar.gz, file.tar, file. The third finds no
    // dot in the file name and changes nothing, although the folder dir.v2 has one.
    KaPath p("dir.v2/sub/file.tar.gz");
    p.removeExtension();
    expectPath(p, "dir.v2/sub/file.tar");
    EXPECT_STREQ(p.extension().c_str(), "tar");
    expectPath(p.fileName(), "file.tar");
    p.removeExtension();
    expectPath(p.fileName(), "file");
    expectPath(p.directory(), "dir.v2/sub");
    EXPECT_STREQ(p.extension().c_str(), "");
    p.removeExtension();
    expectPath(p, "dir.v2/sub/file");
    EXPECT_TRUE(p == "dir.v2/sub/file");
    EXPECT_TRUE(p.endsWith("file"));
    // The new text must start at the shortened end; placed at the old end, the 2 would lie behind
    // the terminator and not show.
    p.append("2");
    expectPath(p, "dir.v2/sub/file2");
}

TEST(KaPath, SetExtension)
{
    // Only the last extension is replaced, so b.pvr.zlib becomes b.pvr.jpg. A name without one
    // gets a dot and the new text, and an empty extension still leaves the dot: "x.".
    const struct {
        const char* path;
        const char* extension;
        const char* expected;
        const char* extensionAfter;
    } cases[] = {
        {"x.jpg", "png", "x.png", "png"},
        {"x", "png", "x.png", "png"},
        {"a/b.pvr.zlib", "jpg", "a/b.pvr.jpg", "jpg"},
        {"x.jpg", "", "x.", ""},
        // The appended text is normalised too: "y" is then a file name.
        {"x.jpg", "\\y", "x./y", ""},
        {"../v1.2/x", "png", "../v1.2/x.png", "png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " + " + c.extension);
        KaPath p(c.path);
        p.setExtension(c.extension);
        expectPath(p, c.expected);
        EXPECT_STREQ(p.extension().c_str(), c.extensionAfter);
    }
}

TEST(KaPath, SetExtensionLeavesSharersAlone)
{
    KaPath a("pic.jpg");
    KaPath b(a);
    // Both paths share one buffer after the copy, so b has to move to its own before it changes.
    b.setExtension("png");
    expectPath(a, "pic.jpg");
    expectPath(b, "pic.png");
}

TEST(KaPath, UsableAsString)
{
    const KaPath p("Data\\Scenes\\start.xml");
    const KaString& s = p;
    EXPECT_TRUE(s == "Data/Scenes/start.xml");
    EXPECT_TRUE(KaPath("a\\b") == KaPath("a//b"));
    // No expectation follows: the step passes if the path can be destroyed through its KaObject
    // base.
    KaObject* object = new KaPath("owned/path");
    delete object;
}
