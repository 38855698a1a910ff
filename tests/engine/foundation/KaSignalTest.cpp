/*
 * Exercises signals that call their registered callbacks from highest to lowest priority until one
 * returns true, and a holder that takes its registrations back when it is cleared or destroyed.
 * The tests share one method: a handler appends its id to a log when called, and the log is
 * compared with the expected call order. Handlers can also run an action in the middle of an
 * emission, which is how removal, addition, nesting and destruction of the signal itself are
 * provoked. Signals and callbacks keep plain pointers to handlers, so a handler has to be
 * unregistered before it dies if the signal may still be called.
 */
#include "foundation/KaSignal.h"
#include "foundation/KaString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

typedef std::vector<int> Log;

// A registrant with a few handlers. Each call logs the id; an optional action
// runs inside the handler.
struct Handler
{
    Handler(Log* log, int id, bool consume = false) : log(log), id(id), consume(consume) {}

    // The id is logged before the action runs, so ids from a nested emission come after the id of
    // the handler that started it. The result is read from the member after the action, so an
    // action must not destroy the handler it runs in.
    bool on()
    {
        log->push_back(id);
        if (action)
            action();
        return consume;
    }
    bool other()
    {
        // The negated id tells this method apart from the other two in a log: handler 2 leaves -2
        // here.
        log->push_back(-id);
        return false;
    }
    bool onValue(unsigned value)
    {
        log->push_back(id);
        lastValue = value;
        if (action)
            action();
        return consume;
    }

    // Not owned; the log has to outlive the handler.
    Log* log;
    int id;
    bool consume;
    unsigned lastValue = 0;
    // Empty by default, and tested before use because calling an empty std::function throws.
    std::function<void()> action;
};

// A callback class of its own, with a destruction counter and a priority
// that the test can change.
struct CountedCallback : public KaICallback0Param
{
    CountedCallback(Log* log, int id, float p, int* destroyed) : log(log), id(id), p(p), destroyed(destroyed) {}
    ~CountedCallback() override
    {
        // The counter is optional; tests that don't watch destruction pass null.
        if (destroyed)
            ++*destroyed;
    }
    bool call() override
    {
        log->push_back(id);
        return false;
    }
    void setPriority(float priority) override { p = priority; }
    float priority() const override { return p; }
    // Equality is plain identity, so a second object with the same id and priority still counts as
    // different.
    bool equals(const KaICallback0Param* other) const override { return other == this; }
    bool sameObject(const KaICallback0Param* other) const override { return other == this; }

    Log* log;
    int id;
    float p;
    // Not owned. It is written from the destructor, so it must be declared before whatever holds
    // the callback.
    int* destroyed;
};

typedef KaSmartPointer<KaICallback0Param> Callback0;
typedef KaSmartPointer<KaICallback1Param<unsigned>> Callback1;

// Ids of the stored callbacks of a one-argument signal, in stored order.
std::vector<int> storedIds(const KaSignal1Param<unsigned>& signal, const std::vector<Handler*>& handlers)
{
    std::vector<int> ids;
    for (unsigned i = 0; i < signal.size(); ++i)
    {
        // The cast is unchecked. It holds only for callbacks that add() made from a Handler and
        // its member function; a signal filled in another way must not be passed here.
        const auto* cb = static_cast<const KaCallback1Param<unsigned, Handler>*>(signal[i].get());
        // Matching is by address, and the id comes from the handler found. A callback whose
        // handler is missing from the list adds nothing, so a forgotten entry shows up as a result
        // that is too short.
        for (const Handler* h : handlers)
            if (cb->object() == h)
                ids.push_back(h->id);
    }
    return ids;
}

} // namespace

TEST(KaCallback, CallsMemberAndKeepsPriority)
{
    Log log;
    Handler h(&log, 7, true);
    // The priorities used here are exactly representable as float, which is why they can be
    // compared with plain equality.
    Callback0 cb(new KaCallback0Param<Handler>(&h, &Handler::on, 1.5f));
    EXPECT_EQ(cb->priority(), 1.5f);
    cb->setPriority(-3.0f);
    EXPECT_EQ(cb->priority(), -3.0f);
    // The handler was built to consume, so true here shows that its return value is passed through
    // the callback unchanged.
    EXPECT_TRUE(cb->call());
    EXPECT_EQ(log, Log({7}));

    Callback1 cb1(new KaCallback1Param<unsigned, Handler>(&h, &Handler::onValue, 0.0f));
    EXPECT_TRUE(cb1->call(42u));
    EXPECT_EQ(h.lastValue, 42u);
}

