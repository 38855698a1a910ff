/*
 * Closes a socket descriptor; the invalid handle returns false without a system call.
 */
#include "KaPlatformSocket.h"

#include <unistd.h>

bool kaPlatformSocketClose(KaPlatformSocketHandle socket)
{
    return socket != kaPlatformInvalidSocket && close(socket) == 0;
}
