/*
 * Checks the reference count kept inside an object and the two pointer types that drive it:
 * KaSmartPointer, which deletes the object at its last release, and KaIntrusivePtr, which calls a
 * member function instead if it has one. The test objects report to an int or a string owned by
 * the test, so their end can still be read once they are gone. Inner blocks end the pointers'
 * lives before the final expectations. An object that went through releaseA or releaseB is still
 * alive, so the test deletes it by hand.
 */
#include <functional>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "foundation/KaIntrusivePtr.h"
#include "foundation/KaObject.h"
#include "foundation/KaReferencesCounter.h"
#include "foundation/KaSmartPointer.h"

namespace {

struct Counted : KaReferencesCounter
{
    // Points to an int of the test, which must outlive the object. A copied object gets the same
    // pointer and counts into the same int.
    int* deaths;
    explicit Counted(int* d) : deaths(d) {}
    virtual ~Counted() { ++*deaths; }
};

struct DerivedCounted : Counted
{
    // Counted separately from the base, so a deletion that ran only the base destructor would show
    // as deaths 1 and derivedDeaths 0.
    int* derivedDeaths;
    DerivedCounted(int* d, int* dd) : Counted(d), derivedDeaths(dd) {}
    ~DerivedCounted() override { ++*derivedDeaths; }
};

// Holds the only reference to another counted object.
struct Owner : Counted
{
    KaSmartPointer<Counted> child;
    KaIntrusivePtr<Counted> intrusiveChild;
    // Takes no reference: it names an object that intrusiveChild keeps alive, and so gives raw
    // assignment a source that depends on the owner.
    Counted* rawChild = nullptr;
    explicit Owner(int* d) : Counted(d) {}
};

// Logs which release function ran ('A', 'B') and its own death ('X').
struct Releasable : KaReferencesCounter
{
    std::string* log;
    explicit Releasable(std::string* l) : log(l) {}
    virtual ~Releasable() { *log += 'X'; }
    // The release functions only log and leave the object alive. A log without 'X' therefore means
    // that somebody still has to delete it.
    void releaseA() { *log += 'A'; }
    void releaseB() { *log += 'B'; }
};

// A shared resource in the engine's shape: KaObject as a virtual base.
struct Resource : virtual KaObject, KaReferencesCounter
{
    int* deaths;
    explicit Resource(int* d) : deaths(d) {}
    ~Resource() override { ++*deaths; }
};

// Adds a level below Resource, so the KaObject member used for release belongs to a virtual base
// of a base. The deaths are counted by Resource's destructor.
struct Texture : Resource
{
    explicit Texture(int* d) : Resource(d) {}
};

} // namespace

TEST(KaReferencesCounterTest, CountsAndNeverGoesBelowZero)
{
    struct Step
    {
        char op; // '+' addRef, '-' release
        // Compared for '-' steps only; the value in '+' rows is not read.
        bool result;
        unsigned int count;
    };
    // release() gives true only on the step from 1 to 0, which tells the caller to dispose of the
    // object. At 0 it gives false and the unsigned count stays 0 instead of wrapping round.
    const Step steps[] = {
        {'-', false, 0}, {'+', false, 1}, {'-', true, 0}, {'-', false, 0},
        {'+', false, 1}, {'+', false, 2}, {'-', false, 1}, {'-', true, 0},
    };
    int deaths = 0;
    Counted c(&deaths);
    for (const Step& s : steps) {
        if (s.op == '+') {
            c.addRef();
        } else {
            EXPECT_EQ(s.result, c.release());
        }
        EXPECT_EQ(s.count, c.referenceCount());
    }
    EXPECT_EQ(0, deaths); // the counter itself deletes nothing
}

TEST(KaReferencesCounterTest, CopyStartsAtZeroAndAssignmentKeepsTheCount)
{
    for (unsigned int held : {0u, 1u, 5u}) {
        SCOPED_TRACE(held);
        int deaths = 0;
        Counted source(&deaths);
        for (unsigned int i = 0; i < held; ++i)
            source.addRef();
        // The count describes who holds this very object. Nobody holds the copy yet, so taking
        // over a count of 5 would claim five holders that never release it.
        Counted copy(source);
        EXPECT_EQ(0u, copy.referenceCount());
        Counted target(&deaths);
        target.addRef();
        // The target keeps its own single holder, whether the source is held 0, 1 or 5 times.
        target = source;
        EXPECT_EQ(1u, target.referenceCount());
        EXPECT_EQ(held, source.referenceCount());
    }
}