// Equality needs the same object and the same method and ignores priority, while sameObject needs
// only the object. A callback of another class or a null pointer must give false for both instead
// of being cast blindly.
TEST(KaCallback, EqualsAndSameObject)
{
    Log log;
    Handler a(&log, 1), b(&log, 2);
    // Declared before the table, so it still exists when the callbacks in the table are destroyed
    // and count themselves.
    int destroyed = 0;
    Callback0 ref(new KaCallback0Param<Handler>(&a, &Handler::on, 0.0f));
    struct Case
    {
        const char* what;
        Callback0 other;
        bool equals;
        bool sameObject;
    } cases[] = {
        {"same pair, other priority", Callback0(new KaCallback0Param<Handler>(&a, &Handler::on, 9.0f)), true, true},
        {"other method", Callback0(new KaCallback0Param<Handler>(&a, &Handler::other, 0.0f)), false, true},
        {"other object", Callback0(new KaCallback0Param<Handler>(&b, &Handler::on, 0.0f)), false, false},
        {"other class", Callback0(new CountedCallback(&log, 1, 0.0f, &destroyed)), false, false},
        {"null", Callback0(), false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ref->equals(c.other.get()), c.equals) << c.what;
        EXPECT_EQ(ref->sameObject(c.other.get()), c.sameObject) << c.what;
    }
}

// Unlike the signal without arguments, this one is already sorted after each add. A newcomer goes
// in front of the first lower priority and behind its equals, so equal priorities keep their order
// of registration.
TEST(KaSignal, OneParamAddInsertsByPriority)
{
    Log log;
    Handler p2(&log, 2), p1a(&log, 11), p1b(&log, 12), p0(&log, 0), n1(&log, 13), p5(&log, 5), m1(&log, -1),
        nan(&log, 99);
    KaSignal1Param<unsigned> s;
    s.add(&p2, &Handler::onValue, 2.0f);
    s.add(&p1a, &Handler::onValue, 1.0f);
    s.add(&p1b, &Handler::onValue, 1.0f);
    s.add(&p0, &Handler::onValue, 0.0f);
    std::vector<Handler*> all = {&p2, &p1a, &p1b, &p0, &n1, &p5, &m1, &nan};

    // With 2, 1, 1, 0 stored, another 1.0 lands behind both existing ones: 11 and 12 stay ahead of
    // 13, and 0 moves back.
    s.add(&n1, &Handler::onValue, 1.0f);
    EXPECT_EQ(storedIds(s, all), std::vector<int>({2, 11, 12, 13, 0}));
    s.add(&p5, &Handler::onValue, 5.0f);
    EXPECT_EQ(storedIds(s, all), std::vector<int>({5, 2, 11, 12, 13, 0}));
    s.add(&m1, &Handler::onValue, -1.0f);
    EXPECT_EQ(storedIds(s, all), std::vector<int>({5, 2, 11, 12, 13, 0, -1}));
    // NaN compares false with everything, so a plain comparison could leave it anywhere; it has to
    // end up behind even the -1.0 entry.
    s.add(&nan, &Handler::onValue, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(storedIds(s, all), std::vector<int>({5, 2, 11, 12, 13, 0, -1, 99}));
    // Storage grows one element at a time.
    EXPECT_EQ(s.capacity(), s.size());

    // No handler consumes, so the emission runs through the whole list and the log must equal the
    // stored order.
    EXPECT_FALSE(s.call(3u));
    EXPECT_EQ(log, Log({5, 2, 11, 12, 13, 0, -1, 99}));
    EXPECT_EQ(p0.lastValue, 3u);
}

// Here add() appends, and sorting is left to call(). The priorities are stored as 0, 3, 1 and
// become 3, 1, 0 with the first emission, so an index taken before a call may mean another
// callback after it.
TEST(KaSignal, NoParamKeepsAddOrderUntilEmission)
{
    Log log;
    Handler low(&log, 0), high(&log, 3), mid(&log, 1);
    KaSignal0Param s;
    s.add(&low, &Handler::on, 0.0f);
    s.add(&high, &Handler::on, 3.0f);
    s.add(&mid, &Handler::on, 1.0);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0]->priority(), 0.0f);
    EXPECT_EQ(s[1]->priority(), 3.0f);

    EXPECT_FALSE(s.call());
    EXPECT_EQ(log, Log({3, 1, 0}));
    // The emission leaves the stored array sorted.
    EXPECT_EQ(s[0]->priority(), 3.0f);
    EXPECT_EQ(s[2]->priority(), 0.0f);
}

// The handler with priority 1 is added second but runs first. With false then true, it logs 1 and
// passes on, then the other logs 0 and consumes, giving {1, 0} and true. An empty signal reports
// false.
TEST(KaSignal, FirstTrueConsumes)
{
    struct Case
    {
        bool first, second;
        bool result;
        Log calls;
    } cases[] = {
        {true, true, true, {1}},
        {true, false, true, {1}},
        {false, true, true, {1, 0}},
        {false, false, false, {1, 0}},
    };
    for (const Case& c : cases)
    {
        Log log;
        Handler h0(&log, 0, c.second), h1(&log, 1, c.first);
        KaSignal0Param s;
        s.add(&h0, &Handler::on, 0.0f);
        s.add(&h1, &Handler::on, 1.0f);
        EXPECT_EQ(s.call(), c.result);
        EXPECT_EQ(log, c.calls);
    }
    KaSignal0Param empty;
    EXPECT_FALSE(empty.call());
}

