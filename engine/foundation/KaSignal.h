#pragma once
// Prioritised signals: arrays of counted callbacks, served from the highest
// priority to the lowest until one handler consumes the event.
//
// Re-entrancy: an emission works on its own copy of the callbacks taken
// before the first handler runs, so handlers may add, remove or emit freely.
// Callbacks added meanwhile wait for the next emission; callbacks removed
// meanwhile are skipped for the rest of it, because their object is usually
// being destroyed. When the signal itself dies, the emission stops.
//
// KaConnections holds registrations for an owner and removes them when it is
// cleared or destroyed; a signal that dies first tells it, so nothing dangles.

#include "KaArray.h"
#include "KaCallback.h"
#include "KaSmartPointer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

// One registration held by a KaConnections, listed in its signal so that the
// signal can tell it when it dies first.
class KaSignalLink
{
public:
    KaSignalLink() : m_next(nullptr), m_prev(nullptr) {}
    virtual ~KaSignalLink() { unlink(); }
    KaSignalLink(const KaSignalLink&) = delete;
    KaSignalLink& operator=(const KaSignalLink&) = delete;

    // Removes the registration from its signal while the signal lives.
    virtual void cut() = 0;
    bool linked() const { return m_prev != nullptr; }

protected:
    void unlink()
    {
        if (!m_prev)
            return;
        *m_prev = m_next;
        if (m_next)
            m_next->m_prev = m_prev;
        m_next = nullptr;
        m_prev = nullptr;
    }

private:
    template <class I>
    friend class KaSignalBase;

    KaSignalLink* m_next;
    KaSignalLink** m_prev; // what points here; null once cut or the signal died
};

template <class I>
class KaSignalBase : public KaArray<KaSmartPointer<I>>
{
public:
    typedef KaSmartPointer<I> Pointer;
    typedef KaArray<Pointer> Array;

    KaSignalBase() : m_emissions(nullptr), m_links(nullptr) {}
    // A copy gets the callbacks, not the running emissions, and no holder
    // tracks them: a holder removes only what it registered on the original.
    KaSignalBase(const KaSignalBase& other) : Array(other), m_emissions(nullptr), m_links(nullptr) {}
    KaSignalBase& operator=(const KaSignalBase& other)
    {
        if (this != &other)
        {
            forgetAll();
            Array::operator=(other);
        }
        return *this;
    }
    ~KaSignalBase() override
    {
        for (Emission* e = m_emissions; e; e = e->outer)
            e->signal = nullptr;
        while (m_links)
        {
            KaSignalLink* link = m_links;
            m_links = link->m_next;
            link->m_next = nullptr;
            link->m_prev = nullptr;
        }
    }

    // Order used by the emission sort: -1 when a is served before b, 1 when
    // after, 0 when equal. Higher first; a priority that is not a number is
    // served last, so the order stays consistent whatever the values.
    static int comparePriority(float a, float b)
    {
        const bool aNan = std::isnan(a);
        const bool bNan = std::isnan(b);
        if (aNan || bNan)
            return aNan == bNan ? 0 : (aNan ? 1 : -1);
        const double da = a;
        const double db = b;
        if (db < da)
            return -1;
        return da == db ? 0 : 1;
    }
    static int comparePriority(const Pointer& a, const Pointer& b)
    {
        return comparePriority(priorityOf(a.get()), priorityOf(b.get()));
    }

    // Removes one registration: the very callback object if registered,
    // else the first one it `equals`. Nothing happens when none matches.
    void remove(const Pointer& callback)
    {
        const I* target = callback.get();
        if (!target)
            return;
        const unsigned n = this->size();
        for (unsigned i = 0; i < n; ++i)
        {
            if (at(i).get() == target)
            {
                removeRegistration(i);
                return;
            }
        }
        for (unsigned i = 0; i < n; ++i)
        {
            if (target->equals(at(i).get()))
            {
                removeRegistration(i);
                return;
            }
        }
    }

    // The array's own removals, kept aware of running emissions.
    void remove(unsigned index)
    {
        forget(at(index).get());
        Array::remove(index);
    }
    void removeFirst()
    {
        forget(at(0).get());
        Array::removeFirst();
    }
    void resize(unsigned n)
    {
        for (unsigned i = n; i < this->size(); ++i)
            forget(at(i).get());
        Array::resize(n);
    }
    void clear()
    {
        forgetAll();
        Array::clear();
    }

protected:
    // Sorts the stored callbacks and calls them in turn through invoke(I*)
    // until one returns true.
    template <class Invoke>
    bool emit(Invoke invoke)
    {
        if (this->size() == 0)
            return false;
        sortByPriority();

        Emission rec(*this);
        const unsigned n = rec.snapshot.size();
        bool consumed = false;
        while (rec.next < n)
        {
            const unsigned k = rec.next++;
            if (rec.skip[k])
                continue;
            I* callback = rec.snapshot[k].get();
            if (!callback)
                continue;
            if (invoke(callback))
            {
                consumed = true;
                break;
            }
            if (!rec.signal)
                break; // the signal died inside the handler
        }
        return consumed;
    }