TEST(KaSmartPointerTest, IsTheSizeOfARawPointer)
{
    // One raw pointer leaves no room for a virtual table pointer or a stored release function. The
    // first three checks are made at compile time; only the null state is tested at run time.
    static_assert(sizeof(KaSmartPointer<Counted>) == sizeof(Counted*), "");
    static_assert(!std::is_polymorphic<KaSmartPointer<Counted>>::value, "");
    static_assert(std::is_polymorphic<KaIntrusivePtr<Counted>>::value, "");
    EXPECT_TRUE(KaSmartPointer<Counted>().isNull());
}

TEST(KaSmartPointerTest, LastHolderDestroysOnce)
{
    int deaths = 0;
    Counted* object = new Counted(&deaths);
    {
        // A new object starts at count 0; the pointer takes the first reference.
        KaSmartPointer<Counted> first(object);
        EXPECT_EQ(1u, object->referenceCount());
        {
            KaSmartPointer<Counted> second(first);
            EXPECT_EQ(2u, object->referenceCount());
            EXPECT_TRUE(second == first);
            EXPECT_EQ(object, second.get());
        }
        EXPECT_EQ(1u, object->referenceCount());
        EXPECT_EQ(0, deaths);
    }
    EXPECT_EQ(1, deaths);
}

TEST(KaSmartPointerTest, SelfAssignmentKeepsTheObject)
{
    int deaths = 0;
    KaSmartPointer<Counted> p(new Counted(&deaths));
    KaSmartPointer<Counted>& alias = p;
    // The object has a single reference here. Letting go of the old object before taking the new
    // one would bring the count to 0 and delete the very object being assigned.
    p = alias;
    EXPECT_EQ(0, deaths);
    ASSERT_FALSE(p.isNull());
    EXPECT_EQ(1u, p->referenceCount());
}

