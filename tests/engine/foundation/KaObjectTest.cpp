#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "foundation/KaObject.h"

namespace {

std::vector<std::string> g_log;

// Logs its name when destroyed; may queue other objects from its destructor.
struct Logged : KaObject
{
    std::string name;
    std::vector<KaObject*> queueOnDeath;
    explicit Logged(const std::string& n) : name(n) {}
    ~Logged() override
    {
        g_log.push_back(name);
        for (KaObject* o : queueOnDeath)
            o->deleteLater();
    }
};

// Queues itself again while it is being deleted.
struct SelfRequeue : KaObject
{
    ~SelfRequeue() override
    {
        g_log.push_back("self");
        deleteLater();
    }
};

// Objects of this class always live in one slot, so a new one takes the
// address of the one deleted before it.
struct SameAddress : KaObject
{
    alignas(std::max_align_t) static unsigned char slot[64];
    static bool used;
    std::string name;
    bool spawn;
    SameAddress(const std::string& n, bool s) : name(n), spawn(s) {}
    static void* operator new(std::size_t size)
    {
        if (used || size > sizeof(slot))
            std::abort();
        used = true;
        return slot;
    }
    static void operator delete(void*) { used = false; }
    ~SameAddress() override { g_log.push_back(name); }
};
alignas(std::max_align_t) unsigned char SameAddress::slot[64];
bool SameAddress::used = false;

// Creates a SameAddress from its destructor, after the slot was freed.
struct Spawner : KaObject
{
    ~Spawner() override
    {
        g_log.push_back("spawner");
        (new SameAddress("second", false))->deleteLater();
    }
};

struct Base : virtual KaObject
{
    ~Base() override { g_log.push_back("Base"); }
};
struct Left : virtual Base
{
    ~Left() override { g_log.push_back("Left"); }
};
struct Right : virtual KaObject
{
    ~Right() override { g_log.push_back("Right"); }
};
struct Joined : Left, Right
{
    ~Joined() override { g_log.push_back("Joined"); }
};

// Flushes from its destructor, then queues what it still owns.
struct NestedFlusher : KaObject
{
    std::vector<KaObject*> queueBefore;
    std::vector<KaObject*> queueAfter;
    ~NestedFlusher() override
    {
        g_log.push_back("flusher");
        for (KaObject* o : queueBefore)
            o->deleteLater();
        KaObject::deletePendingObjects();
        for (KaObject* o : queueAfter)
            o->deleteLater();
    }
};

// Built before main, so destroyed after the queue: when armed, its destructor
// queues and flushes once the queue is gone.
struct LateFlusher
{
    bool armed = false;
    ~LateFlusher()
    {
        if (!armed)
            return;
        struct ExitProbe : KaObject
        {
            ~ExitProbe() override { _exit(3); }
        };
        alignas(ExitProbe) static unsigned char memory[sizeof(ExitProbe)];
        (new (memory) ExitProbe())->deleteLater();
        KaObject::deletePendingObjects();
    }
};
LateFlusher g_lateFlusher;

class KaObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KaObject::deletePendingObjects();
        g_log.clear();
    }
    void TearDown() override { KaObject::deletePendingObjects(); }
};

typedef std::vector<std::string> Names;

} // namespace

TEST_F(KaObjectTest, FlushDeletesInQueuingOrder)
{
    (new Logged("A"))->deleteLater();
    (new Logged("B"))->deleteLater();
    (new Logged("C"))->deleteLater();
    EXPECT_TRUE(g_log.empty());
    EXPECT_EQ(3u, KaObject::pendingObjects().size());
    KaObject::deletePendingObjects();
    EXPECT_EQ((Names{"A", "B", "C"}), g_log);
    EXPECT_EQ(0u, KaObject::pendingObjects().size());
}