// A negative result means that the first priority is served earlier. NaN ranks behind everything,
// negative infinity included, and equals itself; without that rule the comparison would not be a
// strict order and sorting by it would be undefined.
TEST(KaSignal, ComparePriorityIsAConsistentOrder)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float a, b;
        int result;
    } cases[] = {
        {2.0f, 1.0f, -1}, {1.0f, 2.0f, 1}, {1.0f, 1.0f, 0}, {0.0f, -0.0f, 0},
        {inf, 3.4028235e38f, -1}, {-inf, 0.0f, 1},
        {nan, 1.0f, 1}, {1.0f, nan, -1}, {nan, -inf, 1}, {nan, nan, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(KaSignal0Param::comparePriority(c.a, c.b), c.result) << c.a << " vs " << c.b;
        // Swapping the arguments must flip the sign, so each row also checks its mirror image.
        EXPECT_EQ(KaSignal0Param::comparePriority(c.b, c.a), -c.result) << c.b << " vs " << c.a;
    }
}

TEST(KaSignal, NotANumberPrioritiesAreServedLast)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The ids are indices into this array. The ordinary numbers from high to low sit at 6, 3, 9,
    // 1, 7, 4, which is the expected start of the log; the four NaN entries at 0, 2, 5 and 8
    // follow.
    const float priorities[] = {nan, 1.0f, nan, 5.0f, -2.0f, nan, 3.4028235e38f, 0.0f, nan, 2.0f};
    Log log;
    KaSignal0Param s;
    int destroyed = 0;
    // pushBack() stores without sorting, so the emission has to do all the ordering.
    for (int i = 0; i < 10; ++i)
        s.pushBack(Callback0(new CountedCallback(&log, i, priorities[i], &destroyed)));
    EXPECT_FALSE(s.call());
    ASSERT_EQ(log.size(), 10u);
    EXPECT_EQ(Log(log.begin(), log.begin() + 6), Log({6, 3, 9, 1, 7, 4}));
    // The order among the NaN entries is left open; only their place at the end is checked.
    for (size_t i = 6; i < 10; ++i)
        EXPECT_TRUE(std::isnan(priorities[log[i]]));
}

// If the sort asked for priorities while comparing, the answers would contradict each other and
// callbacks could be lost, doubled or read out of bounds. The test demands no particular order,
// just that each of the 40 runs once per emission.
TEST(KaSignal, PriorityChangingWhileSortingCallsEveryoneOnce)
{
    // A computed priority that differs on every query.
    struct Flipping : public CountedCallback
    {
        using CountedCallback::CountedCallback;
        float priority() const override
        {
            // Each query advances a small generator, and the remainder gives a priority from 0 to
            // 6. From the starting state 1, the next state is 1103527590, so the first answer is
            // 4.
            flips = (flips * 1103515245u + 12345u) & 0x7fffffffu;
            return static_cast<float>(flips % 7);
        }
        // Mutable because the query that changes it is const. The state carries over between
        // rounds, so each round sorts by different values.
        mutable unsigned flips = 1;
    };
    Log log;
    KaSignal0Param s;
    for (int i = 0; i < 40; ++i)
        s.pushBack(Callback0(new Flipping(&log, i, 0.0f, nullptr)));
    for (int round = 0; round < 3; ++round)
    {
        log.clear();
        EXPECT_FALSE(s.call());
        std::vector<int> sorted = log;
        // The call order is unpredictable here, so the ids are sorted and must then read 0 to 39
        // without a gap or repeat.
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted.size(), 40u);
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(sorted[i], i);
    }
}

TEST(KaSignal, RemovedDuringEmissionIsNotCalled)
{
    Log log;
    KaSignal0Param s;
    Handler first(&log, 1);
    // On the heap so that the first handler can delete it while the emission is still running.
    auto* victim = new Handler(&log, 2);
    Handler last(&log, 3);
    s.add(&first, &Handler::on, 2.0f);
    s.add(victim, &Handler::on, 1.0f);
    s.add(&last, &Handler::on, 0.0f);
    // The first handler destroys the victim, which removes its callback as
    // objects do in their destructors. Calling it later would touch freed memory.
    first.action = [&] {
        // Removal must come before the delete. The priority given differs from the registered 1.0,
        // which is fine because it takes no part in the match.
        s.remove(victim, &Handler::on, 0.0f);
        delete victim;
    };
    EXPECT_FALSE(s.call());
    EXPECT_EQ(log, Log({1, 3}));
    EXPECT_EQ(s.size(), 2u);

    // The victim is gone, so the action must not run a second time; it would delete the same
    // pointer again.
    first.action = nullptr;
    log.clear();
    EXPECT_FALSE(s.call());
    EXPECT_EQ(log, Log({1, 3}));
}

