#pragma once
// The TCP socket family. Nothing in the engine opens a connection yet: the
// classes hold their handle, their signals and their buffers, and release
// them in a fixed order when they die.
#include <cstdint>

#include "foundation/KaArray.h"
#include "foundation/KaIntrusivePtr.h"
#include "foundation/KaLinkedList.h"
#include "platform/KaPlatformSocket.h"
#include "foundation/KaReferencesCounter.h"
#include "foundation/KaSignal.h"

// One socket handle, counted while it lives.
class KaSocketBase : public KaReferencesCounter
{
public:
    // Errors reported through the error signal of KaSocket2.
    enum Error { NoError = 0, ConnectionFailed, ConnectionLost, SendFailed, ReceiveFailed };

    // Takes the handle over (none by default); counts itself in liveCount.
    explicit KaSocketBase(KaPlatformSocketHandle handle = kaPlatformInvalidSocket);
    // Closes, then leaves liveCount.
    virtual ~KaSocketBase();

    // Closes a valid handle; the handle becomes invalid and the state 0.
    // Closing a closed socket only resets the fields.
    void close();

    KaPlatformSocketHandle socket;
    // Connection state; 0 when closed.
    uint32_t state;

    // Socket bases alive.
    static int32_t liveCount;

private:
    KaSocketBase(const KaSocketBase&) = delete;
    KaSocketBase& operator=(const KaSocketBase&) = delete;
};

// A socket with its signals and buffers, listed in liveSockets while it
// lives. Members are released in the reverse order of their declaration,
// the socket base last.
class KaSocket2 : public KaReferencesCounter
{
public:
    typedef KaSignal1Param<const KaArray<unsigned char>&> DataSignal;

    // Holds the base (which may be shared) and enters liveSockets.
    explicit KaSocket2(KaSocketBase* base);
    // Leaves liveSockets first, then releases the members.
    virtual ~KaSocket2();

    KaIntrusivePtr<KaSocketBase> socket;
    KaSignal1Param<KaSocketBase::Error> errorSignal;
    DataSignal firstDataSignal;
    KaSignal0Param firstEventSignal;
    DataSignal secondDataSignal;
    KaSignal0Param secondEventSignal;
    KaLinkedList<KaArray<unsigned char>> byteQueue;
    KaArray<unsigned char> byteBuffer;
    KaLinkedList<void*> pointers;
    KaLinkedList<KaIntrusivePtr<KaSocket2>> connections;

    // Every KaSocket2 alive, in creation order.
    static KaArray<KaSocket2*> liveSockets;

private:
    KaSocket2(const KaSocket2&) = delete;
    KaSocket2& operator=(const KaSocket2&) = delete;
};

class KaTcpSocket : public KaSocket2
{
public:
    explicit KaTcpSocket(KaSocketBase* base) : KaSocket2(base) {}
    ~KaTcpSocket() override {}
};