// Objects queued by destructors during a flush die in the same flush, behind
// everything queued before them; enough of them to move the queue's buffer.
TEST_F(KaObjectTest, ObjectsQueuedDuringTheFlushDieInTheSameFlush)
{
    struct Case
    {
        const char* name;
        int children;
        int grandChildren;
    };
    const Case cases[] = {
        {"one child", 1, 0},
        {"many children", 40, 0},
        {"grandchildren", 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        Logged* a = new Logged("A");
        Logged* b = new Logged("B");
        Names expected = {"A", "B"};
        Names later;
        for (int i = 0; i < c.children; ++i) {
            std::string name = "c" + std::to_string(i);
            Logged* child = new Logged(name);
            a->queueOnDeath.push_back(child);
            expected.push_back(name);
            for (int j = 0; j < c.grandChildren; ++j) {
                std::string gname = name + "g" + std::to_string(j);
                child->queueOnDeath.push_back(new Logged(gname));
                later.push_back(gname);
            }
        }
        expected.insert(expected.end(), later.begin(), later.end());
        a->deleteLater();
        b->deleteLater();
        KaObject::deletePendingObjects();
        EXPECT_EQ(expected, g_log);
        EXPECT_EQ(0u, KaObject::pendingObjects().size());
    }
}

TEST_F(KaObjectTest, FlushKeepsTheQueueRoom)
{
    // Earlier tests of this program may have grown the queue already: fill
    // it to one past its present room, which grows it by exactly one slot.
    const unsigned int start = KaObject::pendingObjects().capacity();
    for (unsigned int i = 0; i <= start; ++i)
        (new Logged("x"))->deleteLater();
    const unsigned int room = KaObject::pendingObjects().capacity();
    EXPECT_EQ(start + 1, room);
    KaObject::deletePendingObjects();
    EXPECT_EQ(start + 1, g_log.size());
    EXPECT_EQ(0u, KaObject::pendingObjects().size());
    EXPECT_EQ(room, KaObject::pendingObjects().capacity());
    // Later appends reuse the room.
    (new Logged("y"))->deleteLater();
    EXPECT_EQ(room, KaObject::pendingObjects().capacity());
}

TEST_F(KaObjectTest, FlushOfAnEmptyQueueChangesNothing)
{
    (new Logged("x"))->deleteLater();
    KaObject::deletePendingObjects();
    g_log.clear();
    const KaArray<KaObject*>& queue = KaObject::pendingObjects();
    const void* storage = &queue.storage();
    const unsigned int room = queue.capacity();
    KaObject::deletePendingObjects();
    EXPECT_TRUE(g_log.empty());
    EXPECT_EQ(0u, queue.size());
    EXPECT_EQ(room, queue.capacity());
    EXPECT_EQ(storage, &queue.storage());
}

TEST_F(KaObjectTest, SecondRequestForAQueuedObjectIsIgnored)
{
    Logged* a = new Logged("A");
    Logged* b = new Logged("B");
    a->deleteLater();
    b->deleteLater();
    a->deleteLater();
    EXPECT_EQ(2u, KaObject::pendingObjects().size());
    KaObject::deletePendingObjects();
    EXPECT_EQ((Names{"A", "B"}), g_log);
}

TEST_F(KaObjectTest, RequeueFromOwnDestructorIsIgnored)
{
    (new SelfRequeue())->deleteLater();
    KaObject::deletePendingObjects();
    EXPECT_EQ((Names{"self"}), g_log);
    EXPECT_EQ(0u, KaObject::pendingObjects().size());
}

TEST_F(KaObjectTest, RequeueByAnotherDestructorDuringTheFlushIsIgnored)
{
    Logged* a = new Logged("A");
    Logged* b = new Logged("B");
    a->queueOnDeath.push_back(b); // b is already queued behind a
    a->deleteLater();
    b->deleteLater();
    KaObject::deletePendingObjects();
    EXPECT_EQ((Names{"A", "B"}), g_log);
}

// An address freed earlier in the flush and taken by a new object is a new
// request, not a repeated one.
TEST_F(KaObjectTest, NewObjectAtAFreedAddressIsQueued)
{
    SameAddress* first = new SameAddress("first", false);
    first->deleteLater();
    (new Spawner())->deleteLater();
    KaObject::deletePendingObjects();
    EXPECT_EQ((Names{"first", "spawner", "second"}), g_log);
    EXPECT_FALSE(SameAddress::used);
}

TEST_F(KaObjectTest, DeletionRunsTheWholeDestructorChain)
{
    KaObject* object = new Joined();
    delete object;
    EXPECT_EQ((Names{"Joined", "Right", "Left", "Base"}), g_log);
    g_log.clear();
    Left* left = new Joined();
    left->deleteLater();
    KaObject::deletePendingObjects();
    EXPECT_EQ((Names{"Joined", "Right", "Left", "Base"}), g_log);
}

// At exit the queue only frees its own storage: what is still listed is not
// deleted. The object lives in static memory and its destructor would end the
// process with code 3.
TEST_F(KaObjectTest, ExitLeavesQueuedObjectsAlone)
{
    struct ExitProbe : KaObject
    {
        ~ExitProbe() override { _exit(3); }
    };
    EXPECT_EXIT(
        {
            alignas(ExitProbe) static unsigned char memory[sizeof(ExitProbe)];
            ExitProbe* probe = new (memory) ExitProbe();
            probe->deleteLater();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A flush started from a destructor during the flush leaves the work to the
// running one: everything is still deleted once, in queuing order.
TEST_F(KaObjectTest, FlushFromADestructorDuringTheFlush)
{
    NestedFlusher* flusher = new NestedFlusher();
    Logged* before = new Logged("before");
    Logged* after = new Logged("after");
    flusher->queueBefore.push_back(before);
    flusher->queueAfter.push_back(after);
    flusher->deleteLater();
    (new Logged("B"))->deleteLater();
    KaObject::deletePendingObjects();
    EXPECT_EQ((Names{"flusher", "B", "before", "after"}), g_log);
    EXPECT_EQ(0u, KaObject::pendingObjects().size());
}

// Destructors running after the queue's own exit-time destruction may still
// queue and flush: nothing happens, nothing crashes.
TEST_F(KaObjectTest, QueueAndFlushAfterTheQueueIsGone)
{
    EXPECT_EXIT(
        {
            g_lateFlusher.armed = true;
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