    // Inserts behind every callback of equal or higher priority.
    void insertByPriority(const Pointer& callback)
    {
        if (!callback.get())
            return;
        const float p = callback->priority();
        const unsigned n = this->size();
        for (unsigned i = 0; i < n; ++i)
        {
            const I* existing = at(i).get();
            if (existing && existing->priority() < p)
            {
                this->insert(i, callback);
                return;
            }
        }
        this->pushBack(callback);
    }

private:
    template <class>
    friend class KaSignalLinkTo;
    friend class KaConnections;

    struct Emission
    {
        explicit Emission(KaSignalBase& s)
            : signal(&s), outer(s.m_emissions), snapshot(s), skip(snapshot.size(), 0), next(0)
        {
            s.m_emissions = this;
        }
        ~Emission()
        {
            if (!signal)
                return;
            Emission** link = &signal->m_emissions;
            while (*link && *link != this)
                link = &(*link)->outer;
            if (*link)
                *link = outer;
        }
        Emission(const Emission&) = delete;
        Emission& operator=(const Emission&) = delete;

        KaSignalBase* signal; // null once the signal is destroyed
        Emission* outer;
        const Array snapshot; // private copy: one more reference per callback
        std::vector<unsigned char> skip;
        unsigned next; // index of the next callback to call
    };

    static float priorityOf(const I* callback)
    {
        return callback ? callback->priority() : std::numeric_limits<float>::quiet_NaN();
    }

    const Pointer& at(unsigned i) const { return static_cast<const Array&>(*this)[i]; }

    // Reads every priority once, so the order stays consistent even when a
    // computed priority changes while sorting.
    void sortByPriority()
    {
        const unsigned n = this->size();
        if (n < 2)
            return;
        this->detach();
        std::vector<std::pair<float, unsigned>> keys;
        keys.reserve(n);
        for (unsigned i = 0; i < n; ++i)
            keys.emplace_back(priorityOf(at(i).get()), i);
        std::stable_sort(keys.begin(), keys.end(),
                         [](const std::pair<float, unsigned>& a, const std::pair<float, unsigned>& b) {
                             return comparePriority(a.first, b.first) < 0;
                         });
        bool moved = false;
        for (unsigned i = 0; i < n && !moved; ++i)
            moved = keys[i].second != i;
        if (!moved)
            return;
        std::vector<Pointer> sorted;
        sorted.reserve(n);
        for (unsigned i = 0; i < n; ++i)
            sorted.push_back(at(keys[i].second));
        for (unsigned i = 0; i < n; ++i)
            (*this)[i] = sorted[i];
    }

    // A pending call of this callback in a running emission is dropped.
    void forget(const I* callback)
    {
        for (Emission* e = m_emissions; e; e = e->outer)
        {
            const unsigned n = e->snapshot.size();
            for (unsigned k = e->next; k < n; ++k)
            {
                if (!e->skip[k] && e->snapshot[k].get() == callback)
                {
                    e->skip[k] = 1;
                    break;
                }
            }
        }
    }
    void forgetAll()
    {
        for (Emission* e = m_emissions; e; e = e->outer)
            std::fill(e->skip.begin(), e->skip.end(), static_cast<unsigned char>(1));
    }

    void removeRegistration(unsigned i)
    {
        forget(at(i).get());
        Array::remove(i);
        this->shrinkToFit(); // storage stays exact; none at all when empty
    }

    // The very callback object only: an equal one belongs to someone else.
    void removeIdentical(const I* callback)
    {
        const unsigned n = this->size();
        for (unsigned i = 0; i < n; ++i)
        {
            if (at(i).get() == callback)
            {
                removeRegistration(i);
                return;
            }
        }
    }

    void track(KaSignalLink* link)
    {
        link->m_next = m_links;
        if (m_links)
            m_links->m_prev = &link->m_next;
        link->m_prev = &m_links;
        m_links = link;
    }

    Emission* m_emissions;
    KaSignalLink* m_links; // holders' registrations on this signal
};

template <class I>
class KaSignalLinkTo : public KaSignalLink
{
public:
    KaSignalLinkTo(KaSignalBase<I>& signal, const KaSmartPointer<I>& callback) : m_signal(&signal), m_callback(callback)
    {
        signal.track(this);
    }
    void cut() override
    {
        if (!linked())
            return;
        unlink();
        m_signal->removeIdentical(m_callback.get());
    }

private:
    KaSignalBase<I>* m_signal; // valid while linked
    KaSmartPointer<I> m_callback;
};

