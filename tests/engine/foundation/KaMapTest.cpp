/*
 * Checks a map that keeps its entries in the order they were pushed and allows a key to occur
 * twice. The tests push pairs at the back, then look them up, walk, erase or clear through
 * iterators, and compare what remains. The last two store raw pointers and reference-counted
 * pointers, with a destruction counter to show who owns the pointed objects.
 */
#include "foundation/KaIntrusivePtr.h"
#include "foundation/KaMap.h"
#include "foundation/KaString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Adds one to the caller's int when destroyed, so that int has to outlive the object.
struct Counted : public KaReferencesCounter
{
    explicit Counted(int* destroyed) : destroyed(destroyed) {}
    virtual ~Counted() { ++*destroyed; }
    int* destroyed;
};

typedef KaMap<KaString, int> IntMap;

std::vector<std::string> keys(const IntMap& map)
{
    std::vector<std::string> out;
    // c_str() cuts a key at its first NUL, so a key holding one would show up here shortened.
    for (IntMap::Iterator it = map.begin(); it != map.end(); ++it)
        out.push_back(it.key().c_str());
    return out;
}

} // namespace

TEST(KaMap, DuplicateKeysAddEntriesAndFindTheEarlier)
{
    IntMap map;
    map.pushBack("a", 1);
    map.pushBack("b", 2);
    map.pushBack("a", 3);
    EXPECT_EQ(map.size(), 3u);
    EXPECT_EQ(keys(map), std::vector<std::string>({"a", "b", "a"}));
    IntMap::Iterator it = map.find("a");
    ASSERT_TRUE(it != map.end());
    EXPECT_EQ(it.value(), 1);
    EXPECT_EQ(map.last().value(), 3); // the newest entry

    // Erasing the earlier one uncovers the later one.
    map.erase(it);
    // The erased iterator is not used again; a fresh search replaces it.
    it = map.find("a");
    ASSERT_TRUE(it != map.end());
    EXPECT_EQ(it.value(), 3);
}

TEST(KaMap, FindComparesTexts)
{
    IntMap map;
    map.pushBack("", 10);
    map.pushBack("Name", 20);
    map.pushBack(KaString("ab\0cd", 5), 30);
    struct Case
    {
        KaString key;
        // Zero can mark a miss because the stored values are 10, 20 and 30.
        int value; // 0: not found
    } cases[] = {
        {KaString(), 10},
        {KaString(""), 10},
        {"Name", 20},
        {"name", 0}, // case-sensitive
        {"Nam", 0},
        {"ab", 30},  // the stored key's text ends at its NUL
        {KaString("ab\0xy", 5), 30},
        {"abcd", 0},
    };
    for (const Case& c : cases)
    {
        IntMap::Iterator it = map.find(c.key);
        if (c.value)
        {
            ASSERT_TRUE(it != map.end()) << c.key.c_str();
            EXPECT_EQ(it.value(), c.value) << c.key.c_str();
        }
        else
        {
            EXPECT_TRUE(it == map.end()) << c.key.c_str();
        }
    }
    IntMap empty;
    EXPECT_TRUE(empty.find("x") == empty.end());
}

TEST(KaMap, KeyIsACopyValueIsInPlace)
{
    IntMap map;
    map.pushBack("k", 1);
    IntMap::Iterator it = map.find("k");
    KaString key = it.key();
    key.append("x");
    it.value() = 5;
    EXPECT_EQ(map.find("k").value(), 5);
    EXPECT_TRUE(map.find("kx") == map.end());
}

TEST(KaMap, EraseDuringWalk)
{
    IntMap map;
    const char* names[] = {"a", "b", "c", "d"};
    for (int i = 0; i < 4; ++i)
        map.pushBack(names[i], i);
    std::vector<int> visited;
    // The loop's ++it runs on an iterator whose entry may just have been erased, and must still
    // reach the next one. Keeping 2 covers a kept entry between erased ones, and 3 covers erasing
    // the last.
    for (IntMap::Iterator it = map.begin(); it != map.end(); ++it)
    {
        visited.push_back(it.value());
        if (it.value() != 2)
            map.erase(it);
    }
    EXPECT_EQ(visited, std::vector<int>({0, 1, 2, 3}));
    EXPECT_EQ(keys(map), std::vector<std::string>({"c"}));
}

TEST(KaMap, ClearNeverDeletesPointedObjects)
{
    int destroyed = 0;
    Counted a(&destroyed), b(&destroyed);
    {
        KaMap<KaString, Counted*> map;
        map.pushBack("a", &a);
        map.pushBack("b", &b);
        map.clear();
        EXPECT_EQ(map.size(), 0u);
        // Leaves an entry for the map's destructor, so that path is checked as well as clear().
        map.pushBack("a", &a);
    }
    EXPECT_EQ(destroyed, 0);
}

TEST(KaMap, IntrusiveValuesHoldOneReferenceEach)
{
    int destroyed = 0;
    KaIntrusivePtr<Counted> keep(new Counted(&destroyed));
    {
        KaMap<KaString, KaIntrusivePtr<Counted>> map;
        map.pushBack("one", keep);
        map.pushBack("two", keep);
        map.pushBack("own", KaIntrusivePtr<Counted>(new Counted(&destroyed)));
        // One reference from keep and one from each of two entries.
        EXPECT_EQ(keep->referenceCount(), 3u);
        EXPECT_EQ(map.find("own").value()->referenceCount(), 1u);
        map.erase(map.find("one"));
        EXPECT_EQ(keep->referenceCount(), 2u);
        map.clear();
        EXPECT_EQ(keep->referenceCount(), 1u);
        // Clearing dropped the sole reference to the "own" object; the other lives on through
        // keep.
        EXPECT_EQ(destroyed, 1);
        map.pushBack("again", keep);
    }
    EXPECT_EQ(keep->referenceCount(), 1u);
    EXPECT_EQ(destroyed, 1);
}
