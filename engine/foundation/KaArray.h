#pragma once
// KaArray: the engine's array. Handles share their element storage until
// one of them changes it (copy on write); KaBytesArray is the byte array
// under KaString. Storage grows to exactly the room asked for, so code that
// adds many elements reserves the room once (privateStorage().reallocate)
// rather than growing element by element.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>

#include "KaLog.h"
#include "KaReferencesCounter.h"
#include "KaSmartPointer.h"

// Element storage of the copy-on-write arrays.
//
// The buffer is one raw block from realloc; elements are constructed in place
// and relocated as raw bytes (realloc, memmove) without running any copy or
// move constructor. An element type must therefore not point into itself.
// Storage always has exactly the room that was asked for: no growth factor.
template <class T>
class KaArrayImplementation
{
    static_assert(alignof(T) <= alignof(std::max_align_t),
                  "realloc only guarantees the alignment of max_align_t");

public:
    T* data;
    T defaultElement;  // never read by the array; kept as every storage carries one
    unsigned int size;
    unsigned int capacity;

    KaArrayImplementation() : data(nullptr), defaultElement(), size(0), capacity(0) {}

    // A copy holds copies of the elements with exactly that much room.
    KaArrayImplementation(const KaArrayImplementation& other)
        : data(nullptr), defaultElement(), size(0), capacity(0)
    {
        copy(other.data, other.size);
    }

    KaArrayImplementation& operator=(const KaArrayImplementation& other)
    {
        if (this != &other)
            copy(other.data, other.size);
        return *this;
    }

    virtual ~KaArrayImplementation() { clear(); }

    // Replaces all elements by copies of count elements read from source.
    // The source may lie in this very buffer.
    void copy(const T* source, unsigned int count)
    {
        if (overlapsBuffer(source, count)) {
            // Build the copies in a fresh block before the old elements go.
            const unsigned int room = capacity < count ? count : capacity;
            T* fresh = static_cast<T*>(allocate(nullptr, room));
            for (unsigned int i = 0; i < count; ++i)
                new (fresh + i) T(source[i]);
            T* oldData = data;
            const unsigned int oldSize = size;
            data = fresh;
            size = count;
            capacity = room;
            destroyRange(oldData, oldSize);
            std::free(static_cast<void*>(oldData));
            return;
        }
        destroyElements();
        if (capacity < count)
            reallocate(count);
        for (unsigned int i = 0; i < count; ++i) {
            new (data + i) T(source[i]);
            size = i + 1;
        }
    }

    // Exchanges two elements through a temporary copy.
    void swap(unsigned int i, unsigned int j)
    {
        if (i == j)
            return;
        T temporary(data[i]);
        data[i] = data[j];
        data[j] = temporary;
    }

    // Sets the room to exactly n elements (n must not be below size); at 0
    // the buffer is freed.
    void reallocate(unsigned int n)
    {
        if (n < size)
            n = size;
        if (n == 0) {
            std::free(static_cast<void*>(data));
            data = nullptr;
            capacity = 0;
            return;
        }
        data = static_cast<T*>(allocate(data, n));
        capacity = n;
    }

    // Destroys every element in index order and frees the buffer.
    void clear()
    {
        T* oldData = data;
        const unsigned int oldSize = size;
        // Detach the buffer first: an element's destructor may look at us.
        data = nullptr;
        size = 0;
        capacity = 0;
        destroyRange(oldData, oldSize);
        std::free(static_cast<void*>(oldData));
    }

    void pushBack(const T& value)
    {
        const std::ptrdiff_t inside = indexInBuffer(&value);
        if (capacity < size + 1)
            reallocate(size + 1);
        // A value taken from this buffer is read at its new place.
        const T& source = inside >= 0 ? data[inside] : value;
        new (data + size) T(source);
        ++size;
    }

