/*
 * Wraps POSIX recursive mutexes and joinable threads in heap-allocated handles, and adds a sleep.
 * The caller owns what a create call returns, until kaPlatformMutexDestroy or kaPlatformThreadJoin
 * releases the system object and then the memory. A thread's handle also carries its procedure and
 * argument to the new thread, so it must outlive the start.
 */
#include "KaPlatformThread.h"

#include <cerrno>
#include <ctime>
#include <new>
#include <pthread.h>

struct KaPlatformMutex {
    pthread_mutex_t mutex;
};

KaPlatformMutex* kaPlatformMutexCreate()
{
    KaPlatformMutex* m = new (std::nothrow) KaPlatformMutex;
    if (!m)
        return nullptr;
    pthread_mutexattr_t attr;
    bool ok = pthread_mutexattr_init(&attr) == 0;
    if (ok) {
        ok = pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE) == 0
             && pthread_mutex_init(&m->mutex, &attr) == 0;
        // The attributes only matter during pthread_mutex_init, so they go whether or not it
        // worked.
        pthread_mutexattr_destroy(&attr);
    }
    if (!ok) {
        delete m;
        return nullptr;
    }
    return m;
}

void kaPlatformMutexDestroy(KaPlatformMutex* mutex)
{
    if (!mutex)
        return;
    pthread_mutex_destroy(&mutex->mutex);
    delete mutex;
}

bool kaPlatformMutexLock(KaPlatformMutex* mutex)
{
    return mutex && pthread_mutex_lock(&mutex->mutex) == 0;
}

bool kaPlatformMutexUnlock(KaPlatformMutex* mutex)
{
    return mutex && pthread_mutex_unlock(&mutex->mutex) == 0;
}

struct KaPlatformThread {
    pthread_t thread;
    KaPlatformThreadProc proc;
    void* param;
};

namespace {
// Fits the engine's procedure to the signature pthread_create wants; the procedure's unsigned
// result is dropped.
void* threadMain(void* p)
{
    KaPlatformThread* t = static_cast<KaPlatformThread*>(p);
    t->proc(t->param);
    return nullptr;
}
}

KaPlatformThread* kaPlatformThreadCreate(KaPlatformThreadProc proc, void* param, int* error)
{
    if (error)
        *error = 0;
    if (!proc) {
        if (error)
            *error = EINVAL;
        return nullptr;
    }
    KaPlatformThread* t = new (std::nothrow) KaPlatformThread;
    if (!t) {
        if (error)
            *error = ENOMEM;
        return nullptr;
    }
    // Filled in before pthread_create, because the new thread may read them at once.
    t->proc = proc;
    t->param = param;
    const int rc = pthread_create(&t->thread, nullptr, threadMain, t);
    if (rc != 0) {
        if (error)
            *error = rc;
        delete t;
        return nullptr;
    }
    return t;
}

void kaPlatformThreadJoin(KaPlatformThread* thread)
{
    if (!thread)
        return;
    pthread_join(thread->thread, nullptr);
    delete thread;
}

void kaPlatformSleep(unsigned milliseconds)
{
    timespec ts;
    ts.tv_sec = milliseconds / 1000u;
    ts.tv_nsec = static_cast<long>(milliseconds % 1000u) * 1000000L;
    // A signal ends nanosleep early with the remaining time written back to ts, so the loop sleeps
    // only the rest.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}
