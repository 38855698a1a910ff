#pragma once

// Intrusive reference count carried by every shared engine object.
// Counted pointers (KaSmartPointer, KaIntrusivePtr) maintain it; the counted
// class itself must provide a virtual destructor, because the pointers delete
// through a pointer to the counted type.
class KaReferencesCounter
{
public:
    KaReferencesCounter() : count(0) {}
    // A copy is a new object: nobody holds it yet.
    KaReferencesCounter(const KaReferencesCounter&) : count(0) {}
    // Assigning an object's value never touches who holds it.
    KaReferencesCounter& operator=(const KaReferencesCounter&) { return *this; }

    void addRef() { ++count; }

    // True when this call took the count down to 0. A count of 0 stays 0.
    // Deleting is up to the caller.
    bool release()
    {
        if (count == 0)
            return false;
        --count;
        return count == 0;
    }

    unsigned int referenceCount() const { return count; }

protected:
    ~KaReferencesCounter() = default;

private:
    unsigned int count;
};