    // Inserts before index; index == size appends.
    void insert(unsigned int index, const T& value)
    {
        if (index > size)
            return;
        std::ptrdiff_t inside = indexInBuffer(&value);
        if (capacity < size + 1)
            reallocate(size + 1);
        moveBytes(index + 1, index, size - index);
        if (inside >= static_cast<std::ptrdiff_t>(index))
            ++inside;
        const T& source = inside >= 0 ? data[inside] : value;
        new (data + index) T(source);
        ++size;
    }

    // Inserts count copies read from source before index.
    void insert(unsigned int index, const T* source, unsigned int count)
    {
        if (index > size || count == 0)
            return;
        if (overlapsBuffer(source, count)) {
            // Copy the block out first; it moves with the buffer.
            KaArrayImplementation<T> block;
            block.copy(source, count);
            insert(index, block.data, count);
            return;
        }
        if (capacity < size + count)
            reallocate(size + count);
        moveBytes(index + count, index, size - index);
        for (unsigned int i = 0; i < count; ++i)
            new (data + index + i) T(source[i]);
        size += count;
    }

    // Destroys the element at index and closes the gap; the room stays.
    void remove(unsigned int index)
    {
        if (index >= size)
            return;
        // Take the element out before it dies, so that its destructor sees a
        // consistent array.
        alignas(T) unsigned char removed[sizeof(T)];
        std::memcpy(static_cast<void*>(removed), static_cast<const void*>(data + index), sizeof(T));
        moveBytes(index, index + 1, size - index - 1);
        --size;
        destroyRange(reinterpret_cast<T*>(removed), 1);
    }

    // Makes the size n: new elements are value-initialised, cut ones destroyed.
    void resize(unsigned int n)
    {
        if (n == size)
            return;
        if (n < size) {
            const unsigned int oldSize = size;
            size = n;
            destroyRange(data + n, oldSize - n);
            return;
        }
        if (capacity < n)
            reallocate(n);
        for (unsigned int i = size; i < n; ++i) {
            new (data + i) T();
            size = i + 1;
        }
    }

    bool find(const T& value, unsigned int* index) const
    {
        for (unsigned int i = 0; i < size; ++i) {
            if (data[i] == value) {
                if (index)
                    *index = i;
                return true;
            }
        }
        return false;
    }

private:
    static void* allocate(void* block, unsigned int count)
    {
        void* result = std::realloc(block, static_cast<std::size_t>(count) * sizeof(T));
        if (!result) {
            KaLog("[KaArrayImplementation::allocate] out of memory (%u elements)\n", count);
            std::abort();
        }
        return result;
    }

    static void destroyRange(T* first, unsigned int count)
    {
        if constexpr (!std::is_trivially_destructible<T>::value) {
            for (unsigned int i = 0; i < count; ++i)
                first[i].~T();
        } else {
            (void)first;
            (void)count;
        }
    }

    void destroyElements()
    {
        const unsigned int oldSize = size;
        size = 0;
        destroyRange(data, oldSize);
    }

    void moveBytes(unsigned int to, unsigned int from, unsigned int count)
    {
        // The null test is for the optimiser, which cannot see that a
        // non-zero count implies a buffer.
        if (count && data)
            std::memmove(static_cast<void*>(data + to), static_cast<const void*>(data + from),
                         static_cast<std::size_t>(count) * sizeof(T));
    }

    // Index of the element that value is, or -1 when it is not in the buffer.
    std::ptrdiff_t indexInBuffer(const T* value) const
    {
        std::less<const T*> before;
        if (!data || before(value, data) || !before(value, data + size))
            return -1;
        return value - data;
    }

    bool overlapsBuffer(const T* source, unsigned int count) const
    {
        if (!data || !source || count == 0)
            return false;
        std::less<const T*> before;
        return before(source, data + capacity) && before(data, source + count);
    }
};

// Storage shared between array handles.
template <class T>
class KaCountedArray : public KaReferencesCounter, public KaArrayImplementation<T>
{
};

// Copy-on-write array handle. Assignment shares the storage; copy
// construction copies the elements; every change first makes the storage
// private to this handle. Indices are not checked by element access.
template <class T>
class KaArray
{
public:
    typedef KaArrayImplementation<T> Implementation;

