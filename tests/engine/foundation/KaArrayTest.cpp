/*
 * Exercises KaArray, a handle on reference-counted storage that assignment shares and a change
 * makes private, together with the KaArrayImplementation storage beneath it. A typical test builds
 * a small array, applies an operation and compares contents, size, capacity and the number of
 * holders. Tracked elements record their copies and destructions in static counters, which the
 * fixture resets before each test, so a copied element can be told from one relocated as raw
 * bytes. Counted objects report their death through a caller's counter, which shows whether smart
 * pointer elements keep their references balanced.
 */
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/KaArray.h"
#include "foundation/KaColor.h"
#include "foundation/KaMatrix4x4.h"
#include "foundation/KaSmartPointer.h"
#include "foundation/KaString.h"
#include "foundation/KaVector.h"

namespace {

// Element that counts what happens to it and owns heap memory, so that a
// read from a freed or moved-away buffer is caught by the address sanitizer.
struct Tracked
{
    // The counters are shared by all Tracked objects, temporaries included. Tests therefore call
    // reset() right before the operation they measure, or the filling of the array would be
    // counted too.
    static int defaults;
    static int copies;
    static int destructions;
    static std::vector<int> destroyedValues;

    // Owned by this object alone. The value -1 marks an element made by the default constructor.
    int* value;

    Tracked() : value(new int(-1)) { ++defaults; }
    // This constructor is not counted, so a test that balances constructions against destructions
    // has to add these by hand.
    Tracked(int v) : value(new int(v)) {}
    Tracked(const Tracked& other) : value(new int(*other.value)) { ++copies; }
    // Writes into the integer this object already owns, so no pointer changes hands and
    // self-assignment is harmless. Assignments do not count as copies.
    Tracked& operator=(const Tracked& other)
    {
        *value = *other.value;
        return *this;
    }
    ~Tracked()
    {
        ++destructions;
        // The value is recorded before it is deleted, and the list then shows the order in which
        // elements died.
        destroyedValues.push_back(*value);
        delete value;
    }
    bool operator==(const Tracked& other) const { return *value == *other.value; }

    static void reset()
    {
        defaults = copies = destructions = 0;
        destroyedValues.clear();
    }
};
int Tracked::defaults = 0;
int Tracked::copies = 0;
int Tracked::destructions = 0;
std::vector<int> Tracked::destroyedValues;

struct Counted : KaReferencesCounter
{
    // The counter belongs to the test, so it can still be read once the object is gone.
    int* deaths;
    explicit Counted(int* d) : deaths(d) {}
    virtual ~Counted() { ++*deaths; }
};

// The const reference selects the reading operator[], which leaves shared storage shared. Through
// a non-const array the same loop would detach it and disturb the reference counts under test.
template <class A>
std::vector<int> valuesOf(const A& array)
{
    std::vector<int> out;
    for (unsigned int i = 0; i < array.size(); ++i)
        out.push_back(static_cast<int>(array[i]));
    return out;
}

// Tracked does not convert to int, so this overload, preferred over the template for such arrays,
// reads through the owned pointer.
std::vector<int> valuesOf(const KaArray<Tracked>& array)
{
    std::vector<int> out;
    for (unsigned int i = 0; i < array.size(); ++i)
        out.push_back(*array[i].value);
    return out;
}

KaArray<int> makeInts(std::initializer_list<int> values)
{
    // Appending one by one leaves the capacity equal to the size, which the capacity checks in the
    // tests rely on.
    KaArray<int> a;
    for (int v : values)
        a.pushBack(v);
    return a;
}

class KaArrayTest : public ::testing::Test
{
protected:
    void SetUp() override { Tracked::reset(); }
};

} // namespace

TEST_F(KaArrayTest, DefaultArrayIsEmptyWithOwnStorage)
{
    KaArray<int> a;
    EXPECT_EQ(0u, a.size());
    EXPECT_EQ(0u, a.capacity());
    EXPECT_EQ(nullptr, a.data());
    EXPECT_EQ(1u, a.referenceCount());
    KaArray<int> b;
    EXPECT_NE(&a.storage(), &b.storage());
}

// At the end two default constructions, two copies and the one temporary add up to five
// destructions: three for the objects holding 7 and two for the spare elements of the two
// storages.
TEST_F(KaArrayTest, StorageCarriesOneDefaultElementNeverCopied)
{
    {
        KaArray<Tracked> a;
        EXPECT_EQ(1, Tracked::defaults);
        a.pushBack(Tracked(7));
        const int copiesBefore = Tracked::copies;
        KaArray<Tracked> b(a);
        // The new storage default-constructs its own spare element and
        // copies only the real ones.
        EXPECT_EQ(2, Tracked::defaults);
        EXPECT_EQ(copiesBefore + 1, Tracked::copies);
        EXPECT_EQ(-1, *b.storage().defaultElement.value);
    }
    // Every construction (the +1 is Tracked(7)) met its destruction.
    EXPECT_EQ(Tracked::defaults + Tracked::copies + 1, Tracked::destructions);
}

