/*
 * Tests KaLinkedList mainly through its iterators, which follow the changes made to the list.
 * Erasing an element moves the iterators on it to the predecessor, clearing the list moves them to
 * the head sentinel, and destroying the list detaches them. The head sentinel stands before the
 * first element, so advancing from it reaches the first element or, in an empty list, the end. The
 * remaining tests check order, deep copies, the lifetime of values and lists stored inside a
 * KaArray.
 */
#include "foundation/KaArray.h"
#include "foundation/KaLinkedList.h"
#include "foundation/KaString.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

typedef KaLinkedList<int> IntList;

IntList makeList(std::initializer_list<int> values)
{
    IntList list;
    for (int v : values)
        list.pushBack(v);
    return list;
}

std::vector<int> walk(const IntList& list)
{
    std::vector<int> out;
    for (IntList::Iterator it = list.begin(); it != list.end(); ++it)
        out.push_back(*it);
    return out;
}

// Iterator standing on the element with this value.
IntList::Iterator at(const IntList& list, int value)
{
    IntList::Iterator it = list.begin();
    // The end test has to come first, because there is no element to read at the end. A value that
    // is not in the list yields end().
    while (it != list.end() && *it != value)
        ++it;
    return it;
}

} // namespace

TEST(KaLinkedList, NewListIsEmpty)
{
    IntList list;
    EXPECT_EQ(list.size(), 0u);
    EXPECT_TRUE(list.begin() == list.end());
    // In an empty list last() has no element to stand on and gives the head sentinel, one step
    // before the end.
    IntList::Iterator last = list.last();
    EXPECT_TRUE(last != list.end()); // the head sentinel
    ++last;
    EXPECT_TRUE(last == list.end());
    IntList::Iterator end = list.end();
    // Advancing an iterator that is already at the end leaves it there.
    ++end;
    EXPECT_TRUE(end == list.end());
    list.clear();
    EXPECT_EQ(list.size(), 0u);
}

TEST(KaLinkedList, PushBackKeepsOrder)
{
    KaLinkedList<KaString> list;
    list.pushBack("A");
    list.pushBack("B");
    list.pushBack("C");
    std::string seen;
    for (KaLinkedList<KaString>::Iterator it = list.begin(); it != list.end(); ++it)
        seen += it->c_str();
    EXPECT_EQ(seen, "ABC");
    EXPECT_EQ(list.size(), 3u);
    EXPECT_STREQ(list.last().value().c_str(), "C");
}