// The emission keeps its callbacks alive until it returns, so a handler can take a callback off
// the signal without destroying an object still in use. The count is therefore 0 inside the
// handler and 1 after the call.
TEST(KaSignal, RemovedCallbackDiesWhenTheEmissionEnds)
{
    Log log;
    int destroyed = 0;
    KaSignal0Param s;
    Handler first(&log, 1);
    s.add(&first, &Handler::on, 2.0f);
    s.pushBack(Callback0(new CountedCallback(&log, 2, 1.0f, &destroyed)));
    // Starts at -1 so that a handler that didn't run can't be mistaken for one that saw no
    // destruction.
    int destroyedInside = -1;
    first.action = [&] {
        s.remove(s[1]);
        destroyedInside = destroyed;
    };
    s.call();
    EXPECT_EQ(destroyedInside, 0); // the emission still holds it
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(log, Log({1}));
}

TEST(KaSignal, RemovalKindsDuringEmission)
{
    // Each way of taking registrations off the signal inside a handler.
    struct Case
    {
        const char* what;
        // Receives the signal and the second handler, and runs inside the first. The callbacks
        // were added from high to low, so index 1 is the second handler, and resize(1) keeps just
        // the one that is running.
        std::function<void(KaSignal0Param&, Handler&)> removeIt;
        Log calls;
        unsigned remaining;
    } cases[] = {
        {"remove by pair", [](KaSignal0Param& s, Handler& h) { s.remove(&h, &Handler::on, 0.0f); }, {1, 3}, 2},
        {"remove by index", [](KaSignal0Param& s, Handler&) { s.remove(1u); }, {1, 3}, 2},
        {"clear", [](KaSignal0Param& s, Handler&) { s.clear(); }, {1}, 0},
        {"assign empty", [](KaSignal0Param& s, Handler&) { s = KaSignal0Param(); }, {1}, 0},
        {"resize", [](KaSignal0Param& s, Handler&) { s.resize(1); }, {1}, 1},
    };
    for (const Case& c : cases)
    {
        Log log;
        KaSignal0Param s;
        Handler h1(&log, 1), h2(&log, 2), h3(&log, 3);
        s.add(&h1, &Handler::on, 2.0f);
        s.add(&h2, &Handler::on, 1.0f);
        s.add(&h3, &Handler::on, 0.0f);
        // Captures locals of this loop pass by reference; the emission below ends before they do.
        h1.action = [&] { c.removeIt(s, h2); };
        EXPECT_FALSE(s.call()) << c.what;
        EXPECT_EQ(log, c.calls) << c.what;
        EXPECT_EQ(s.size(), c.remaining) << c.what;
    }
}

// One removal cancels one registration, not every one of the same pair. The skipping must tell the
// two apart: dropping both would log {1}, dropping none {1, 2, 2}.
TEST(KaSignal, TwiceRegisteredRemovedOnceDuringEmissionRunsOnce)
{
    Log log;
    KaSignal0Param s;
    Handler first(&log, 1), twice(&log, 2);
    s.add(&first, &Handler::on, 2.0f);
    s.add(&twice, &Handler::on, 1.0f);
    s.add(&twice, &Handler::on, 0.0f);
    first.action = [&] { s.remove(&twice, &Handler::on, 0.0f); };
    s.call();
    EXPECT_EQ(log, Log({1, 2}));
    EXPECT_EQ(s.size(), 2u);
}

// An emission works on the registrations present when it began. The newcomer has priority 10 and
// is stored ahead of the running handler, yet it waits; the next emission then calls it first.
TEST(KaSignal, AddedDuringEmissionWaitsForTheNext)
{
    Log log;
    KaSignal1Param<unsigned> s;
    Handler adder(&log, 1), added(&log, 2);
    bool done = false;
    adder.action = [&] {
        // The adder runs again in the second emission, and without this guard it would register
        // the handler twice.
        if (!done)
            s.add(&added, &Handler::onValue, 10.0f);
        done = true;
    };
    s.add(&adder, &Handler::onValue, 0.0f);
    EXPECT_FALSE(s.call(1u));
    EXPECT_EQ(log, Log({1}));
    log.clear();
    EXPECT_FALSE(s.call(2u));
    EXPECT_EQ(log, Log({2, 1}));
}

