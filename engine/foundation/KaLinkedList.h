#pragma once
// Doubly linked list between two sentinels, with registered iterators.
//
// Every iterator is known to its list, so erasing an element moves each
// iterator standing on it to the element before: code may erase the element
// it stands on and then advance, and still visit every element once.
//
// The list's state lives in one heap block that the iterators point to, so
// the list object itself holds only a pointer and may be moved bitwise (as
// KaArray moves its elements).

#include <cstddef>

template <class T>
class KaLinkedList
{
    struct Node
    {
        Node() : value(), next(nullptr), prev(nullptr) {}
        explicit Node(const T& v) : value(v), next(nullptr), prev(nullptr) {}
        T value; // value-initialised and never read in a sentinel
        Node* next;
        Node* prev;
    };

    struct State;

public:
    class Iterator
    {
    public:
        Iterator() : list(nullptr), node(nullptr), nextIterator(nullptr) {}

        Iterator(const Iterator& other) : list(other.list), node(other.node), nextIterator(nullptr)
        {
            insertAfter(other);
        }

        Iterator& operator=(const Iterator& other)
        {
            if (this == &other)
                return *this;
            unregister();
            list = other.list;
            node = other.node;
            insertAfter(other);
            return *this;
        }

        ~Iterator() { unregister(); }

        // On the tail sentinel the iterator stays put: advancing end yields end.
        Iterator& operator++()
        {
            if (node && node->next)
                node = node->next;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator old(*this);
            ++*this;
            return old;
        }

        bool operator==(const Iterator& other) const { return node == other.node; }
        bool operator!=(const Iterator& other) const { return node != other.node; }

        // The value in place. Never on a sentinel, nor on an iterator that was
        // never attached to a list.
        T& value() const { return node->value; }
        T& operator*() const { return node->value; }
        T* operator->() const { return &node->value; }

        // False for an iterator that belongs to no list (never attached, or
        // its list is gone).
        bool isAttached() const { return list != nullptr; }

    private:
        friend class KaLinkedList;
        friend struct KaLinkedList::State;

        // Registration at the front of the list's chain.
        Iterator(State* s, Node* n) : list(s), node(n), nextIterator(nullptr)
        {
            if (list)
            {
                nextIterator = list->firstIterator;
                list->firstIterator = this;
            }
        }

        // A copy stands directly behind its source in the chain.
        void insertAfter(const Iterator& source)
        {
            if (!list)
                return;
            Iterator& src = const_cast<Iterator&>(source);
            nextIterator = src.nextIterator;
            src.nextIterator = this;
        }

        void unregister()
        {
            if (list)
            {
                Iterator** link = &list->firstIterator;
                while (*link && *link != this)
                    link = &(*link)->nextIterator;
                if (*link)
                    *link = nextIterator;
            }
            list = nullptr;
            nextIterator = nullptr;
        }

        State* list;
        Node* node;
        Iterator* nextIterator;
    };

    KaLinkedList() : s(new State) {}

    // Deep copy of the elements; no iterator is copied.
    KaLinkedList(const KaLinkedList& other) : s(new State) { append(other); }

    KaLinkedList& operator=(const KaLinkedList& other)
    {
        if (this != &other)
        {
            clear();
            append(other);
        }
        return *this;
    }

    ~KaLinkedList() { delete s; }

    void pushBack(const T& value)
    {
        Node* node = new Node(value);
        node->prev = s->tail->prev;
        node->next = s->tail;
        s->tail->prev = node;
        node->prev->next = node;
        ++s->count;
    }

    void append(const KaLinkedList& other)
    {
        if (this == &other)
        {
            // Copy first: appending to itself would never reach the tail.
            KaLinkedList copy(other);
            append(copy);
            return;
        }
        for (Node* n = other.s->head->next; n && n != other.s->tail; n = n->next)
            pushBack(n->value);
    }

    // Removes the element the iterator stands on; every iterator standing
    // there (this one too) moves to the previous node. Sentinels, foreign
    // and detached iterators change nothing.
    void erase(const Iterator& it) { s->erase(it); }

    // Erases the first element equal to the value.
    void remove(const T& value)
    {
        for (Node* n = s->head->next; n != s->tail; n = n->next)
        {
            if (n->value == value)
            {
                s->eraseNode(n);
                return;
            }
        }
    }

    void clear() { s->clear(); }

    Iterator begin() const { return Iterator(s, s->head->next); }
    Iterator end() const { return Iterator(*s->tailIterator); }
    Iterator last() const { return Iterator(s, s->tail->prev); }

    unsigned size() const { return s->count; }

private:
    struct State
    {
        State() : head(new Node), tail(new Node), count(0), firstIterator(nullptr)
        {
            head->next = tail;
            tail->prev = head;
            headIterator = new Iterator(this, head);
            tailIterator = new Iterator(this, tail);
        }

        ~State()
        {
            clear();
            delete headIterator;
            delete tailIterator;
            // Iterators that outlive the list are detached rather than left
            // pointing at freed memory.
            for (Iterator* it = firstIterator; it;)
            {
                Iterator* next = it->nextIterator;
                it->list = nullptr;
                it->node = nullptr;
                it->nextIterator = nullptr;
                it = next;
            }
            firstIterator = nullptr;
            delete head;
            delete tail;
        }

        State(const State&) = delete;
        State& operator=(const State&) = delete;

        void erase(const Iterator& it)
        {
            if (it.list == this && it.node)
                eraseNode(it.node);
        }

        void eraseNode(Node* node)
        {
            if (node == head || node == tail)
                return;
            for (Iterator* it = firstIterator; it; it = it->nextIterator)
            {
                if (it->node == node && node->prev)
                    it->node = node->prev;
            }
            node->next->prev = node->prev;
            node->prev->next = node->next;
            delete node;
            --count;
        }

        void clear()
        {
            Iterator walker(this, head->next);
            while (walker.node != tail)
            {
                eraseNode(walker.node);
                ++walker;
            }
        }

        Node* head;
        Node* tail;
        unsigned count;
        Iterator* firstIterator;
        Iterator* headIterator;
        Iterator* tailIterator;
    };

    State* s;
};