TEST_F(KaArrayTest, OneElementConstructor)
{
    KaArray<int> a(42);
    EXPECT_EQ(1u, a.size());
    EXPECT_EQ(1u, a.capacity());
    EXPECT_EQ(1u, a.referenceCount());
    EXPECT_EQ(42, a[0]);
}

TEST_F(KaArrayTest, AssignmentSharesUntilAChange)
{
    KaArray<int> a = makeInts({1, 2, 3});
    KaArray<int> b;
    b = a;
    EXPECT_EQ(&a.storage(), &b.storage());
    EXPECT_EQ(2u, a.referenceCount());
    EXPECT_EQ(valuesOf(a), valuesOf(b));

    // The append first gives b its own copy of three elements and then grows it by one slot, hence
    // capacity 4. With b gone from the old storage, a is its only holder.
    b.pushBack(4);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), valuesOf(a));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), valuesOf(b));
    EXPECT_EQ(1u, a.referenceCount());
    EXPECT_EQ(1u, b.referenceCount());
    EXPECT_EQ(4u, b.capacity());
}

TEST_F(KaArrayTest, SelfAssignmentChangesNothing)
{
    KaArray<int> a = makeInts({5, 6});
    const void* storage = &a.storage();
    KaArray<int>& alias = a;
    // Releasing the old storage before taking hold of the new one would drop the count from 1 to 0
    // and free what is about to be kept, so count, address and contents are all checked.
    a = alias;
    EXPECT_EQ(1u, a.referenceCount());
    EXPECT_EQ(storage, &a.storage());
    EXPECT_EQ((std::vector<int>{5, 6}), valuesOf(a));
}

TEST_F(KaArrayTest, CopyConstructionNeverShares)
{
    KaArray<int> a = makeInts({1, 2, 3});
    a.resize(2); // capacity 3, size 2
    // The copy is sized by the two elements, not by the room for three, so its capacity is 2.
    KaArray<int> b(a);
    EXPECT_EQ(1u, a.referenceCount());
    EXPECT_EQ(1u, b.referenceCount());
    EXPECT_EQ(2u, b.capacity());
    b[0] = 9;
    EXPECT_EQ((std::vector<int>{1, 2}), valuesOf(a));
    EXPECT_EQ((std::vector<int>{9, 2}), valuesOf(b));
}

