#pragma once
// KaIntrusivePtr: the counted pointer of objects whose last release may be
// something other than a delete, such as KaObject's deferred deletion.
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "KaReferencesCounter.h"

// Counted pointer whose owner may install a release member function: when the
// last reference goes, that function is called on the object instead of
// deleting it (for instance to hand it to deferred deletion).
//
// The function may be a member of T or of any base of T, virtual bases
// included (KaObject::deleteLater is the usual one), so it is held as the raw
// member-pointer bytes plus a small typed caller.
template <class T>
class KaIntrusivePtr
{
public:
    KaIntrusivePtr() : object(nullptr), releaseCaller(nullptr) { clearFunctionBytes(); }

    KaIntrusivePtr(std::nullptr_t) : KaIntrusivePtr() {}

    KaIntrusivePtr(T* pointer) : KaIntrusivePtr()
    {
        object = pointer;
        take(object);
    }

    template <class C>
    explicit KaIntrusivePtr(void (C::*releaseFunction)()) : KaIntrusivePtr()
    {
        setReleaseFunction(releaseFunction);
    }

    template <class C>
    KaIntrusivePtr(T* pointer, void (C::*releaseFunction)()) : KaIntrusivePtr()
    {
        setReleaseFunction(releaseFunction);
        object = pointer;
        take(object);
    }

    KaIntrusivePtr(const KaIntrusivePtr& other) : KaIntrusivePtr()
    {
        if (other.hasReleaseFunction())
            copyReleaseFunction(other);
        object = other.object;
        take(object);
    }

    virtual ~KaIntrusivePtr() { release(); }

    KaIntrusivePtr& operator=(const KaIntrusivePtr& other)
    {
        if (this == &other)
            return *this;
        // Read and count the source first: releasing our object may destroy
        // whatever holds the source. Our object still goes through our own
        // release function.
        T* incoming = other.object;
        const bool incomingHasFunction = other.hasReleaseFunction();
        Caller incomingCaller = other.releaseCaller;
        unsigned char incomingBytes[sizeof(functionBytes)];
        std::memcpy(incomingBytes, other.functionBytes, sizeof(functionBytes));
        take(incoming);
        release();
        if (incomingHasFunction) {
            releaseCaller = incomingCaller;
            std::memcpy(functionBytes, incomingBytes, sizeof(functionBytes));
        }
        object = incoming;
        return *this;
    }

    // The release function stays as it is.
    KaIntrusivePtr& operator=(T* pointer)
    {
        if (pointer == object)
            return *this;
        take(pointer);
        T* old = object;
        object = nullptr;
        drop(old);
        object = pointer;
        return *this;
    }

    KaIntrusivePtr& operator=(std::nullptr_t)
    {
        release();
        return *this;
    }

    // Drops this pointer's reference; the last one either calls the release
    // function or deletes the object. The release function stays installed.
    void release()
    {
        T* old = object;
        object = nullptr;
        drop(old);
    }

    template <class C>
    void setReleaseFunction(void (C::*releaseFunction)())
    {
        static_assert(std::is_base_of<C, T>::value || std::is_same<C, T>::value,
                      "the release function must be a member of T or of a base of T");
        static_assert(sizeof(releaseFunction) <= sizeof(functionBytes), "member pointer too large");
        clearFunctionBytes();
        if (!releaseFunction) {
            releaseCaller = nullptr;
            return;
        }
        std::memcpy(functionBytes, &releaseFunction, sizeof(releaseFunction));
        releaseCaller = &callMember<C>;
    }

    bool hasReleaseFunction() const { return releaseCaller != nullptr; }

    T* get() const { return object; }
    T* operator->() const { return object; }
    T& operator*() const { return *object; }

    bool isNull() const { return object == nullptr; }
    explicit operator bool() const { return object != nullptr; }

    bool operator==(const KaIntrusivePtr& other) const { return object == other.object; }
    bool operator!=(const KaIntrusivePtr& other) const { return object != other.object; }
    bool operator==(const T* pointer) const { return object == pointer; }
    bool operator!=(const T* pointer) const { return object != pointer; }

private:
    struct Probe
    {
    };
    typedef void (*Caller)(T*, const unsigned char*);

    template <class C>
    static void callMember(T* target, const unsigned char* bytes)
    {
        void (C::*function)();
        std::memcpy(&function, bytes, sizeof(function));
        C* self = target;
        (self->*function)();
    }

    static void take(T* pointer)
    {
        if (pointer)
            static_cast<KaReferencesCounter*>(pointer)->addRef();
    }

    void drop(T* pointer) const
    {
        if (!pointer || !static_cast<KaReferencesCounter*>(pointer)->release())
            return;
        if (releaseCaller)
            releaseCaller(pointer, functionBytes);
        else
            delete pointer;
    }

    void copyReleaseFunction(const KaIntrusivePtr& other)
    {
        releaseCaller = other.releaseCaller;
        std::memcpy(functionBytes, other.functionBytes, sizeof(functionBytes));
    }

    void clearFunctionBytes() { std::memset(functionBytes, 0, sizeof(functionBytes)); }

    T* object;
    Caller releaseCaller;
    alignas(void (Probe::*)()) unsigned char functionBytes[sizeof(void (Probe::*)())];
};

template <class T>
bool operator==(const T* pointer, const KaIntrusivePtr<T>& intrusive)
{
    return intrusive == pointer;
}

template <class T>
bool operator!=(const T* pointer, const KaIntrusivePtr<T>& intrusive)
{
    return intrusive != pointer;
}
