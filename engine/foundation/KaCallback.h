/*
 * Lets calling code hold and invoke a handler without knowing the class that owns it. The
 * interfaces fix the argument list and carry the reference count through KaReferencesCounter,
 * while the templates below them store an object pointer, a member function pointer and a
 * priority. A call goes through the virtual call(), checks both pointers and then returns the
 * handler's own bool. Comparison also starts at the interface: a private sameClass() first proves
 * that the other callback has the identical concrete type, and only then are the stored pointers
 * compared.
 */
#pragma once
// Counted callbacks: a member function bound to an object, with a priority,
// registered on the signals of KaSignal.h.

#include "KaReferencesCounter.h"

#include <typeinfo>

// Callback without argument.
class KaICallback0Param : public KaReferencesCounter
{
public:
    // Virtual, so that deleting through the interface pointer also runs the destructor of the
    // concrete callback.
    virtual ~KaICallback0Param() {}
    virtual bool call() = 0;
    virtual void setPriority(float priority) = 0;
    virtual float priority() const = 0;
    // Same object and same member function (the priority plays no part).
    virtual bool equals(const KaICallback0Param* other) const = 0;
    // Looser than equals(): two different member functions bound to one object match here.
    virtual bool sameObject(const KaICallback0Param* other) const = 0;
};

// Callback with one argument, passed on exactly as declared (value or reference).
template <class A>
class KaICallback1Param : public KaReferencesCounter
{
public:
    virtual ~KaICallback1Param() {}
    virtual bool call(A a) = 0;
    virtual void setPriority(float priority) = 0;
    virtual float priority() const = 0;
    // The parameter type ties comparison to one argument list, so callbacks with a different A
    // cannot be compared at all.
    virtual bool equals(const KaICallback1Param* other) const = 0;
    virtual bool sameObject(const KaICallback1Param* other) const = 0;
};

// Callback with two arguments.
template <class A, class B>
class KaICallback2Param : public KaReferencesCounter
{
public:
    virtual ~KaICallback2Param() {}
    virtual bool call(A a, B b) = 0;
    virtual void setPriority(float priority) = 0;
    virtual float priority() const = 0;
    virtual bool equals(const KaICallback2Param* other) const = 0;
    virtual bool sameObject(const KaICallback2Param* other) const = 0;
};

// A member function of C bound to an object of C. The object is neither owned
// nor counted: its owner removes the callback before the object dies.
template <class C>
class KaCallback0Param : public KaICallback0Param
{
public:
    typedef bool (C::*Method)();

    // Null is accepted for either pointer; such a callback can be stored and compared, and call()
    // then returns false.
    KaCallback0Param(C* object, Method method, float priority)
        : m_object(object), m_method(method), m_priority(priority)
    {
    }

    bool call() override
    {
        // The false returned here looks the same to the caller as a handler that ran and returned
        // false.
        if (!m_object || !m_method)
            return false;
        // If the stored pointer names a virtual function, the override of the object's real class
        // runs.
        return (m_object->*m_method)();
    }
    // Stores the number and nothing more; no ordering is updated from here.
    void setPriority(float priority) override { m_priority = priority; }
    float priority() const override { return m_priority; }

    bool equals(const KaICallback0Param* other) const override
    {
        const KaCallback0Param* o = sameClass(other);
        return o && o->m_object == m_object && o->m_method == m_method;
    }
    bool sameObject(const KaICallback0Param* other) const override
    {
        const KaCallback0Param* o = sameClass(other);
        return o && o->m_object == m_object;
    }

    C* object() const { return m_object; }
    Method method() const { return m_method; }

private:
    // Exactly this class: a derived or foreign callback class never matches.
    static const KaCallback0Param* sameClass(const KaICallback0Param* other)
    {
        // The null test must come first, because typeid on a dereferenced null pointer throws
        // std::bad_typeid. C is part of the type, so callbacks made for a base class and for a
        // derived class never match, even on one object.
        if (!other || typeid(*other) != typeid(KaCallback0Param))
            return nullptr;
        return static_cast<const KaCallback0Param*>(other);
    }

    C* m_object;
    Method m_method;
    float m_priority;
};

// A member function of C taking one value, bound with that value: a
// signal without argument calls it with the value, so one handler serves
// a row of numbered widgets. Equal only with the same value as well.
template <class C, class V>
class KaBoundCallback0Param : public KaICallback0Param
{
public:
    typedef bool (C::*Method)(V);