// Every changing operation makes shared storage private first and leaves the
// other holder untouched.
TEST_F(KaArrayTest, EveryChangeDetachesSharedStorage)
{
    struct Case
    {
        const char* name;
        std::function<void(KaArray<int>&)> change;
    };
    // The list includes calls that alter no element: a removal that finds nothing, a shrinkToFit()
    // with no room to give back, and the non-const begin() and data(), which hand out write
    // access. With int elements, remove(0u) goes by index and remove(20) by value, so the type of
    // the literal decides which overload is tested.
    const Case cases[] = {
        {"operator[]", [](KaArray<int>& b) { b[1] = 99; }},
        {"pushBack", [](KaArray<int>& b) { b.pushBack(99); }},
        {"insert", [](KaArray<int>& b) { b.insert(1, 99); }},
        {"insertBlock", [](KaArray<int>& b) { const int v[] = {7, 8}; b.insert(0, v, 2); }},
        {"removeIndex", [](KaArray<int>& b) { b.remove(0u); }},
        {"removeValueFound", [](KaArray<int>& b) { EXPECT_TRUE(b.remove(20)); }},
        {"removeValueMissing", [](KaArray<int>& b) { EXPECT_FALSE(b.remove(77)); }},
        {"removeFirst", [](KaArray<int>& b) { b.removeFirst(); }},
        {"resizeUp", [](KaArray<int>& b) { b.resize(5); }},
        {"resizeDown", [](KaArray<int>& b) { b.resize(1); }},
        {"clear", [](KaArray<int>& b) { b.clear(); }},
        {"detach", [](KaArray<int>& b) { b.detach(); }},
        {"data", [](KaArray<int>& b) { b.data()[0] = 99; }},
        {"privateStorage", [](KaArray<int>& b) { b.privateStorage().swap(0, 2); }},
        {"shrinkToFit", [](KaArray<int>& b) { b.shrinkToFit(); }},
        {"begin", [](KaArray<int>& b) { *b.begin() = 99; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KaArray<int> a = makeInts({10, 20, 30});
        KaArray<int> b;
        b = a;
        ASSERT_EQ(2u, a.referenceCount());
        // The count of a falls from 2 to 1 because b leaves the shared storage for one of its own,
        // whatever the operation then does there.
        c.change(b);
        EXPECT_EQ(1u, a.referenceCount());
        EXPECT_EQ(1u, b.referenceCount());
        EXPECT_EQ((std::vector<int>{10, 20, 30}), valuesOf(a));
        EXPECT_NE(&a.storage(), &b.storage());
    }
}

TEST_F(KaArrayTest, ReadingNeverDetaches)
{
    KaArray<int> a = makeInts({10, 20, 30});
    KaArray<int> b;
    b = a;
    // The const reference selects the reading overloads. Calling operator[], data() or begin() on
    // b itself would detach it and make the final count 1.
    const KaArray<int>& reader = b;
    unsigned int index = 0;
    EXPECT_EQ(20, reader[1]);
    EXPECT_TRUE(reader.find(30, &index));
    EXPECT_EQ(3u, reader.size());
    EXPECT_NE(nullptr, reader.data());
    int sum = 0;
    for (int v : reader)
        sum += v;
    EXPECT_EQ(60, sum);
    // Although b is not const, storage() only gives a view of the shared storage, as the count of
    // 2 on the next line confirms.
    EXPECT_EQ(3u, b.storage().size);
    EXPECT_EQ(2u, a.referenceCount());
}

TEST_F(KaArrayTest, DetachCopiesWithCapacityEqualToSize)
{
    KaArray<int> a = makeInts({1, 2, 3, 4});
    // The cut leaves a with two elements in four slots. The detached copy takes only the elements,
    // so b ends with capacity 2 while a keeps all four slots.
    a.resize(2);
    KaArray<int> b;
    b = a;
    b.detach();
    EXPECT_EQ(2u, b.capacity());
    EXPECT_EQ(4u, a.capacity());
    // Private storage: detach does nothing.
    const void* before = &b.storage();
    b.detach();
    EXPECT_EQ(before, &b.storage());
}

TEST_F(KaArrayTest, ClearOnSharedStorageKeepsTheOtherHolder)
{
    KaArray<int> a = makeInts({1, 2});
    KaArray<int> b;
    b = a;
    // The shared elements must not be destroyed here, since a still uses them; b merely lets go of
    // them and continues with empty storage.
    b.clear();
    EXPECT_EQ(0u, b.size());
    // The cast picks the reading data(), as the non-const one counts as a change.
    EXPECT_EQ(nullptr, static_cast<const KaArray<int>&>(b).data());
    EXPECT_EQ((std::vector<int>{1, 2}), valuesOf(a));
    EXPECT_EQ(2u, a.capacity());
}

TEST_F(KaArrayTest, ClearDestroysInOrderAndFreesTheBuffer)
{
    KaArray<Tracked> a;
    for (int i = 0; i < 4; ++i)
        a.pushBack(Tracked(i));
    // Drops the records of the temporaries used for filling. The list below then holds just what
    // clear() destroyed, and the absence of -1 shows that the spare element outlives a clear.
    Tracked::reset();
    a.clear();
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), Tracked::destroyedValues);
    EXPECT_EQ(0u, a.size());
    EXPECT_EQ(0u, a.capacity());
    EXPECT_EQ(nullptr, static_cast<const KaArray<Tracked>&>(a).data());
}

TEST_F(KaArrayTest, LastHolderDestroysElementsInOrder)
{
    {
        KaArray<Tracked> b;
        {
            KaArray<Tracked> a;
            for (int i = 0; i < 3; ++i)
                a.pushBack(Tracked(i));
            // From here the storage has two holders. The reset has to follow this assignment,
            // because b gives up its first storage here, and the spare element of that storage
            // would add another -1 to the list.
            b = a;
            Tracked::reset();
        }
        // The storage is still held by b.
        EXPECT_EQ(0, Tracked::destructions);
        EXPECT_EQ(3u, b.size());
    }
    // Elements in index order, then the storage's spare element (-1).
    EXPECT_EQ((std::vector<int>{0, 1, 2, -1}), Tracked::destroyedValues);
}

// Growth is exact: one more slot per append or insert, never a spare one;
// removals and shrinking resizes never hand memory back.
TEST_F(KaArrayTest, CapacityFollowsTheExactRules)
{
    struct Step
    {
        const char* name;
        std::function<void(KaArray<int>&)> op;
        unsigned int size;
        unsigned int capacity;
    };
    // The steps run on one array, each starting from what the previous one left, so their order
    // matters. After the block insert there are 5 elements in 5 slots; the removals and the cut to
    // 1 keep all 5 slots; resize(4) and the next append fit into them; and resize(8) then
    // allocates exactly 8.
    const Step steps[] = {
        {"pushBack", [](KaArray<int>& a) { a.pushBack(1); }, 1, 1},
        {"pushBack", [](KaArray<int>& a) { a.pushBack(2); }, 2, 2},
        {"insert", [](KaArray<int>& a) { a.insert(0, 0); }, 3, 3},
        {"insertBlock", [](KaArray<int>& a) { const int v[] = {5, 6}; a.insert(3, v, 2); }, 5, 5},
        {"remove", [](KaArray<int>& a) { a.remove(0u); }, 4, 5},
        {"removeFirst", [](KaArray<int>& a) { a.removeFirst(); }, 3, 5},
        {"resizeDown", [](KaArray<int>& a) { a.resize(1); }, 1, 5},
        {"resizeWithinRoom", [](KaArray<int>& a) { a.resize(4); }, 4, 5},
        {"pushBackIntoRoom", [](KaArray<int>& a) { a.pushBack(9); }, 5, 5},
        {"resizeBeyond", [](KaArray<int>& a) { a.resize(8); }, 8, 8},
        {"shrinkToFit", [](KaArray<int>& a) { a.resize(3); a.shrinkToFit(); }, 3, 3},
        {"clear", [](KaArray<int>& a) { a.clear(); }, 0, 0},
    };
    KaArray<int> a;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.op(a);
        EXPECT_EQ(s.size, a.size());
        EXPECT_EQ(s.capacity, a.capacity());
    }
}