// Removal searches with the equality of the callbacks: object and method must agree, and priority
// doesn't matter. A probe that matches nothing, or is null, leaves the signal as it was.
TEST(KaSignal, RemoveMatchesPairOnly)
{
    Log log;
    Handler a(&log, 1), b(&log, 2);
    int destroyed = 0;
    struct Case
    {
        const char* what;
        Callback0 probe;
        unsigned remaining;
    } cases[] = {
        {"same pair, other priority", Callback0(new KaCallback0Param<Handler>(&a, &Handler::on, 7.0f)), 0},
        {"other object", Callback0(new KaCallback0Param<Handler>(&b, &Handler::on, 0.0f)), 1},
        {"other method", Callback0(new KaCallback0Param<Handler>(&a, &Handler::other, 0.0f)), 1},
        {"other class", Callback0(new CountedCallback(&log, 1, 0.0f, &destroyed)), 1},
        {"null", Callback0(), 1},
    };
    for (const Case& c : cases)
    {
        KaSignal0Param s;
        s.add(&a, &Handler::on, 0.0f);
        s.remove(c.probe);
        EXPECT_EQ(s.size(), c.remaining) << c.what;
    }
}

// The one-argument signal removes the same way: by pair whatever the
// priorities, the first of two registrations, and not for another pair.
TEST(KaSignal, OneParamRemove)
{
    Log log;
    Handler a(&log, 1), b(&log, 2), c(&log, 3);
    KaSignal1Param<unsigned> s;
    // Sorted on insertion, these three are stored as b, a, a with priorities 2, 1, 0, which gives
    // the ids {2, 1, 1}.
    s.add(&a, &Handler::onValue, 1.0f);
    s.add(&b, &Handler::onValue, 2.0f);
    s.add(&a, &Handler::onValue, 0.0f);
    const std::vector<Handler*> all = {&a, &b, &c};

    s.remove(&c, &Handler::onValue, 1.0f);  // not registered
    EXPECT_EQ(storedIds(s, all), std::vector<int>({2, 1, 1}));
    s.remove(&a, &Handler::onValue, 9.0f);
    ASSERT_EQ(storedIds(s, all), std::vector<int>({2, 1}));
    EXPECT_EQ(s[1]->priority(), 0.0f);  // the earlier registration went first

    // The probe itself was not registered, so it can be found only through equality with the
    // stored callback.
    Callback1 probe(new KaCallback1Param<unsigned, Handler>(&b, &Handler::onValue, 0.0f));
    s.remove(probe);
    EXPECT_EQ(storedIds(s, all), std::vector<int>({1}));

    // Removed by another handler during an emission: not called any more.
    s.add(&b, &Handler::onValue, 5.0f);
    // Now stored as b, c, a with priorities 5, 3, 0. While b runs it removes c, so the log goes
    // from 2 straight to 1 and c keeps its initial value of 0.
    s.add(&c, &Handler::onValue, 3.0f);
    b.action = [&] { s.remove(&c, &Handler::onValue); };
    EXPECT_FALSE(s.call(7u));
    EXPECT_EQ(log, Log({2, 1}));
    EXPECT_EQ(c.lastValue, 0u);
    EXPECT_EQ(a.lastValue, 7u);

    s.remove(&b, &Handler::onValue);
    s.remove(&a, &Handler::onValue);
    EXPECT_EQ(s.size(), 0u);
    EXPECT_EQ(s.capacity(), 0u);
}

// Storage shrinks with each removal, down to a null data pointer when the last callback goes.
// Removing from an empty signal is allowed.
TEST(KaSignal, RemoveTakesTheFirstOfTwoAndShrinks)
{
    Log log;
    Handler a(&log, 1);
    KaSignal0Param s;
    s.add(&a, &Handler::on, 0.0f);
    s.add(&a, &Handler::on, 0.0f);
    s.remove(&a, &Handler::on, 0.0f);
    EXPECT_EQ(s.size(), 1u);
    EXPECT_EQ(s.capacity(), 1u);
    s.call();
    EXPECT_EQ(log, Log({1}));

    s.remove(&a, &Handler::on, 0.0f);
    EXPECT_EQ(s.size(), 0u);
    EXPECT_EQ(s.capacity(), 0u);
    EXPECT_EQ(static_cast<const KaSignal0Param&>(s).data(), nullptr);
    s.remove(&a, &Handler::on, 0.0f); // absent: nothing happens
    EXPECT_EQ(s.size(), 0u);
}

// The two callbacks are equal, and the one with priority 5 comes first, so a search by equality
// alone would take the wrong one. The exact pointer must be looked for first; equality is the
// fallback.
TEST(KaSignal, RemoveByIdentityBeforeEquality)
{
    Log log;
    Handler a(&log, 1);
    KaSignal0Param s;
    s.add(&a, &Handler::on, 5.0f);
    Callback0 mine(new KaCallback0Param<Handler>(&a, &Handler::on, 1.0f));
    s.pushBack(mine);
    s.remove(mine);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0]->priority(), 5.0f);
    // The local pointer is the last owner, so the signal kept no hidden reference after the
    // removal.
    EXPECT_EQ(mine.get()->referenceCount(), 1u);
}

