#include "KaSocket.h"

int32_t KaSocketBase::liveCount = 0;
KaArray<KaSocket2*> KaSocket2::liveSockets;

KaSocketBase::KaSocketBase(KaPlatformSocketHandle handle) : socket(handle), state(0)
{
    ++liveCount;
}

KaSocketBase::~KaSocketBase()
{
    close();
    // The count only counts: there is no sockets library to release here.
    --liveCount;
}

void KaSocketBase::close()
{
    if (socket != kaPlatformInvalidSocket)
        kaPlatformSocketClose(socket);
    socket = kaPlatformInvalidSocket;
    state = 0;
}

KaSocket2::KaSocket2(KaSocketBase* base) : socket(base)
{
    liveSockets.pushBack(this);
}

KaSocket2::~KaSocket2()
{
    unsigned index = 0;
    if (liveSockets.find(this, &index))
        liveSockets.remove(index);
    // The members go in the reverse order of their declaration: the lists
    // and buffers, the signals (each callback's reference), the base last.
}