TEST(KaSmartPointerTest, AssignmentMovesTheReference)
{
    struct Case
    {
        const char* name;
        bool sourceNull;
        bool sameObject;
    };
    const Case cases[] = {
        {"other object", false, false},
        {"null", true, false},
        {"same object", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int oldDeaths = 0, newDeaths = 0;
        Counted* old = new Counted(&oldDeaths);
        KaSmartPointer<Counted> target(old);
        // A second holder keeps the old object alive after target lets it go, so its count can
        // still be read below.
        KaSmartPointer<Counted> keep(old);
        Counted* incoming = c.sourceNull ? nullptr : c.sameObject ? old : new Counted(&newDeaths);
        {
            KaSmartPointer<Counted> source(incoming);
            target = source;
            EXPECT_EQ(incoming, target.get());
            if (incoming) {
                // For the same object the holders are target, keep and source, which makes 3; a
                // different object has only target and source.
                EXPECT_EQ(c.sameObject ? 3u : 2u, incoming->referenceCount());
            }
        }
        // With source gone, the same object is held by target and keep. In the other rows, null
        // included, target has moved away and only keep is left.
        EXPECT_EQ(c.sameObject ? 2u : 1u, old->referenceCount());
        keep.release();
        // Where target moved away, keep was the last holder and its release destroys the object.
        // In the same-object row that falls to target, two lines on.
        EXPECT_EQ(c.sameObject ? 0 : 1, oldDeaths);
        target.release();
        EXPECT_TRUE(target.isNull());
        EXPECT_EQ(1, oldDeaths);
        EXPECT_EQ(c.sourceNull || c.sameObject ? 0 : 1, newDeaths);
    }
}

TEST(KaSmartPointerTest, FieldIsNullBeforeTheObjectDies)
{
    // Static because a local class cannot use automatic variables of the function around it.
    static KaSmartPointer<Counted>* holder = nullptr;
    static bool sawNull = false;
    struct Watcher : Counted
    {
        explicit Watcher(int* d) : Counted(d) {}
        // Runs inside p.release(). The pointer must clear its field before it deletes, or code
        // reached from the destructor would find a pointer to a dying object.
        ~Watcher() override { sawNull = holder->isNull(); }
    };
    int deaths = 0;
    KaSmartPointer<Counted> p(new Watcher(&deaths));
    holder = &p;
    p.release();
    EXPECT_EQ(1, deaths);
    EXPECT_TRUE(sawNull);
    holder = nullptr;
}

TEST(KaSmartPointerTest, ReleaseAtCountZeroDestroysNothing)
{
    int deaths = 0;
    Counted* object = new Counted(&deaths);
    KaSmartPointer<Counted> p(object);
    object->release(); // count 0 behind the pointer's back
    // The counter answers false at 0, so the pointer only clears itself. The object stays alive
    // and the test deletes it.
    p.release();
    EXPECT_TRUE(p.isNull());
    EXPECT_EQ(0, deaths);
    EXPECT_EQ(0u, object->referenceCount());
    delete object;
}

TEST(KaSmartPointerTest, DeletesThroughTheVirtualDestructor)
{
    int deaths = 0, derivedDeaths = 0;
    {
        KaSmartPointer<DerivedCounted> derived(new DerivedCounted(&deaths, &derivedDeaths));
        // The converting copy takes its own reference to the same object. Locals die in reverse
        // order: base brings the count to 1, then derived does the deletion.
        KaSmartPointer<Counted> base(derived);
        EXPECT_EQ(2u, base->referenceCount());
    }
    EXPECT_EQ(1, deaths);
    EXPECT_EQ(1, derivedDeaths);
}

// Taking an object held only by the object being let go must not lose it.
TEST(KaSmartPointerTest, AssignFromPointerOwnedByTheReleasedObject)
{
    int ownerDeaths = 0, childDeaths = 0;
    Owner* owner = new Owner(&ownerDeaths);
    owner->child = new Counted(&childDeaths);
    KaSmartPointer<Counted> p(owner);
    // The child has count 1 and the source pointer lies inside the owner. p must take the child
    // first (2); the owner then dies with its own reference (1). In the other order the child
    // would die with the owner.
    p = owner->child;
    EXPECT_EQ(1, ownerDeaths);
    EXPECT_EQ(0, childDeaths);
    ASSERT_FALSE(p.isNull());
    EXPECT_EQ(1u, p->referenceCount());
    p.release();
    EXPECT_EQ(1, childDeaths);
}

TEST(KaIntrusivePtrTest, ReleaseFunctionReplacesDeletion)
{
    std::string log;
    Releasable* object = new Releasable(&log);
    {
        KaIntrusivePtr<Releasable> p(object, &Releasable::releaseA);
        KaIntrusivePtr<Releasable> q(p);
        // The count goes from 2 to 1, so no release function runs yet.
        q.release();
        EXPECT_EQ("", log);
        p.release();
        EXPECT_TRUE(p.isNull());
        // The function belongs to the pointer and stays after the object is let go. Being null, p
        // must not call it again when the block ends: the log stays at a single 'A'.
        EXPECT_TRUE(p.hasReleaseFunction());
        EXPECT_EQ(0u, object->referenceCount());
    }
    EXPECT_EQ("A", log);
    delete object;
}

TEST(KaIntrusivePtrTest, WithoutReleaseFunctionTheObjectIsDeleted)
{
    std::string log;
    {
        KaIntrusivePtr<Releasable> p(new Releasable(&log));
        KaIntrusivePtr<Releasable> q;
        q = p;
        EXPECT_EQ(2u, q->referenceCount());
        // q still holds the object, so the deletion waits until q ends with the block.
        p.release();
        EXPECT_EQ("", log);
    }
    EXPECT_EQ("X", log);
}

// Which release function a pointer ends up with after copying, and which one
// the object it held before goes through.
TEST(KaIntrusivePtrTest, ReleaseFunctionTravelsWithCopies)
{
    typedef void (Releasable::*Fn)();
    struct Case
    {
        const char* name;
        bool assign; // copy assignment instead of copy construction
        Fn source;
        Fn target;
        // As source lets go first, this shows the function held by the copy or the target, not the
        // one source started with.
        const char* objectLog;   // the source's object at its last release
        const char* previousLog; // what the target held before the assignment
    };
    // In "assign A over B" the previous object still leaves through B, and A serves the new one.
    // In "assign none over B" the source brings no function, so the target keeps B and uses it for
    // both objects.
    const Case cases[] = {
        {"construct from A", false, &Releasable::releaseA, nullptr, "A", ""},
        {"construct from none", false, nullptr, nullptr, "X", ""},
        {"assign A over B", true, &Releasable::releaseA, &Releasable::releaseB, "A", "B"},
        {"assign none over B", true, nullptr, &Releasable::releaseB, "B", "B"},
        {"assign none over none", true, nullptr, nullptr, "X", "X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string objectLog, previousLog;
        Releasable* object = new Releasable(&objectLog);
        Releasable* previous = new Releasable(&previousLog);
        {
            KaIntrusivePtr<Releasable> source(c.source);
            // The function is set before there is an object; assigning a raw pointer must leave it
            // in place for the copies below.
            source = object;
            if (c.assign) {
                KaIntrusivePtr<Releasable> target(c.target);
                target = previous;
                target = source;
                EXPECT_EQ(std::string(c.previousLog), previousLog);
                EXPECT_EQ(2u, object->referenceCount());
                source.release();
                EXPECT_EQ("", objectLog);
            } else {
                KaIntrusivePtr<Releasable> copy(source);
                EXPECT_EQ(c.source != nullptr, copy.hasReleaseFunction());
                EXPECT_EQ(2u, object->referenceCount());
                source.release();
                EXPECT_EQ("", objectLog);
            }
        }
        EXPECT_EQ(std::string(c.objectLog), objectLog);
        // An 'X' means the destructor has run. Otherwise the object only went through a release
        // function or, for previous in the construct rows, was never held, and is deleted here.
        if (objectLog.find('X') == std::string::npos)
            delete object;
        if (previousLog.find('X') == std::string::npos)
            delete previous;
    }
}

TEST(KaIntrusivePtrTest, RawAssignmentOfTheHeldPointerChangesNothing)
{
    std::string log;
    Releasable* object = new Releasable(&log);
    {
        KaIntrusivePtr<Releasable> p(object);
        p = object;
        // Counting the object a second time would give 2, and it would then outlive its only
        // pointer.
        EXPECT_EQ(1u, object->referenceCount());
        EXPECT_EQ("", log);
    }
    EXPECT_EQ("X", log);
}

// Assigning a pointer to itself, or the object it holds, at count 1 must not
// let the object go through either release path.
TEST(KaIntrusivePtrTest, SelfAssignmentAtCountOneKeepsTheObject)
{
    for (bool withFunction : {false, true}) {
        for (bool raw : {false, true}) {
            SCOPED_TRACE(testing::Message() << "function " << withFunction << " raw " << raw);
            std::string log;
            Releasable* object = new Releasable(&log);
            {
                KaIntrusivePtr<Releasable> p(object);
                // The function is set while the object is already held, and it must still apply to
                // that object's last release.
                if (withFunction)
                    p.setReleaseFunction(&Releasable::releaseA);
                KaIntrusivePtr<Releasable>& alias = p;
                if (raw)
                    p = object;
                else
                    p = alias;
                EXPECT_EQ("", log);
                EXPECT_EQ(object, p.get());
                EXPECT_EQ(1u, object->referenceCount());
                EXPECT_EQ(withFunction, p.hasReleaseFunction());
            }
            // The end of the block is the one real release, so the log holds exactly one letter,
            // 'A' or 'X'.
            EXPECT_EQ(withFunction ? "A" : "X", log);
            if (withFunction)
                delete object;
        }
    }
}

TEST(KaSmartPointerTest, RawAssignmentOfTheHeldObjectAtCountOne)
{
    int deaths = 0;
    Counted* object = new Counted(&deaths);
    {
        KaSmartPointer<Counted> p(object);
        // The raw pointer adds no reference of its own, so p's single count is all that keeps the
        // object alive during the assignment.
        p = object;
        EXPECT_EQ(0, deaths);
        EXPECT_EQ(1u, object->referenceCount());
    }
    EXPECT_EQ(1, deaths);
}

TEST(KaIntrusivePtrTest, RawAssignmentKeepsTheReleaseFunction)
{
    std::string firstLog, secondLog;
    Releasable* first = new Releasable(&firstLog);
    Releasable* second = new Releasable(&secondLog);
    {
        KaIntrusivePtr<Releasable> p(first, &Releasable::releaseB);
        // A raw pointer brings no function with it: releaseB runs for the first object here and
        // for the second when the block ends.
        p = second;
        EXPECT_EQ("B", firstLog);
        EXPECT_EQ(1u, second->referenceCount());
    }
    EXPECT_EQ("B", secondLog);
    delete first;
    delete second;
}

TEST(KaIntrusivePtrTest, ReleaseAtCountZeroDestroysNothing)
{
    std::string log;
    Releasable* object = new Releasable(&log);
    // One object serves both passes, since neither destroys it and each leaves its count at 0.
    for (bool withFunction : {true, false}) {
        KaIntrusivePtr<Releasable> p(object);
        if (withFunction)
            p.setReleaseFunction(&Releasable::releaseA);
        object->KaReferencesCounter::release(); // count 0 behind the pointer's back
        p.release();
        EXPECT_TRUE(p.isNull());
        EXPECT_EQ("", log);
    }
    delete object;
}

TEST(KaIntrusivePtrTest, AssignFromPointerOwnedByTheReleasedObject)
{
    for (bool raw : {false, true}) {
        SCOPED_TRACE(raw ? "raw" : "copy");
        int ownerDeaths = 0, childDeaths = 0;
        Owner* owner = new Owner(&ownerDeaths);
        Counted* child = new Counted(&childDeaths);
        owner->intrusiveChild = child;
        owner->rawChild = child;
        KaIntrusivePtr<Counted> p(owner);
        // Either way the child is held only through the owner, at count 1. p must add its
        // reference before it lets the owner go, so the count runs 1, 2, 1; otherwise the child
        // would be destroyed with the owner.
        if (raw)
            p = owner->rawChild;
        else
            p = owner->intrusiveChild;
        EXPECT_EQ(1, ownerDeaths);
        EXPECT_EQ(0, childDeaths);
        EXPECT_EQ(1u, child->referenceCount());
        p.release();
        EXPECT_EQ(1, childDeaths);
    }
}

// The engine's use: a resource whose last reference hands it to deferred
// deletion through a member of its virtual KaObject base.
TEST(KaIntrusivePtrTest, ReleaseThroughVirtualBaseDeleteLater)
{
    // The queue is shared by the whole program, so it is emptied first; the size of 1 below then
    // comes from this test alone.
    KaObject::deletePendingObjects();
    int deaths = 0;
    {
        // C++ does not convert a pointer to a member of a virtual base into one of the derived
        // class, so the pointer has to accept the KaObject member in its own type.
        KaIntrusivePtr<Texture> p(&KaObject::deleteLater);
        p = new Texture(&deaths);
        KaIntrusivePtr<Texture> q(p);
    }
    // q ends first and p is the last holder, which queues the texture. It stays alive until the
    // flush below deletes it.
    EXPECT_EQ(0, deaths);
    EXPECT_EQ(1u, KaObject::pendingObjects().size());
    KaObject::deletePendingObjects();
    EXPECT_EQ(1, deaths);
}

TEST(KaIntrusivePtrTest, DeletesThroughTheVirtualDestructor)
{
    int deaths = 0, derivedDeaths = 0;
    {
        // Both pointers are typed on the base, so the delete reaches the derived destructor only
        // because Counted's is virtual.
        KaIntrusivePtr<Counted> p(new DerivedCounted(&deaths, &derivedDeaths));
        KaIntrusivePtr<Counted> q(nullptr);
        q = p;
    }
    EXPECT_EQ(1, deaths);
    EXPECT_EQ(1, derivedDeaths);
}