// Registrations owned by an object: `add` registers as the signal's own add
// does, `clear` (or the destructor) removes each one still registered. A
// signal that dies first unlinks its registrations, so none is removed twice.
class KaConnections
{
public:
    KaConnections() {}
    ~KaConnections() { clear(); }
    KaConnections(const KaConnections&) = delete;
    KaConnections& operator=(const KaConnections&) = delete;

    template <class S, class... Args>
    void add(S& signal, Args&&... args)
    {
        hold(signal, signal.add(std::forward<Args>(args)...));
    }

    // The list is taken first, so a handler may add again meanwhile.
    void clear()
    {
        std::vector<std::unique_ptr<KaSignalLink>> links;
        links.swap(m_links);
        for (const std::unique_ptr<KaSignalLink>& link : links)
            link->cut();
    }

private:
    template <class I>
    void hold(KaSignalBase<I>& signal, const KaSmartPointer<I>& callback)
    {
        if (!callback.get())
            return;
        // Links of signals that died are dropped, so a long-lived holder
        // of short-lived signals stays small.
        m_links.erase(std::remove_if(m_links.begin(), m_links.end(),
                                     [](const std::unique_ptr<KaSignalLink>& link) { return !link->linked(); }),
                      m_links.end());
        m_links.emplace_back(new KaSignalLinkTo<I>(signal, callback));
    }

    std::vector<std::unique_ptr<KaSignalLink>> m_links;
};

// The bound value's type is taken from the member function alone, so an
// int index binds to a function taking unsigned.
template <class V>
struct KaBound
{
    typedef V Type;
};

// Signal without argument. `add` appends; the order is set at emission.
class KaSignal0Param : public KaSignalBase<KaICallback0Param>
{
public:
    using KaSignalBase<KaICallback0Param>::remove;

    // Any member function of the object qualifies, also one it inherits.
    // Each add returns the registered callback.
    template <class C, class O>
    Pointer add(O* object, bool (C::*method)(), float priority = 0.0f)
    {
        return append(Pointer(new KaCallback0Param<C>(object, method, priority)));
    }
    template <class C, class O>
    void remove(O* object, bool (C::*method)(), float priority = 0.0f)
    {
        remove(Pointer(new KaCallback0Param<C>(object, method, priority)));
    }
    // A member function taking a value, called with the one bound here
    // (a widget's number); removed by the same object, function and value.
    template <class C, class O, class V>
    Pointer add(O* object, bool (C::*method)(V), typename KaBound<V>::Type value, float priority = 0.0f)
    {
        return append(Pointer(new KaBoundCallback0Param<C, V>(object, method, value, priority)));
    }
    template <class C, class O, class V>
    void remove(O* object, bool (C::*method)(V), typename KaBound<V>::Type value)
    {
        remove(Pointer(new KaBoundCallback0Param<C, V>(object, method, value, 0.0f)));
    }

    bool call()
    {
        return emit([](KaICallback0Param* callback) { return callback->call(); });
    }

private:
    Pointer append(const Pointer& callback)
    {
        this->pushBack(callback);
        return callback;
    }
};

// Signal with one argument. `add` keeps the callbacks ordered by priority.
template <class A>
class KaSignal1Param : public KaSignalBase<KaICallback1Param<A>>
{
public:
    typedef KaSignalBase<KaICallback1Param<A>> Base;
    typedef typename Base::Pointer Pointer;
    using Base::remove;

    // Each add returns the registered callback.
    template <class C, class O>
    Pointer add(O* object, bool (C::*method)(A), float priority = 0.0f)
    {
        return add(Pointer(new KaCallback1Param<A, C>(object, method, priority)));
    }
    Pointer add(const Pointer& callback)
    {
        this->insertByPriority(callback);
        return callback;
    }

    template <class C, class O>
    void remove(O* object, bool (C::*method)(A), float priority = 0.0f)
    {
        remove(Pointer(new KaCallback1Param<A, C>(object, method, priority)));
    }

    // Each handler gets the argument as declared: its own copy for a value
    // type, the same referent for a reference.
    bool call(A a)
    {
        return this->emit([&a](KaICallback1Param<A>* callback) { return callback->call(static_cast<A>(a)); });
    }
};

// Signal with two arguments: only emission; callbacks are appended through
// the array's pushBack.
template <class A, class B>
class KaSignal2Param : public KaSignalBase<KaICallback2Param<A, B>>
{
public:
    bool call(A a, B b)
    {
        return this->emit([&a, &b](KaICallback2Param<A, B>* callback) {
            return callback->call(static_cast<A>(a), static_cast<B>(b));
        });
    }
};
