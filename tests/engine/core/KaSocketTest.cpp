/*
 * Checks the lifetime rules of the sockets: the count of live bases, the closing of descriptors,
 * the list of live sockets and the order in which a dying socket lets go of its members. Helper
 * callbacks and bases write their names to one shared list when destroyed, and the last test
 * compares that list with the expected order. Descriptors come from real socket pairs, so the
 * system itself can tell whether one was closed. The count and the list of sockets are static, so
 * tests compare them with their value at the start.
 */
#include "core/KaSocket.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace {

// What died, in order.
std::vector<std::string>& deaths()
{
    // Lives until the process ends, so a test that reads it clears it first.
    static std::vector<std::string> list;
    return list;
}

bool isOpenDescriptor(int fd)
{
    // Reading the flags changes nothing and fails on a closed number. It tells that the number is
    // in use, not by whom.
    return fcntl(fd, F_GETFD) != -1;
}

bool isLive(const KaSocket2* socket)
{
    // The pointer serves only as a search key here, so a callback can ask about its owner while
    // that is being destroyed.
    return KaSocket2::liveSockets.find(const_cast<KaSocket2*>(socket));
}

// A callback that notes its death and whether the socket it belongs to was
// still listed then.
template <class Interface>
class NotingCallback : public Interface
{
public:
    NotingCallback(const char* name, const KaSocket2* owner) : m_name(name), m_owner(owner) {}
    ~NotingCallback() override
    {
        // The expected names carry no suffix, so a socket that left the list only after releasing
        // its members would fail the comparison.
        deaths().push_back(m_name + (isLive(m_owner) ? " (owner listed)" : ""));
    }
    void setPriority(float) override {}
    float priority() const override { return 0.0f; }
    bool equals(const Interface* other) const override { return other == this; }
    bool sameObject(const Interface* other) const override { return other == this; }

protected:
    std::string m_name;
    const KaSocket2* m_owner;
};

class EventCallback : public NotingCallback<KaICallback0Param>
{
public:
    using NotingCallback::NotingCallback;
    bool call() override { return false; }
};

// The base depends on A, so its constructors must be named with the full template arguments.
template <class A>
class ArgumentCallback : public NotingCallback<KaICallback1Param<A>>
{
public:
    using NotingCallback<KaICallback1Param<A>>::NotingCallback;
    bool call(A) override { return false; }
};

// Notes the death of a base. Without a handle it owns no descriptor, so nothing is closed.
class NotingBase : public KaSocketBase
{
public:
    explicit NotingBase(const char* name, int handle = kaPlatformInvalidSocket)
        : KaSocketBase(handle), m_name(name)
    {
    }
    ~NotingBase() override { deaths().push_back(m_name); }

private:
    std::string m_name;
};

TEST(KaSocketTest, LiveCountFollowsCreationAndDestruction)
{
    const int32_t before = KaSocketBase::liveCount;
    KaSocketBase* first = new KaSocketBase();
    {
        KaSocketBase second;
        EXPECT_EQ(KaSocketBase::liveCount, before + 2);
        // Wrapping the pointer adds a reference, not an object, so the count stays. At the end of
        // the block this reference goes and deletes the object, hence no delete for it.
        KaIntrusivePtr<KaSocketBase> held(first);
        EXPECT_EQ(KaSocketBase::liveCount, before + 2);
    }
    // The last reference took the first one too.
    EXPECT_EQ(KaSocketBase::liveCount, before);

    // A socket holds its base until it dies.
    KaTcpSocket* socket = new KaTcpSocket(new KaSocketBase());
    EXPECT_EQ(KaSocketBase::liveCount, before + 1);
    delete socket;
    EXPECT_EQ(KaSocketBase::liveCount, before);
}

