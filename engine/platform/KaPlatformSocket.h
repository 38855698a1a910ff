#pragma once
// Socket handles: POSIX descriptors. There is no sockets library to start or
// release here.

typedef int KaPlatformSocketHandle;

// The handle of no socket.
const KaPlatformSocketHandle kaPlatformInvalidSocket = -1;

// Closes the socket; false when the system refused (the handle is gone all
// the same, as close(2) leaves it).
bool kaPlatformSocketClose(KaPlatformSocketHandle socket);
