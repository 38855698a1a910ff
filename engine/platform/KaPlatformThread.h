#pragma once
// Threads and locks of the host system, as opaque handles. A null handle is
// accepted everywhere and does nothing, so a failed creation never crashes
// a later call.

// A recursive mutex: the thread that holds it may lock it again and must
// unlock it as many times.
struct KaPlatformMutex;

// Null when the mutex cannot be created.
KaPlatformMutex* kaPlatformMutexCreate();
void kaPlatformMutexDestroy(KaPlatformMutex* mutex);
// Blocks without time limit until the mutex is held. False when it failed.
bool kaPlatformMutexLock(KaPlatformMutex* mutex);
// False when the calling thread did not hold the mutex.
bool kaPlatformMutexUnlock(KaPlatformMutex* mutex);

struct KaPlatformThread;
typedef unsigned (*KaPlatformThreadProc)(void* param);

// Starts proc(param) on a new thread. On failure returns null and, when
// error is given, stores the system's error code there (0 on success).
KaPlatformThread* kaPlatformThreadCreate(KaPlatformThreadProc proc, void* param, int* error = nullptr);
// Waits for the thread to end, then frees the handle, which must not be
// used again. The thread must not join itself.
void kaPlatformThreadJoin(KaPlatformThread* thread);

// Suspends the calling thread for at least the given time.
void kaPlatformSleep(unsigned milliseconds);