TEST(KaLinkedList, EraseWhileWalkingVisitsEveryElementOnce)
{
    IntList list = makeList({1, 2, 3, 4, 5, 6, 7});
    std::vector<int> visited;
    for (IntList::Iterator it = list.begin(); it != list.end(); ++it)
    {
        visited.push_back(*it);
        // The erase moves the iterator back to the predecessor, so the loop's ++ lands on the
        // element after the erased one. Erasing 1 puts it on the head sentinel, and the next step
        // reaches 2, so no element is skipped or seen twice.
        if (*it % 2 == 1)
            list.erase(it);
    }
    EXPECT_EQ(visited, std::vector<int>({1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(walk(list), std::vector<int>({2, 4, 6}));
    EXPECT_EQ(list.size(), 3u);
}

TEST(KaLinkedList, ErasedElementMovesIteratorsToPredecessor)
{
    // Zero serves as a marker in the last two fields, so the list values themselves must not be
    // zero.
    struct Case
    {
        std::initializer_list<int> values;
        int erased;
        int before; // 0: the head sentinel
        int after;  // reached by one advance; 0: end
    } cases[] = {
        {{1, 2, 3}, 2, 1, 3},
        {{1, 2, 3}, 1, 0, 2},
        {{1, 2, 3}, 3, 2, 0},
        {{1}, 1, 0, 0},
    };
    for (const Case& c : cases)
    {
        IntList list = makeList(c.values);
        IntList::Iterator it = at(list, c.erased);
        IntList::Iterator other = at(list, c.erased); // a second one on the same element
        list.erase(it);
        EXPECT_EQ(list.size(), c.values.size() - 1);
        // The erase was given only one of the two iterators, yet both have to move to the same
        // place.
        EXPECT_TRUE(it == other) << c.erased;
        if (c.before)
            EXPECT_EQ(*it, c.before) << c.erased;
        else
            EXPECT_TRUE(it != list.begin() && it != list.end()) << c.erased; // head sentinel
        ++it;
        ++other;
        if (c.after)
            EXPECT_EQ(*it, c.after) << c.erased;
        else
            EXPECT_TRUE(it == list.end()) << c.erased;
        EXPECT_TRUE(it == other);
    }
}

TEST(KaLinkedList, EraseIgnoresSentinelsAndForeignIterators)
{
    IntList list = makeList({1, 2});
    // Both lists hold the same values, so an erase that looked at the value instead of the owning
    // list would be noticed.
    IntList other = makeList({1, 2});
    list.erase(list.end());
    IntList::Iterator none; // never attached
    list.erase(none);
    IntList::Iterator head = list.begin();
    // The first erase removes 1 and leaves the iterator on the head sentinel. The second finds no
    // element there and does nothing, which is why 2 survives.
    list.erase(head); // head now on the head sentinel
    list.erase(head);
    list.erase(other.begin());
    EXPECT_EQ(walk(list), std::vector<int>({2}));
    EXPECT_EQ(walk(other), std::vector<int>({1, 2}));
}

TEST(KaLinkedList, ClearMovesIteratorsToHead)
{
    IntList list = makeList({1, 2, 3});
    IntList::Iterator a = list.begin();
    IntList::Iterator b = at(list, 3);
    IntList::Iterator e = list.end();
    // Iterators on elements go to the head sentinel, while one at the end stays at the end. An
    // iterator moved to the head can therefore still reach elements appended later.
    list.clear();
    EXPECT_EQ(list.size(), 0u);
    EXPECT_TRUE(a == list.last()); // empty list: last is the head sentinel
    EXPECT_TRUE(b == list.last());
    EXPECT_TRUE(e == list.end());
    list.pushBack(9);
    ++a;
    EXPECT_EQ(*a, 9);
}

TEST(KaLinkedList, PushBackLeavesEndIteratorsOnEnd)
{
    IntList list = makeList({1, 2});
    IntList::Iterator e = list.end();
    IntList::Iterator lastOne = list.last();
    // The new element goes in before the end, so an end iterator does not come to stand on it,
    // while one on the former last element reaches it with a single step.
    list.pushBack(3);
    EXPECT_TRUE(e == list.end());
    ++lastOne;
    EXPECT_EQ(*lastOne, 3);
}

TEST(KaLinkedList, RemoveFirstOccurrenceOnly)
{
    IntList list = makeList({1, 2, 1, 3});
    list.remove(1);
    EXPECT_EQ(walk(list), std::vector<int>({2, 1, 3}));
    list.remove(42);
    EXPECT_EQ(walk(list), std::vector<int>({2, 1, 3}));
}

TEST(KaLinkedList, IteratorCopyAssignAndPostfix)
{
    IntList list = makeList({1, 2, 3});
    IntList other = makeList({7});
    IntList::Iterator it = list.begin();
    // The postfix form returns an iterator on the old element, 1, while the original moves on to
    // 2.
    IntList::Iterator old = it++;
    EXPECT_EQ(*old, 1);
    EXPECT_EQ(*it, 2);
    IntList::Iterator copy(it);
    IntList::Iterator assigned = other.begin();
    assigned = it; // leaves the other list's chain, joins this one
    IntList::Iterator& same = assigned;
    assigned = same;
    // Three iterators stand on 2 at this point, made by advancing, copying and assigning. All
    // three must be known to the list in order to end up on 1.
    list.erase(it);
    EXPECT_EQ(*copy, 1);
    EXPECT_EQ(*assigned, 1);
    EXPECT_EQ(*it, 1);
    // If the reassigned iterator were still linked to its former list, this clear would move it
    // away from 1.
    other.clear();
    EXPECT_EQ(*assigned, 1);
    EXPECT_FALSE(IntList::Iterator().isAttached());
    ++old; // and an unattached iterator stays unattached
}

TEST(KaLinkedList, ValuesDestroyedExactlyOnce)
{
    // The count follows the copies: 1 here plus 3 in the list makes 4, erasing one gives 3,
    // copying the remaining two gives 5, and clearing the copy returns it to 3. The end of the
    // list leaves 1, so no value is leaked or released twice.
    auto value = std::make_shared<int>(5);
    {
        KaLinkedList<std::shared_ptr<int>> list;
        list.pushBack(value);
        list.pushBack(value);
        list.pushBack(value);
        EXPECT_EQ(value.use_count(), 4);
        list.erase(list.begin());
        EXPECT_EQ(value.use_count(), 3);
        KaLinkedList<std::shared_ptr<int>> copy(list);
        EXPECT_EQ(value.use_count(), 5);
        copy.clear();
        EXPECT_EQ(value.use_count(), 3);
    }
    EXPECT_EQ(value.use_count(), 1);
}

TEST(KaLinkedList, CopyAppendAndAssignAreDeep)
{
    KaLinkedList<KaString> list;
    list.pushBack("one");
    list.pushBack("two");
    list.pushBack("three");
    KaLinkedList<KaString> copy(list);
    copy.begin().value().append("!");
    copy.pushBack("four");
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(copy.size(), 4u);
    EXPECT_STREQ(list.begin()->c_str(), "one");
    EXPECT_STREQ(copy.begin()->c_str(), "one!");

    IntList a = makeList({1, 2});
    IntList b = makeList({3});
    a.append(b);
    // Appending a list to itself must stop after the three elements it had at the start, or it
    // would chase its own growing tail without end.
    a.append(a);
    EXPECT_EQ(walk(a), std::vector<int>({1, 2, 3, 1, 2, 3}));
    EXPECT_EQ(walk(b), std::vector<int>({3}));
    b = a;
    a.clear();
    EXPECT_EQ(walk(b), std::vector<int>({1, 2, 3, 1, 2, 3}));
    // An assignment that cleared the target before copying would lose all six elements here.
    IntList& sameList = b;
    b = sameList;
    EXPECT_EQ(b.size(), 6u);
}

TEST(KaLinkedList, IteratorOutlivingItsListIsDetached)
{
    IntList::Iterator survivor;
    {
        IntList list = makeList({1, 2});
        // The assignment attaches the iterator to a list that ends with this block, and the list's
        // destruction has to detach it, or it would keep pointing into freed elements.
        survivor = list.begin();
    }
    EXPECT_FALSE(survivor.isAttached());
    // Advancing a detached iterator does nothing, and a copy of it is detached too.
    ++survivor;
    IntList::Iterator copy(survivor);
    EXPECT_FALSE(copy.isAttached());
}

TEST(KaLinkedList, ListsMayLiveInArrays)
{
    // Arrays move their elements as raw bytes when they grow.
    KaArray<IntList> lists;
    // The array grows by one slot per append, so the lists already stored can change address again
    // and again.
    for (int i = 0; i < 5; ++i)
        lists.pushBack(makeList({i, i + 1}));
    for (int i = 0; i < 5; ++i)
    {
        IntList& list = lists[i];
        EXPECT_EQ(walk(list), std::vector<int>({i, i + 1}));
        // Attaching, erasing and advancing after the moves shows that the list's links still hold
        // at its new address. The erase puts the iterator on the head sentinel, and one step leads
        // to i + 1.
        IntList::Iterator it = list.begin();
        list.erase(it);
        ++it;
        EXPECT_EQ(*it, i + 1);
    }
}