// Twenty appends and one insert store 21 values, hence 21 copies. Relocating by copy would push
// that number far higher and destroy the old elements as well. The single destruction comes from
// remove(5u), since the local value and the spare element are still alive when the counts are
// checked.
TEST_F(KaArrayTest, GrowingMovesElementsAsBytesWithoutCopying)
{
    KaArray<Tracked> a;
    const Tracked value(3);
    for (int i = 0; i < 20; ++i)
        a.pushBack(value);
    a.insert(0, value);
    a.remove(5u);
    // One copy per stored value; relocation ran no constructor.
    EXPECT_EQ(21, Tracked::copies);
    EXPECT_EQ(1, Tracked::destructions);
    EXPECT_EQ(20u, a.size());
}

TEST_F(KaArrayTest, InsertPlacesBeforeTheIndex)
{
    struct Case
    {
        unsigned int index;
        std::vector<int> expected;
    };
    // An index equal to the size is allowed and appends, as the last row shows.
    const Case cases[] = {
        {0, {9, 1, 2, 3}},
        {1, {1, 9, 2, 3}},
        {3, {1, 2, 3, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        KaArray<int> a = makeInts({1, 2, 3});
        a.insert(c.index, 9);
        EXPECT_EQ(c.expected, valuesOf(a));
    }
}

TEST_F(KaArrayTest, InsertBlockPlacesBeforeTheIndex)
{
    const int block[] = {7, 8};
    KaArray<int> a = makeInts({1, 2, 3});
    a.insert(1, block, 2);
    EXPECT_EQ((std::vector<int>{1, 7, 8, 2, 3}), valuesOf(a));
    // A block taken from the array itself.
    a.insert(0, a.data() + 3, 2);
    // The source was the pair 2, 3 at index 3. The array was full, so the insert had to both
    // enlarge the buffer and shift the elements, and the leading 2, 3 show that the values were
    // still read correctly.
    EXPECT_EQ((std::vector<int>{2, 3, 1, 7, 8, 2, 3}), valuesOf(a));
}

TEST_F(KaArrayTest, RemoveDestroysOnlyThatElementAndCloses)
{
    KaArray<Tracked> a;
    for (int i = 0; i < 4; ++i)
        a.pushBack(Tracked(i));
    Tracked::reset();
    a.remove(1u);
    // Closing the gap by assigning each element to its left neighbour and destroying the last one
    // would record 3 here. Recording 1 shows that the removed element itself is destroyed and the
    // others slide down as they are.
    EXPECT_EQ((std::vector<int>{1}), Tracked::destroyedValues);
    EXPECT_EQ((std::vector<int>{0, 2, 3}), valuesOf(a));
    a.removeFirst();
    EXPECT_EQ((std::vector<int>{1, 0}), Tracked::destroyedValues);
    EXPECT_EQ((std::vector<int>{2, 3}), valuesOf(a));
    EXPECT_EQ(0, Tracked::copies);
}

TEST_F(KaArrayTest, RemoveValueTakesOnlyTheFirstMatch)
{
    struct Case
    {
        int value;
        bool found;
        std::vector<int> expected;
    };
    // Removing 2 from {1, 2, 3, 2} leaves the second 2 in place. In each row the capacity stays 4,
    // also when nothing is found.
    const Case cases[] = {
        {2, true, {1, 3, 2}},
        {1, true, {2, 3, 2}},
        {5, false, {1, 2, 3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        KaArray<int> a = makeInts({1, 2, 3, 2});
        EXPECT_EQ(c.found, a.remove(c.value));
        EXPECT_EQ(c.expected, valuesOf(a));
        EXPECT_EQ(4u, a.capacity());
    }
    KaArray<int> empty;
    EXPECT_FALSE(empty.remove(1));
}

TEST_F(KaArrayTest, FindReportsTheFirstIndex)
{
    KaArray<int> a = makeInts({4, 5, 4});
    // The value 77 is no valid position here, so it reveals whether a failed search writes to the
    // caller's index.
    unsigned int index = 77;
    EXPECT_TRUE(a.find(4, &index));
    EXPECT_EQ(0u, index);
    EXPECT_TRUE(a.find(5, &index));
    EXPECT_EQ(1u, index);
    index = 77;
    EXPECT_FALSE(a.find(6, &index));
    EXPECT_EQ(77u, index);
    // The index pointer may be null when only the presence of the value matters.
    EXPECT_TRUE(a.find(5, nullptr));
    EXPECT_FALSE(KaArray<int>().find(4, &index));
}

TEST_F(KaArrayTest, FindComparesPointersByIdentity)
{
    // Both integers hold 1, so comparing the pointed-to values would wrongly find &y.
    int x = 1, y = 1;
    KaArray<int*> a;
    a.pushBack(&x);
    unsigned int index = 0;
    EXPECT_TRUE(a.find(&x, &index));
    EXPECT_FALSE(a.find(&y, &index));
}

// Growing constructs value-initialised elements, also where the room was
// already there and still holds old bytes.
template <class T>
void expectZeroOnRegrow(const T& nonZero)
{
    KaArray<T> a;
    for (int i = 0; i < 4; ++i)
        a.pushBack(nonZero);
    // The cut to one element keeps four slots with old bytes in them. Growing to 6 then has to
    // enlarge the buffer and initialise slots 1 to 5, while element 0 keeps its value.
    a.resize(1);
    a.resize(6);
    ASSERT_EQ(6u, a.size());
    EXPECT_EQ(6u, a.capacity());
    EXPECT_TRUE(a[0] == nonZero);
    // For the types tested T() is zero, false or null, so one comparison serves them all.
    for (unsigned int i = 1; i < 6; ++i)
        EXPECT_TRUE(a[i] == T()) << "element " << i;
}

TEST_F(KaArrayTest, ResizeValueInitialisesNewElements)
{
    // Needed only for its address, a pointer value that is not null.
    int x = 0;
    expectZeroOnRegrow<unsigned char>(0xAB);
    expectZeroOnRegrow<unsigned short>(0xABCD);
    expectZeroOnRegrow<int>(-5);
    expectZeroOnRegrow<unsigned int>(7u);
    expectZeroOnRegrow<float>(2.5f);
    expectZeroOnRegrow<double>(-1.25);
    expectZeroOnRegrow<bool>(true);
    expectZeroOnRegrow<int*>(&x);
    // Explicit zero checks for the numeric kinds.
    KaArray<float> f;
    f.pushBack(3.0f);
    // An empty resize keeps the slot, so the next one reuses the place where 3.0 was stored.
    f.resize(0);
    f.resize(1);
    EXPECT_EQ(0.0f, f[0]);
}

TEST_F(KaArrayTest, ResizeRunsTheDefaultConstructorOfClasses)
{
    struct Colour
    {
        // The default is not zero, so filling new elements with zero bytes would fail this test.
        unsigned int rgba = 0xff000000u;
    };
    KaArray<Colour> a;
    a.pushBack(Colour{0x12345678u});
    // One slot remains from the cut. Of the three new elements, the first reuses it and the other
    // two need fresh room, and all three must run the constructor.
    a.resize(0);
    a.resize(3);
    for (unsigned int i = 0; i < 3; ++i)
        EXPECT_EQ(0xff000000u, a[i].rgba);
}

TEST_F(KaArrayTest, ResizeDownDestroysOnlyTheCutElements)
{
    KaArray<Tracked> a;
    for (int i = 0; i < 5; ++i)
        a.pushBack(Tracked(i));
    Tracked::reset();
    a.resize(2);
    EXPECT_EQ((std::vector<int>{2, 3, 4}), Tracked::destroyedValues);
    EXPECT_EQ(5u, a.capacity());
    // Resizing to the current size changes nothing, so the count of destructions stays at 3.
    a.resize(2);
    EXPECT_EQ(3, Tracked::destructions);
    // This fits into the five slots kept from before. The two new elements are built in place by
    // the default constructor, which accounts for two defaults and the two trailing -1 values.
    a.resize(4);
    EXPECT_EQ(2, Tracked::defaults);
    EXPECT_EQ((std::vector<int>{0, 1, -1, -1}), valuesOf(a));
}

// An element of the array itself, handed to pushBack or insert, stays a
// valid source while the buffer moves.
TEST_F(KaArrayTest, PushBackOfOwnElementSurvivesReallocation)
{
    for (unsigned int source = 0; source < 4; ++source) {
        SCOPED_TRACE(source);
        KaArray<Tracked> a;
        for (int i = 0; i < 4; ++i)
            a.pushBack(Tracked(10 + i));
        // Only a full array has to reallocate on the next append. With spare room the reference
        // a[source] would not be put at risk and the loop would test nothing.
        ASSERT_EQ(a.size(), a.capacity());
        a.pushBack(a[source]);
        std::vector<int> expected = {10, 11, 12, 13, static_cast<int>(10 + source)};
        EXPECT_EQ(expected, valuesOf(a));
    }
}

TEST_F(KaArrayTest, InsertOfOwnElementSurvivesReallocationAndShift)
{
    // Position 4 is the append position. For position 0 and source 2 the result is {12, 10, 11,
    // 12, 13}: the source element itself moves from index 2 to 3 when the gap opens, so reading it
    // at its old address afterwards would give the wrong value.
    for (unsigned int at = 0; at <= 4; ++at) {
        for (unsigned int source = 0; source < 4; ++source) {
            SCOPED_TRACE(testing::Message() << "at " << at << " source " << source);
            KaArray<Tracked> a;
            std::vector<int> expected;
            for (int i = 0; i < 4; ++i) {
                a.pushBack(Tracked(10 + i));
                expected.push_back(10 + i);
            }
            expected.insert(expected.begin() + at, expected[source]);
            a.insert(at, a[source]);
            EXPECT_EQ(expected, valuesOf(a));
        }
    }
}

// The same with the source in storage that another handle shares (the change
// detaches away from it) and with spare room (no reallocation).
TEST_F(KaArrayTest, OwnElementAsSourceInEveryStorageState)
{
    const unsigned int append = 4; // position meaning pushBack
    for (bool shared : {false, true}) {
        for (bool spareRoom : {false, true}) {
            for (unsigned int at : {0u, 2u, append}) {
                SCOPED_TRACE(testing::Message() << "shared " << shared << " spare " << spareRoom
                                                << " at " << at);
                KaArray<Tracked> a;
                for (int i = 0; i < 5; ++i)
                    a.pushBack(Tracked(10 + i));
                // With size 4 in five slots the new element fits without a reallocation; with size
                // 5 the buffer is full and has to grow.
                a.resize(spareRoom ? 4 : 5);
                ASSERT_EQ(5u, a.capacity());
                std::vector<int> expected = valuesOf(a);
                KaArray<Tracked> other;
                // With a second holder the change moves a to storage of its own, while the source
                // reference keeps pointing into the old storage, which other keeps alive.
                if (shared)
                    other = a;
                // Read access: the reference points into the shared storage.
                const Tracked& source = static_cast<const KaArray<Tracked>&>(a)[1];
                if (at == append) {
                    a.pushBack(source);
                    expected.push_back(expected[1]);
                } else {
                    a.insert(at, source);
                    expected.insert(expected.begin() + at, expected[1]);
                }
                EXPECT_EQ(expected, valuesOf(a));
                if (shared) {
                    // The other holder must still see the original elements. The value 14 is among
                    // them only when the array was not cut to 4.
                    expected = {10, 11, 12, 13};
                    if (!spareRoom)
                        expected.push_back(14);
                    EXPECT_EQ(expected, valuesOf(other));
                }
            }
        }
    }
}

// One object ends up in three elements. The temporary pointer is gone after the first append,
// leaving one reference; the second append and the insert add one each, giving 3. Losing or
// doubling a reference during a relocation would show up in this count or in the number of deaths.
TEST_F(KaArrayTest, PushBackOfOwnSmartPointerKeepsTheCount)
{
    int deaths = 0;
    {
        KaArray<KaSmartPointer<Counted>> a;
        a.pushBack(KaSmartPointer<Counted>(new Counted(&deaths)));
        a.pushBack(a[0]);
        a.insert(0, a[1]);
        EXPECT_EQ(3u, a[0]->referenceCount());
        EXPECT_TRUE(a[0] == a[2]);
    }
    EXPECT_EQ(1, deaths);
}

TEST_F(KaArrayTest, SmartPointerElementsHoldReferences)
{
    int deaths = 0;
    // This raw pointer owns nothing. It stays valid only as long as an array element refers to the
    // object, so it must not be followed after the removal below.
    Counted* object = new Counted(&deaths);
    // Counts are read through the array: the array keeps the object alive.
    auto countOf = [](const KaArray<KaSmartPointer<Counted>>& array) { return array[0]->referenceCount(); };
    {
        KaArray<KaSmartPointer<Counted>> a;
        a.pushBack(KaSmartPointer<Counted>(object));
        EXPECT_EQ(1u, countOf(a));
        {
            // A copy-constructed array holds its own elements, which raises the count to 2. The
            // assignment after it only shares the storage and adds no reference, until detach()
            // copies the element and makes it 3.
            KaArray<KaSmartPointer<Counted>> copy(a);
            EXPECT_EQ(2u, countOf(a));
            KaArray<KaSmartPointer<Counted>> shared;
            shared = a;
            EXPECT_EQ(2u, countOf(a));
            shared.detach();
            EXPECT_EQ(3u, countOf(a));
        }
        EXPECT_EQ(1u, countOf(a));
        EXPECT_TRUE(a.find(KaSmartPointer<Counted>(object)));
        EXPECT_TRUE(a.remove(KaSmartPointer<Counted>(object)));
        // The object dies while the array still exists, so the removal itself released the last
        // reference and not the end of the scope.
        EXPECT_EQ(1, deaths);
    }
    EXPECT_EQ(1, deaths);
}

TEST_F(KaArrayTest, StorageCopyReplacesElements)
{
    KaArray<int> a = makeInts({1, 2, 3, 4, 5});
    const int source[] = {8, 9};
    // The two new values replace all five old ones, but the buffer of five slots stays. The longer
    // source below does not fit and raises the capacity to exactly 6.
    a.privateStorage().copy(source, 2);
    EXPECT_EQ((std::vector<int>{8, 9}), valuesOf(a));
    EXPECT_EQ(5u, a.capacity());
    const int longer[] = {1, 2, 3, 4, 5, 6};
    a.privateStorage().copy(longer, 6);
    EXPECT_EQ(6u, a.capacity());
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6}), valuesOf(a));
}

TEST_F(KaArrayTest, StorageCopyFromItsOwnElements)
{
    KaArray<Tracked> a;
    for (int i = 0; i < 5; ++i)
        a.pushBack(Tracked(i));
    KaArrayImplementation<Tracked>& s = a.privateStorage();
    // Source and destination overlap in one buffer: elements 2 to 4 go to positions 0 to 2.
    // Destroying the old elements before reading the source would lose the values.
    s.copy(s.data + 2, 3);
    EXPECT_EQ((std::vector<int>{2, 3, 4}), valuesOf(a));
    EXPECT_EQ(5u, a.capacity());
}

TEST_F(KaArrayTest, StorageSwapExchanges)
{
    KaArray<Tracked> a;
    for (int i = 0; i < 3; ++i)
        a.pushBack(Tracked(i));
    a.privateStorage().swap(0, 2);
    EXPECT_EQ((std::vector<int>{2, 1, 0}), valuesOf(a));
    // Swapping an element with itself must leave it intact.
    a.privateStorage().swap(1, 1);
    EXPECT_EQ((std::vector<int>{2, 1, 0}), valuesOf(a));
}

TEST_F(KaArrayTest, NestedArraysSurviveRelocation)
{
    int x = 0, y = 0;
    KaArray<KaArray<int*>> outer;
    for (int i = 0; i < 10; ++i) {
        KaArray<int*> inner;
        inner.pushBack(i % 2 ? &x : &y);
        outer.pushBack(inner);
    }
    // The one-element constructor makes the inserted array. Ten appends, this insert and one
    // removal leave ten inner arrays of one element each.
    outer.insert(0, KaArray<int*>(&x));
    outer.remove(3u);
    ASSERT_EQ(10u, outer.size());
    EXPECT_EQ(&x, outer[0][0]);
    for (unsigned int i = 1; i < outer.size(); ++i)
        EXPECT_EQ(1u, outer[i].size());
    KaArray<KaArray<int*>> shared;
    shared = outer;
    // Write access through shared copies the outer storage and with it each inner array, so the
    // append reaches only the copy held by shared.
    shared[1].pushBack(&y);
    EXPECT_EQ(1u, static_cast<const KaArray<KaArray<int*>>&>(outer)[1].size());
}

TEST_F(KaArrayTest, BytesArrayIsAByteArrayHandle)
{
    static_assert(std::is_base_of<KaArray<unsigned char>, KaBytesArray>::value, "");
    static_assert(std::has_virtual_destructor<KaBytesArray>::value, "");
    KaBytesArray a;
    a.pushBack('h');
    a.pushBack('i');
    KaBytesArray b;
    b = a;
    EXPECT_EQ(2u, a.referenceCount());
    b.pushBack('!');
    EXPECT_EQ(2u, a.size());
    EXPECT_EQ(3u, b.size());
    KaBytesArray c(a);
    // The append above has already made b independent, so a is alone, and copy construction does
    // not add a holder.
    EXPECT_EQ(1u, a.referenceCount());
    EXPECT_EQ(valuesOf(a), valuesOf(c));
    // Deleting the object through a base pointer, as done below, relies on a virtual destructor.
    KaArray<unsigned char>* base = new KaBytesArray(c);
    EXPECT_EQ(2u, base->size());
    delete base;
}

// New elements of the engine's value types: zero vectors, opaque black
// colours, identity matrices, 0.0 doubles; also where the room already held
// other bytes.
TEST_F(KaArrayTest, ResizeGivesTheValueTypesTheirDefaults)
{
    KaArray<KaVector2f32> v2;
    KaArray<KaVector3f32> v3;
    KaArray<KaColor> colors;
    KaArray<KaMatrix4x4> matrices;
    KaArray<double> doubles;
    // Filled with a value that appears nowhere in an identity matrix, so leftover bytes cannot
    // pass for defaults.
    KaMatrix4x4 filled;
    for (float& f : filled.m)
        f = 7.0f;
    for (int i = 0; i < 3; ++i) {
        v2.pushBack(KaVector2f32(1.0f, 2.0f));
        v3.pushBack(KaVector3f32(1.0f, 2.0f, 3.0f));
        colors.pushBack(KaColor());
        // Each channel is set to something other than its default, alpha to 0 in particular,
        // because new colours must come out with alpha 255.
        colors[i].r = colors[i].g = colors[i].b = 9;
        colors[i].a = 0;
        matrices.pushBack(filled);
        doubles.pushBack(-4.5);
    }
    v2.resize(1);
    v3.resize(1);
    colors.resize(1);
    matrices.resize(1);
    doubles.resize(1);
    // Going from 3 to 1 to 4 elements reuses slots 1 and 2 with their old bytes and adds slot 3,
    // so both kinds of room are checked.
    v2.resize(4);
    v3.resize(4);
    colors.resize(4);
    matrices.resize(4);
    doubles.resize(4);
    for (unsigned int i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(0.0f, v2[i].x);
        EXPECT_EQ(0.0f, v2[i].y);
        EXPECT_EQ(0.0f, v3[i].x);
        EXPECT_EQ(0.0f, v3[i].y);
        EXPECT_EQ(0.0f, v3[i].z);
        EXPECT_EQ(0, colors[i].r);
        EXPECT_EQ(0, colors[i].g);
        EXPECT_EQ(0, colors[i].b);
        EXPECT_EQ(255, colors[i].a);
        // The indices divisible by 5, namely 0, 5, 10 and 15, are the diagonal of a 4x4 matrix and
        // must be 1; the rest must be 0.
        for (unsigned int k = 0; k < 16; ++k)
            EXPECT_EQ(k % 5 == 0 ? 1.0f : 0.0f, matrices[i].m[k]) << "element " << k;
        EXPECT_EQ(0.0, doubles[i]);
    }
    // Element 0 was never cut, so it has to keep its original value through both resizes.
    EXPECT_EQ(1.0f, v2[0].x);
    EXPECT_EQ(0, colors[0].a);
    EXPECT_EQ(7.0f, matrices[0].m[0]);
}

// The storage works on its own as a plain growable array of one owner.
TEST_F(KaArrayTest, StorageStandsAloneAsAPlainArray)
{
    KaArrayImplementation<unsigned short> plain;
    EXPECT_EQ(nullptr, plain.data);
    plain.pushBack(0xBEEF);
    plain.resize(3);
    EXPECT_EQ(3u, plain.size);
    EXPECT_EQ(3u, plain.capacity);
    EXPECT_EQ(0xBEEF, plain.data[0]);
    EXPECT_EQ(0, plain.data[1]);
    EXPECT_EQ(0, plain.data[2]);
    EXPECT_EQ(0, plain.defaultElement);
    // The copy has a buffer of its own, so clearing the original below leaves its elements
    // readable.
    KaArrayImplementation<unsigned short> copy(plain);
    plain.clear();
    EXPECT_EQ(nullptr, plain.data);
    EXPECT_EQ(0u, plain.size);
    EXPECT_EQ(0u, plain.capacity);
    ASSERT_EQ(3u, copy.size);
    EXPECT_EQ(0xBEEF, copy.data[0]);
}

// Strings are equal by their texts up to the first NUL, whatever the bytes
// behind it and the byte counts of their buffers.
TEST_F(KaArrayTest, FindAndRemoveCompareStringTexts)
{
    // Elements 1 and 2 count as equal, because the bytes after the NUL in "a\0zz" are ignored. A
    // search for "a" therefore reports 1.
    KaArray<KaString> a;
    a.pushBack(KaString("x"));
    a.pushBack(KaString("a\0zz", 4));
    a.pushBack(KaString("a"));
    a.pushBack(KaString("ab"));
    struct Case
    {
        KaString searched;
        bool found;
        unsigned int index;
    };
    // The index column means nothing in the rows that are not found; there the loop expects the
    // preset 99 to be left alone.
    const Case cases[] = {
        {KaString("a"), true, 1},
        {KaString("a\0q", 3), true, 1},
        {KaString("ab"), true, 3},
        {KaString("x\0y", 3), true, 0},
        {KaString("b"), false, 0},
        {KaString(""), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.searched.c_str());
        unsigned int index = 99;
        EXPECT_EQ(c.found, a.find(c.searched, &index));
        EXPECT_EQ(c.found ? c.index : 99u, index);
    }
    // The searched text is "a" up to its NUL, so this takes the element at index 1 and leaves "x",
    // "a" and "ab".
    EXPECT_TRUE(a.remove(KaString("a\0b", 3)));
    ASSERT_EQ(3u, a.size());
    EXPECT_STREQ("x", a[0].c_str());
    EXPECT_STREQ("a", a[1].c_str());
    EXPECT_EQ(1u, a[1].length());
    EXPECT_FALSE(a.remove(KaString("zz")));
    EXPECT_EQ(3u, a.size());
}