TEST(KaSocketTest, CloseReleasesTheDescriptorOnceAndThenOnlyResetsTheFields)
{
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    close(fds[1]);
    KaSocketBase base(fds[0]);
    // Any value but 0 would do; it makes the reset visible.
    base.state = 3;
    base.close();
    EXPECT_FALSE(isOpenDescriptor(fds[0]));
    EXPECT_EQ(base.socket, kaPlatformInvalidSocket);
    EXPECT_EQ(base.state, 0u);

    // The number is free again; a second close must not take the new owner's.
    const int reused = dup(STDERR_FILENO);
    ASSERT_GE(reused, 0);
    base.state = 7;
    base.close();
    EXPECT_TRUE(isOpenDescriptor(reused));
    EXPECT_EQ(base.socket, kaPlatformInvalidSocket);
    EXPECT_EQ(base.state, 0u);
    close(reused);

    // The destructor closes what is still open.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    close(fds[1]);
    {
        KaSocketBase owner(fds[0]);
    }
    EXPECT_FALSE(isOpenDescriptor(fds[0]));
}

TEST(KaSocketTest, LiveSocketsListsEverySocketInCreationOrder)
{
    const unsigned before = KaSocket2::liveSockets.size();
    KaSocket2* a = new KaTcpSocket(new KaSocketBase());
    KaSocket2* b = new KaSocket2(new KaSocketBase());
    KaSocket2* c = new KaTcpSocket(new KaSocketBase());
    ASSERT_EQ(KaSocket2::liveSockets.size(), before + 3);
    delete a;
    // Later entries move down.
    ASSERT_EQ(KaSocket2::liveSockets.size(), before + 2);
    // With a gone, b moves to its place and c follows. Filling the gap with the last entry would
    // put c first and fail here.
    EXPECT_EQ(KaSocket2::liveSockets[before], b);
    EXPECT_EQ(KaSocket2::liveSockets[before + 1], c);
    delete c;
    delete b;
    EXPECT_EQ(KaSocket2::liveSockets.size(), before);
}

TEST(KaSocketTest, SocketLeavesTheListThenReleasesItsMembersInReverseOrder)
{
    deaths().clear();
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    close(fds[1]);
    KaTcpSocket* socket = new KaTcpSocket(new NotingBase("base", fds[0]));
    typedef ArgumentCallback<KaSocketBase::Error> ErrorCallback;
    typedef ArgumentCallback<const KaArray<unsigned char>&> DataCallback;
    // The signals hold the only references to these callbacks, so each one dies when its signal
    // does.
    socket->errorSignal.add(KaSmartPointer<KaICallback1Param<KaSocketBase::Error>>(
        new ErrorCallback("error signal", socket)));
    socket->firstDataSignal.add(KaSocket2::DataSignal::Pointer(new DataCallback("first data signal", socket)));
    socket->firstEventSignal.pushBack(KaSignal0Param::Pointer(new EventCallback("first event signal", socket)));
    socket->secondDataSignal.add(KaSocket2::DataSignal::Pointer(new DataCallback("second data signal", socket)));
    socket->secondEventSignal.pushBack(KaSignal0Param::Pointer(new EventCallback("second event signal", socket)));
    KaArray<unsigned char> bytes;
    bytes.pushBack(1);
    socket->byteQueue.pushBack(bytes);
    socket->byteBuffer.pushBack(2);
    // A plain pointer to the socket itself: were such entries deleted with the list, the socket
    // would be destroyed twice.
    socket->pointers.pushBack(socket);
    socket->connections.pushBack(KaIntrusivePtr<KaSocket2>(new KaTcpSocket(new NotingBase("connection"))));
    // A base shared with another holder outlives the socket.
    KaIntrusivePtr<KaSocketBase> shared(new NotingBase("shared base"));
    KaSocket2* sharer = new KaSocket2(shared.get());

    ASSERT_TRUE(isLive(socket));
    delete socket;
    // The reverse of the order in which the members were filled above, with the base, and so the
    // descriptor, released last.
    const std::vector<std::string> expected{
        "connection",          "second event signal", "second data signal", "first event signal",
        "first data signal",   "error signal",        "base"};
    EXPECT_EQ(deaths(), expected);
    EXPECT_FALSE(isOpenDescriptor(fds[0]));
    EXPECT_FALSE(isLive(socket));

    delete sharer;
    // No new entry: the sharer gave up its reference, but shared still holds the base. Clearing
    // shared drops the last one.
    EXPECT_EQ(deaths().size(), expected.size());
    shared = nullptr;
    EXPECT_EQ(deaths().back(), "shared base");
}

} // namespace