TEST(KaSignal, NestedEmission)
{
    Log log;
    KaSignal0Param s;
    Handler outer(&log, 1), inner(&log, 2);
    s.add(&outer, &Handler::on, 1.0f);
    s.add(&inner, &Handler::on, 0.0f);
    bool nested = false;
    outer.action = [&] {
        if (nested)
            return;
        // Set before the inner call, or the handler would start emissions without end.
        nested = true;
        log.push_back(100);
        s.call();
        log.push_back(101);
    };
    s.call();
    // The outer handler logs 1 and 100, the inner emission runs in full as 1, 2, then 101 closes
    // the action and the outer emission goes on with 2.
    EXPECT_EQ(log, Log({1, 100, 1, 2, 101, 2}));
}

// A removal must reach every emission in progress on the signal, not just the innermost. The inner
// one logs 1, 2 and drops the victim; the outer one then logs its own 2 and must skip 3 as well.
// The second removal finds nothing and does no harm.
TEST(KaSignal, RemovalInNestedEmissionReachesTheOuterOne)
{
    Log log;
    KaSignal0Param s;
    Handler outer(&log, 1), inner(&log, 2), victim(&log, 3);
    s.add(&outer, &Handler::on, 2.0f);
    s.add(&inner, &Handler::on, 1.0f);
    s.add(&victim, &Handler::on, 0.0f);
    bool nested = false;
    outer.action = [&] {
        if (!nested)
        {
            nested = true;
            s.call();
        }
    };
    inner.action = [&] { s.remove(&victim, &Handler::on, 0.0f); };
    s.call();
    EXPECT_EQ(log, Log({1, 1, 2, 2}));
}

TEST(KaSignal, OwnerDestroyedDuringEmission)
{
    Log log;
    auto* owner = new KaSignal0Param;
    Handler killer(&log, 1), later(&log, 2);
    owner->add(&killer, &Handler::on, 1.0f);
    owner->add(&later, &Handler::on, 0.0f);
    // Destroys the signal while its own call() is on the stack. That call may no longer touch
    // members of the signal when the handler returns, and it still has to return false normally.
    killer.action = [&] { delete owner; };
    EXPECT_FALSE(owner->call());
    // Nothing is registered on a destroyed signal any more.
    EXPECT_EQ(log, Log({1}));
}

TEST(KaSignal, InheritedMemberFunctions)
{
    struct Left
    {
        virtual ~Left() {}
        int l = 0;
    };
    struct Base
    {
        virtual ~Base() {}
        bool onBase()
        {
            ++hits;
            return false;
        }
        int hits = 0;
    };
    // The method belongs to a virtual base. C++ doesn't convert a member pointer from a virtual
    // base to the derived class, so registration has to convert the object pointer to Base
    // instead. Left comes first, so the Base part need not share the address of the whole object.
    struct Derived : Left, virtual Base
    {
    };
    Derived d;
    KaSignal0Param s;
    s.add(&d, &Derived::onBase, 0.0f);
    s.call();
    EXPECT_EQ(d.hits, 1);
    s.remove(&d, &Derived::onBase, 0.0f);
    EXPECT_EQ(s.size(), 0u);
}

TEST(KaSignal, ArgumentsPassedAsDeclared)
{
    struct Receiver
    {
        bool byValue(KaString text)
        {
            // Recorded before the append, so a handler that received a string already changed by
            // another would show "hello!" here.
            seen.push_back(text.c_str());
            text.append("!");
            return false;
        }
        bool byReference(int& n)
        {
            ++n;
            return false;
        }
        std::vector<std::string> seen;
    };
    Receiver r1, r2;
    KaSignal1Param<KaString> strings;
    strings.add(&r1, &Receiver::byValue, 1.0f);
    strings.add(&r2, &Receiver::byValue, 0.0f);
    KaString text("hello");
    strings.call(text);
    EXPECT_EQ(r1.seen, std::vector<std::string>({"hello"}));
    EXPECT_EQ(r2.seen, std::vector<std::string>({"hello"}));
    EXPECT_STREQ(text.c_str(), "hello");

    // With a reference as the argument type, both handlers must reach the caller's variable; a
    // copy made on the way would leave n at 0.
    KaSignal1Param<int&> counters;
    counters.add(&r1, &Receiver::byReference, 0.0f);
    counters.add(&r2, &Receiver::byReference, 0.0f);
    int n = 0;
    counters.call(n);
    EXPECT_EQ(n, 2);
}

