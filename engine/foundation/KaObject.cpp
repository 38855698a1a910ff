#include "KaObject.h"

namespace {

// Constant-initialised, so it stays readable after the queue is gone:
// objects queued by destructors that run at exit are simply not deleted.
bool g_queueDestroyed = false;

struct PendingQueue
{
    KaArray<KaObject*> objects;
    KaObject* deleting = nullptr;

    ~PendingQueue() { g_queueDestroyed = true; }
};

// Built on first use, so objects queued by other static constructors find it.
PendingQueue& pendingQueue()
{
    static PendingQueue queue;
    return queue;
}

} // namespace

KaObject::~KaObject() {}

void KaObject::deleteLater()
{
    if (g_queueDestroyed)
        return;
    PendingQueue& queue = pendingQueue();
    // Queuing twice would delete twice.
    if (queue.deleting == this || queue.objects.find(this))
        return;
    queue.objects.pushBack(this);
}

void KaObject::deletePendingObjects()
{
    // Called from a destructor at exit, the queue may already be gone.
    if (g_queueDestroyed)
        return;
    PendingQueue& queue = pendingQueue();
    // A destructor that flushes while the flush runs: the running flush
    // already takes everything queued, also what that destructor queues
    // after this call; a second pass here would drop those entries.
    if (queue.deleting)
        return;
    // The length is read anew and the buffer looked up again on every step:
    // a destructor may queue more objects and move the buffer.
    for (unsigned int i = 0; i < queue.objects.size(); ++i) {
        KaObject* object = queue.objects[i];
        if (!object)
            continue;
        // Cleared before the delete, so that the slot no longer counts as
        // queued when a new object reuses the address during this flush.
        queue.objects[i] = nullptr;
        queue.deleting = object;
        delete object;
        queue.deleting = nullptr;
    }
    queue.objects.resize(0);
}

const KaArray<KaObject*>& KaObject::pendingObjects()
{
    return pendingQueue().objects;
}