    KaArray() : storage_(new KaCountedArray<T>()) {}

    KaArray(const KaArray& other) : storage_(new KaCountedArray<T>())
    {
        storage_->copy(other.storage_->data, other.storage_->size);
    }

    explicit KaArray(const T& value) : storage_(new KaCountedArray<T>())
    {
        storage_->pushBack(value);
    }

    virtual ~KaArray() {}

    KaArray& operator=(const KaArray& other)
    {
        storage_ = other.storage_;
        return *this;
    }

    unsigned int size() const { return storage_->size; }
    unsigned int capacity() const { return storage_->capacity; }
    bool isEmpty() const { return storage_->size == 0; }

    T& operator[](unsigned int index)
    {
        detach();
        return storage_->data[index];
    }

    const T& operator[](unsigned int index) const { return storage_->data[index]; }

    // Makes the storage private to this handle.
    void detach()
    {
        if (storage_.isNull() || storage_->referenceCount() <= 1)
            return;
        storage_ = new KaCountedArray<T>(*storage_);
    }

    void clear()
    {
        if (storage_->referenceCount() > 1) {
            storage_ = new KaCountedArray<T>();
            return;
        }
        storage_->clear();
    }

    void pushBack(const T& value)
    {
        detach();
        storage_->pushBack(value);
    }

    void insert(unsigned int index, const T& value)
    {
        detach();
        storage_->insert(index, value);
    }

    void insert(unsigned int index, const T* values, unsigned int count)
    {
        detach();
        storage_->insert(index, values, count);
    }

    void remove(unsigned int index)
    {
        detach();
        storage_->remove(index);
    }

    bool remove(const T& value)
    {
        detach();
        unsigned int index = 0;
        if (!storage_->find(value, &index))
            return false;
        storage_->remove(index);
        return true;
    }

    void removeFirst()
    {
        detach();
        storage_->remove(0);
    }

    bool find(const T& value, unsigned int* index = nullptr) const
    {
        return storage_->find(value, index);
    }

    void resize(unsigned int n)
    {
        detach();
        storage_->resize(n);
    }

    // Gives back the room behind the last element (frees the buffer at size 0).
    void shrinkToFit()
    {
        detach();
        if (storage_->capacity != storage_->size)
            storage_->reallocate(storage_->size);
    }

    // Raw element block; the changing form detaches first.
    T* data()
    {
        detach();
        return storage_->data;
    }
    const T* data() const { return storage_->data; }

    // The storage itself, for the operations that work on it directly
    // (copy, swap, reallocate, ...). privateStorage detaches first; storage
    // only reads and may be shared.
    Implementation& privateStorage()
    {
        detach();
        return *storage_;
    }
    const Implementation& storage() const { return *storage_; }

    // How many handles share this storage.
    unsigned int referenceCount() const { return storage_->referenceCount(); }

    T* begin() { return data(); }
    T* end()
    {
        detach();
        return storage_->data + storage_->size;
    }
    const T* begin() const { return storage_->data; }
    const T* end() const { return storage_->data + storage_->size; }

private:
    KaSmartPointer<KaCountedArray<T>> storage_;
};

// Byte array: the buffer under every KaString.
class KaBytesArray : public KaArray<unsigned char>
{
public:
    KaBytesArray() {}
    KaBytesArray(const KaBytesArray& other) : KaArray<unsigned char>(other) {}
    KaBytesArray(const KaArray<unsigned char>& other) : KaArray<unsigned char>(other) {}
    explicit KaBytesArray(unsigned char value) : KaArray<unsigned char>(value) {}
    ~KaBytesArray() override {}

    KaBytesArray& operator=(const KaBytesArray& other)
    {
        KaArray<unsigned char>::operator=(other);
        return *this;
    }
    KaBytesArray& operator=(const KaArray<unsigned char>& other)
    {
        KaArray<unsigned char>::operator=(other);
        return *this;
    }
};