TEST(KaSignal, TwoParameters)
{
    struct Pair : public KaICallback2Param<KaString&, int&>
    {
        Pair(float p, bool consume) : p(p), consume(consume) {}
        bool call(KaString& name, int& n) override
        {
            name.append("x");
            n += static_cast<int>(p);
            return consume;
        }
        void setPriority(float priority) override { p = priority; }
        float priority() const override { return p; }
        bool equals(const KaICallback2Param* other) const override { return other == this; }
        bool sameObject(const KaICallback2Param* other) const override { return other == this; }
        float p;
        bool consume;
    };
    typedef KaSmartPointer<KaICallback2Param<KaString&, int&>> Pointer;
    KaSignal2Param<KaString&, int&> s;
    KaString name("a");
    int n = 0;
    // An empty signal reports false and leaves both arguments alone, so the sums below start from
    // "a" and 0.
    EXPECT_FALSE(s.call(name, n));
    s.pushBack(Pointer(new Pair(10.0f, true)));
    s.pushBack(Pointer(new Pair(1.0f, false)));
    // Served as 100, 10, 1. The first appends an x and adds 100, the second does the same with 10
    // and consumes, so the third is not reached: "axx" and 110.
    s.pushBack(Pointer(new Pair(100.0f, false)));
    EXPECT_TRUE(s.call(name, n));
    EXPECT_STREQ(name.c_str(), "axx");
    EXPECT_EQ(n, 110);
}

// One handler bound with a value per registration serves a row of numbered
// widgets; removal needs the same value.
TEST(KaSignal, BoundValueReachesTheHandler)
{
    Log log;
    Handler h(&log, 1);
    // For a handler that takes a value, the third argument of add() on a signal without arguments
    // is the bound value, not a priority. The three pins get 5, 15 and 25.
    KaSignal0Param pins[3];
    for (int i = 0; i < 3; ++i)
        pins[i].add(&h, &Handler::onValue, i * 10 + 5);
    struct Case
    {
        int pin;
        unsigned value;
    } cases[] = {{2, 25u}, {0, 5u}, {1, 15u}};
    for (const Case& c : cases)
    {
        // Cleared so that a value left from the previous pin can't satisfy the check.
        h.lastValue = 0;
        EXPECT_FALSE(pins[c.pin].call());
        EXPECT_EQ(h.lastValue, c.value) << "pin " << c.pin;
    }
    EXPECT_EQ(log, Log({1, 1, 1}));

    KaSignal0Param s;
    s.add(&h, &Handler::onValue, 3);
    s.add(&h, &Handler::onValue, 4);
    s.remove(&h, &Handler::onValue, 9);
    EXPECT_EQ(s.size(), 2u) << "another value removes nothing";
    s.remove(&h, &Handler::onValue, 3);
    ASSERT_EQ(s.size(), 1u);
    h.lastValue = 0;
    s.call();
    EXPECT_EQ(h.lastValue, 4u);

    // Built by hand to check equality: object, method and bound value all agree with the stored
    // registration for 4. The plain callback shares the object but is of another class, and the
    // comparison must fail from either side.
    Callback0 bound(new KaBoundCallback0Param<Handler, unsigned>(&h, &Handler::onValue, 4u, 0.0f));
    Callback0 plain(new KaCallback0Param<Handler>(&h, &Handler::on, 0.0f));
    EXPECT_TRUE(bound->equals(s[0].get()));
    EXPECT_FALSE(bound->equals(plain.get()));
    EXPECT_FALSE(plain->equals(bound.get()));
    EXPECT_TRUE(bound->sameObject(s[0].get()));
}

// A holder removes exactly what it registered, on every kind of signal, when
// it dies, and leaves an equal registration made by hand alone.
TEST(KaConnections, OwnerDyingFirstRemovesItsOwnRegistrations)
{
    Log log;
    Handler h(&log, 1);
    KaSignal0Param plain;
    KaSignal0Param bound;
    KaSignal1Param<unsigned> withArgument;
    // Same object and method as the holder's first registration below, so the holder must remove
    // by identity; a match by pair could take this one instead.
    plain.add(&h, &Handler::on);
    {
        KaConnections connections;
        connections.add(plain, &h, &Handler::on, 1.0f);
        connections.add(bound, &h, &Handler::onValue, 7);
        connections.add(withArgument, &h, &Handler::onValue, 2.0f);
        EXPECT_EQ(plain.size(), 2u);
        bound.call();
        EXPECT_EQ(h.lastValue, 7u);
        withArgument.call(9u);
        EXPECT_EQ(h.lastValue, 9u);
    }
    EXPECT_EQ(plain.size(), 1u) << "the hand-made registration stays";
    EXPECT_EQ(bound.size(), 0u);
    EXPECT_EQ(withArgument.size(), 0u);
    log.clear();
    plain.call();
    bound.call();
    withArgument.call(3u);
    EXPECT_EQ(log, Log({1}));
}