    KaBoundCallback0Param(C* object, Method method, V value, float priority)
        : m_object(object), m_method(method), m_value(value), m_priority(priority)
    {
    }

    bool call() override
    {
        if (!m_object || !m_method)
            return false;
        return (m_object->*m_method)(m_value);
    }
    void setPriority(float priority) override { m_priority = priority; }
    float priority() const override { return m_priority; }

    bool equals(const KaICallback0Param* other) const override
    {
        const KaBoundCallback0Param* o = sameClass(other);
        // V needs an operator==. With one object and one method, callbacks bound with 3 and with 4
        // differ, so both can be told apart.
        return o && o->m_object == m_object && o->m_method == m_method && o->m_value == m_value;
    }
    bool sameObject(const KaICallback0Param* other) const override
    {
        const KaBoundCallback0Param* o = sameClass(other);
        // Method and value are left out, so the callbacks bound with 3 and with 4 on one object do
        // match here.
        return o && o->m_object == m_object;
    }

    V value() const { return m_value; }

private:
    static const KaBoundCallback0Param* sameClass(const KaICallback0Param* other)
    {
        // A KaCallback0Param on the same object is another class and fails this test, so equals()
        // and sameObject() are both false between the two kinds.
        if (!other || typeid(*other) != typeid(KaBoundCallback0Param))
            return nullptr;
        return static_cast<const KaBoundCallback0Param*>(other);
    }

    C* m_object;
    Method m_method;
    // Set once in the constructor and used by both call() and equals().
    V m_value;
    float m_priority;
};

template <class A, class C>
class KaCallback1Param : public KaICallback1Param<A>
{
public:
    typedef bool (C::*Method)(A);

    KaCallback1Param(C* object, Method method, float priority)
        : m_object(object), m_method(method), m_priority(priority)
    {
    }

    bool call(A a) override
    {
        if (!m_object || !m_method)
            return false;
        // Inside this function a is a named variable and therefore an lvalue. The cast restores
        // the declared category: with A = T&& the method's parameter can bind again, and with A =
        // T& it is still the caller's object.
        return (m_object->*m_method)(static_cast<A>(a));
    }
    void setPriority(float priority) override { m_priority = priority; }
    float priority() const override { return m_priority; }

    bool equals(const KaICallback1Param<A>* other) const override
    {
        const KaCallback1Param* o = sameClass(other);
        return o && o->m_object == m_object && o->m_method == m_method;
    }
    bool sameObject(const KaICallback1Param<A>* other) const override
    {
        const KaCallback1Param* o = sameClass(other);
        return o && o->m_object == m_object;
    }

    C* object() const { return m_object; }
    Method method() const { return m_method; }

private:
    static const KaCallback1Param* sameClass(const KaICallback1Param<A>* other)
    {
        // A is already fixed by the parameter type, so this test settles C and rules out further
        // derived classes.
        if (!other || typeid(*other) != typeid(KaCallback1Param))
            return nullptr;
        return static_cast<const KaCallback1Param*>(other);
    }

    C* m_object;
    Method m_method;
    float m_priority;
};

template <class A, class B, class C>
class KaCallback2Param : public KaICallback2Param<A, B>
{
public:
    typedef bool (C::*Method)(A, B);

    KaCallback2Param(C* object, Method method, float priority)
        : m_object(object), m_method(method), m_priority(priority)
    {
    }

    bool call(A a, B b) override
    {
        if (!m_object || !m_method)
            return false;
        // Each argument is cast to its own declared type, so a reference and a value can be mixed,
        // for example A = T& with B = int.
        return (m_object->*m_method)(static_cast<A>(a), static_cast<B>(b));
    }
    void setPriority(float priority) override { m_priority = priority; }
    float priority() const override { return m_priority; }

    bool equals(const KaICallback2Param<A, B>* other) const override
    {
        const KaCallback2Param* o = sameClass(other);
        return o && o->m_object == m_object && o->m_method == m_method;
    }
    bool sameObject(const KaICallback2Param<A, B>* other) const override
    {
        const KaCallback2Param* o = sameClass(other);
        return o && o->m_object == m_object;
    }

private:
    static const KaCallback2Param* sameClass(const KaICallback2Param<A, B>* other)
    {
        // The exact type match is what makes the static_cast below valid.
        if (!other || typeid(*other) != typeid(KaCallback2Param))
            return nullptr;
        return static_cast<const KaCallback2Param*>(other);
    }

    C* m_object;
    Method m_method;
    float m_priority;
};
