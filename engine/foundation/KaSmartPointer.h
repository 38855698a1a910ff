#pragma once
// KaSmartPointer: the plain counted pointer of objects that carry a
// KaReferencesCounter, for the places where its size matters (array
// storage, signal callbacks). Deletes the object with its last reference.
#include <cstddef>
#include <type_traits>

#include "KaReferencesCounter.h"

// Counted pointer, the size of a raw pointer and without virtual functions,
// so that arrays of it (signals, array handles) stay as small as raw pointers.
// T derives from KaReferencesCounter and has a virtual destructor.
template <class T>
class KaSmartPointer
{
public:
    KaSmartPointer() : pointer(nullptr) {}

    KaSmartPointer(T* object) : pointer(object) { take(pointer); }

    KaSmartPointer(const KaSmartPointer& other) : pointer(other.pointer) { take(pointer); }

    template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    KaSmartPointer(const KaSmartPointer<U>& other) : pointer(other.get())
    {
        take(pointer);
    }

    ~KaSmartPointer() { release(); }

    KaSmartPointer& operator=(const KaSmartPointer& other)
    {
        if (this != &other)
            assign(other.pointer);
        return *this;
    }

    KaSmartPointer& operator=(T* object)
    {
        assign(object);
        return *this;
    }

    // Lets the held object go; the field is null before the object can die,
    // so its destructor never finds itself through this pointer.
    void release()
    {
        T* object = pointer;
        pointer = nullptr;
        drop(object);
    }

    T* get() const { return pointer; }
    T* operator->() const { return pointer; }
    T& operator*() const { return *pointer; }

    bool isNull() const { return pointer == nullptr; }
    explicit operator bool() const { return pointer != nullptr; }

    bool operator==(const KaSmartPointer& other) const { return pointer == other.pointer; }
    bool operator!=(const KaSmartPointer& other) const { return pointer != other.pointer; }
    bool operator==(const T* object) const { return pointer == object; }
    bool operator!=(const T* object) const { return pointer != object; }

private:
    static void take(T* object)
    {
        if (object)
            static_cast<KaReferencesCounter*>(object)->addRef();
    }

    static void drop(T* object)
    {
        if (object && static_cast<KaReferencesCounter*>(object)->release())
            delete object;
    }

    // The new object gains its reference before the old one is let go: the
    // old one may be the last holder of the new one.
    void assign(T* object)
    {
        take(object);
        T* old = pointer;
        pointer = object;
        drop(old);
    }

    T* pointer;
};

template <class T>
bool operator==(const T* object, const KaSmartPointer<T>& pointer)
{
    return pointer == object;
}

template <class T>
bool operator!=(const T* object, const KaSmartPointer<T>& pointer)
{
    return pointer != object;
}