// Signals that die first unlink themselves: clearing or destroying the holder
// afterwards touches nothing of theirs (the sanitizers watch), and the holder
// goes on serving the signals that live.
TEST(KaConnections, SignalDyingFirstIsForgotten)
{
    Log log;
    Handler h(&log, 1);
    // The first pass lets the holder's destructor do the clean-up, the second calls clear() before
    // it. Both must cope with two dead signals among the registrations.
    for (int clearFirst = 0; clearFirst < 2; ++clearFirst)
    {
        KaSignal0Param lives;
        auto connections = std::make_unique<KaConnections>();
        auto* dies = new KaSignal0Param;
        auto* diesToo = new KaSignal1Param<unsigned>;
        connections->add(*dies, &h, &Handler::on);
        connections->add(lives, &h, &Handler::on);
        connections->add(*diesToo, &h, &Handler::onValue);
        delete dies;
        delete diesToo;
        // A new registration after the deaths keeps working.
        connections->add(lives, &h, &Handler::other);
        log.clear();
        lives.call();
        // Both surviving registrations have the same priority and run in the order added: on()
        // logs 1, other() logs -1.
        EXPECT_EQ(log, Log({1, -1}));
        if (clearFirst)
            connections->clear();
        connections.reset();
        EXPECT_EQ(lives.size(), 0u) << "clear first: " << clearFirst;
    }
}

// Clearing from inside an emission skips the holder's callbacks still to
// come in it, as a removal by hand does, and the holder can register again
// at once for the next emission.
TEST(KaConnections, ClearDuringAnEmission)
{
    Log log;
    KaSignal0Param s;
    Handler clearer(&log, 1), held(&log, 2), byHand(&log, 3);
    KaConnections connections;
    connections.add(s, &held, &Handler::on, 1.0f);
    s.add(&clearer, &Handler::on, 2.0f);
    s.add(&byHand, &Handler::on, 0.0f);
    // Runs first, at priority 2. The cleared callback is skipped, and its replacement, though
    // stored with priority 1, isn't part of the running emission, so the log goes from 1 to 3.
    clearer.action = [&] {
        connections.clear();
        connections.add(s, &held, &Handler::other, 1.0f);
    };
    s.call();
    EXPECT_EQ(log, Log({1, 3}));

    // Otherwise the next emission would clear and register again, and the held handler would be
    // skipped once more.
    clearer.action = nullptr;
    log.clear();
    s.call();
    EXPECT_EQ(log, Log({1, -2, 3}));
    EXPECT_EQ(s.size(), 3u);
    connections.clear();
    connections.clear();
    EXPECT_EQ(s.size(), 2u) << "a second clear removes nothing more";
}

// A copy of a signal gets the callbacks but is not tracked: the holder
// removes its registration from the original only, whichever of the two
// dies first, and the copy keeps calling until it is emptied by its owner.
TEST(KaConnections, ACopiedSignalKeepsItsCallbacks)
{
    Log log;
    Handler h(&log, 1);
    struct Case
    {
        const char* what;
        bool originalDies;
        bool copyDies;
    } cases[] = {{"both live", false, false}, {"the original dies", true, false}, {"the copy dies", false, true}};
    for (const Case& c : cases)
    {
        KaConnections connections;
        auto* original = new KaSignal0Param;
        connections.add(*original, &h, &Handler::on);
        // Copies are made both by constructor and by assignment. Neither may inherit the link to
        // the holder, or clear() would empty them or reach into a signal already deleted.
        auto* copy = new KaSignal0Param(*original);
        KaSignal0Param assigned;
        assigned = *original;
        if (c.originalDies)
        {
            delete original;
            // Null marks the signal as gone for the checks below and makes the final delete do
            // nothing.
            original = nullptr;
        }
        if (c.copyDies)
        {
            delete copy;
            copy = nullptr;
        }
        connections.clear();
        if (original)
        {
            EXPECT_EQ(original->size(), 0u) << c.what;
        }
        if (copy)
        {
            EXPECT_EQ(copy->size(), 1u) << c.what;
            log.clear();
            copy->call();
            EXPECT_EQ(log, Log({1})) << c.what;
        }
        // Checked in each case: this copy must keep its callback whatever happened to the other
        // two signals.
        EXPECT_EQ(assigned.size(), 1u) << c.what;
        delete original;
        delete copy;
    }
}

// A puzzle registers on entering and clears on leaving, many times over:
// each emission reaches the handler once.
TEST(KaConnections, RegisteringAgainAfterEachClear)
{
    Log log;
    Handler h(&log, 1);
    KaSignal1Param<unsigned> s;
    KaConnections connections;
    for (unsigned visit = 0; visit < 3; ++visit)
    {
        connections.add(s, &h, &Handler::onValue, 1.0f);
        log.clear();
        s.call(visit);
        // A registration left over from an earlier visit would make this {1, 1}. On visit 0 the
        // value check alone proves nothing, since lastValue already starts at 0, so the log is
        // needed as well.
        EXPECT_EQ(log, Log({1})) << "visit " << visit;
        EXPECT_EQ(h.lastValue, visit);
        connections.clear();
        EXPECT_EQ(s.size(), 0u);
    }
}
