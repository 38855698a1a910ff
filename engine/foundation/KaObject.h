#pragma once
// Root of the engine's and the game's classes: a virtual destructor, and
// deferred deletion for objects that must outlive the call that drops them.
#include "KaArray.h"

class KaObject
{
public:
    virtual ~KaObject();

    // Queues this object (created with new) for deletion at the end of the
    // frame. A second request for an object that is already queued, or that
    // the flush is deleting right now, is ignored.
    void deleteLater();

    // Deletes every queued object in queuing order, also those queued while
    // the flush runs, and leaves the queue empty with its room kept. Called
    // again from a destructor during the flush, it leaves the work to the
    // running flush; after the queue's exit-time destruction it does nothing.
    static void deletePendingObjects();

    // Read-only view of the queue (diagnostics and tests).
    static const KaArray<KaObject*>& pendingObjects();
};
