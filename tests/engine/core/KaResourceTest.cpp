/*
 * Checks how KaResourceManager shares, finds and frees resources, with test classes that count
 * their objects and loads. getResource first looks for a registered resource of that path and
 * type; failing that, it makes one and loads it, provided the file is found or the variant search
 * is on. A successful load sets the path, and that is what later lookups match. The manager's
 * registry adds no reference: the last KaIntrusivePtr deletes a resource, which then leaves the
 * registry. The fixture resets the counters before each test, and after it deletes the manager and
 * expects no counted object to be left.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/KaCore.h"
#include "foundation/KaObject.h"
#include "core/KaPathResolver.h"
#include "core/KaResource.h"
#include "core/KaResourceHold.h"
#include "KaTestCapture.h"
#include "KaTestSupport.h"

namespace {

// Counts live TestResource objects, including those of derived classes, but not OtherResource.
int g_alive = 0;
int g_loads = 0;
bool g_failLoads = false;
std::string g_lastLoad;

class TestResource : public KaResource
{
public:
    TestResource() { ++g_alive; }
    ~TestResource() override { --g_alive; }

    // Like the real loaders: a successful load names the resource.
    bool load(const KaString& path) override
    {
        // Counted before the failure switch is looked at, so failed loads count as well.
        ++g_loads;
        g_lastLoad = path.c_str();
        // Leaves before setPath, so the resource keeps its generated name and cannot be found
        // under the path asked for.
        if (g_failLoads)
            return false;
        setPath(path);
        return true;
    }
};

// Shares only the base class with TestResource, so a lookup by path can meet a resource of the
// wrong type.
class OtherResource : public KaResource
{
public:
    bool load(const KaString& path) override
    {
        setPath(path);
        return true;
    }
};

// A resource that keeps another alive.
class Holder : public TestResource
{
public:
    // Released while the Holder is being destroyed, so deleting one resource can delete another in
    // the middle of the same call.
    KaIntrusivePtr<TestResource> child;
};

// Only the file's existence matters, as the test loaders do not open it. A failed ASSERT in here
// leaves this helper but not the test that called it.
void touch(const std::string& path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    std::fputs("x", f);
    std::fclose(f);
}

class KaResourceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_alive = g_loads = 0;
        g_failLoads = false;
        g_lastLoad.clear();
        dir = katest::freshDir(katest::testName());
        KaCore* core = KaCore::instance();
        // Kept as a string of its own because the tag is changed right after; TearDown puts it
        // back for tests that share the process.
        savedLanguage = core->getTag("language").c_str();
        katest::quietly([core] { core->setTag("language", "fr"); });
        // With the variant search off, getResource checks for the file itself. Tests that need the
        // other behaviour switch it on.
        core->variantsEnabled = false;
    }

    void TearDown() override
    {
        // Pointers local to the test body are gone by now, so deleting the manager frees what is
        // left in the registry, and a count above zero then means a leak.
        KaResourceManager::deleteInstance();
        KaCore* core = KaCore::instance();
        core->variantsEnabled = false;
        katest::quietly([&] { core->setTag("language", savedLanguage.c_str()); });
        EXPECT_EQ(0, g_alive);
    }

    // Makes a new manager if the last one was deleted, so a test may go on after deleteInstance.
    // To ask without creating one, existingInstance is used.
    KaResourceManager* registry() { return KaResourceManager::instance(); }

    std::string dir;
    std::string savedLanguage;
};

} // namespace

TEST_F(KaResourceTest, TwoLookupsOfOnePathShareOneResource)
{
    const std::string path = dir + "/pictures/wall.png";
    touch(path);

    KaIntrusivePtr<TestResource> a = registry()->getResource<TestResource>(path.c_str());
    KaIntrusivePtr<TestResource> b = registry()->getResource<TestResource>(path.c_str());
    ASSERT_TRUE(a);
    EXPECT_EQ(a.get(), b.get());
    // Two pointers, two references: the registry's own entry is not counted, otherwise the
    // releases below could not delete the resource.
    EXPECT_EQ(2u, a->referenceCount());
    EXPECT_EQ(1, g_loads);
    EXPECT_EQ(1u, registry()->resources().size());
    EXPECT_TRUE(registry()->exists(path.c_str()));

    // The last pointer deletes it and takes it out of the registry.
    a.release();
    b.release();
    EXPECT_EQ(0, g_alive);
    EXPECT_FALSE(registry()->exists(path.c_str()));
    EXPECT_TRUE(registry()->resources().isEmpty());

    // Nothing is cached beyond the last user, so the same path is loaded a second time.
    KaIntrusivePtr<TestResource> c = registry()->getResource<TestResource>(path.c_str());
    ASSERT_TRUE(c);
    EXPECT_EQ(2, g_loads);
    EXPECT_EQ(1u, c->referenceCount());
}

TEST_F(KaResourceTest, FileIsLookedForInTheLanguageAndEnglishFolders)
{
    // Files of earlier cases stay on the disk, so each case has a file name of its own.
    struct Case {
        const char* what;
        const char* created;  // relative to the folder; null for none
        const char* asked;
        bool found;
    } cases[] = {
        {"the path itself", "ui/a.png", "ui/a.png", true},
        {"language folder", "ui/fr/b.png", "ui/b.png", true},
        {"english folder", "ui/en/c.png", "ui/c.png", true},
        {"another language only", "ui/de/d.png", "ui/d.png", false},
        {"nowhere", nullptr, "ui/e.png", false},
        {"bare name, language folder", "fr/f.png", "f.png", true},
        {"bare name, english folder", "en/g.png", "g.png", true},
        {"bare name, nowhere", nullptr, "h.png", false},
    };
    // The working directory belongs to the whole process. It is changed because the cases ask for
    // relative paths, and put back at the end.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.created)
            touch(dir + "/" + c.created);
        const int loads = g_loads;
        KaIntrusivePtr<TestResource> r = registry()->getResource<TestResource>(c.asked);
        EXPECT_EQ(c.found, bool(r));
        if (r) {
            // Loaded with the path as asked; the loader finds the variant.
            EXPECT_EQ(c.asked, g_lastLoad);
            EXPECT_EQ(loads + 1, g_loads);
        } else {
            // A file found nowhere gives a null pointer before a resource is loaded, and leaves
            // nothing in the registry.
            EXPECT_EQ(loads, g_loads);
            EXPECT_FALSE(registry()->exists(c.asked));
        }
    }
    std::filesystem::current_path(previous);
}

TEST_F(KaResourceTest, LocalizedPathIsTheFileALoaderOpens)
{
    // The path itself is tried first, then the "fr" folder, then "en". The last is returned
    // without a test, so "snd/d.wav" becomes "snd/en/d.wav" although no such file exists, and a
    // caller still has to handle a failing open.
    struct Case {
        const char* what;
        const char* created; // relative to the folder; null for none
        const char* asked;
        const char* opened;
    } cases[] = {
        {"the path itself", "snd/a.wav", "snd/a.wav", "snd/a.wav"},
        {"language folder", "snd/fr/b.wav", "snd/b.wav", "snd/fr/b.wav"},
        {"english folder", "snd/en/c.wav", "snd/c.wav", "snd/en/c.wav"},
        {"nowhere: the english folder, untested", nullptr, "snd/d.wav", "snd/en/d.wav"},
        {"bare name", "fr/e.wav", "e.wav", "fr/e.wav"},
    };
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.created)
            touch(dir + "/" + c.created);
        EXPECT_STREQ(KaLocalizedPath(c.asked).c_str(), c.opened);
    }
    // The file layer's own variant search leaves the path as it is.
    KaCore::instance()->variantsEnabled = true;
    // The file "snd/fr/b.wav" still exists from the second case, so the unchanged path comes from
    // the switch and not from a failed search.
    EXPECT_STREQ(KaLocalizedPath("snd/b.wav").c_str(), "snd/b.wav");
    std::filesystem::current_path(previous);
}

TEST_F(KaResourceTest, VariantSearchOnAlwaysBuildsTheResource)
{
    KaCore::instance()->variantsEnabled = true;
    // This file is not created: with the variant search on, the file check is skipped and the
    // loader is called with the path as asked.
    const std::string path = dir + "/missing.png";
    KaIntrusivePtr<TestResource> r = registry()->getResource<TestResource>(path.c_str());
    ASSERT_TRUE(r);
    EXPECT_EQ(path, g_lastLoad);
    EXPECT_STREQ(path.c_str(), r->resourcePath().c_str());
}

TEST_F(KaResourceTest, FailedLoadIsNotFoundAgain)
{
    const std::string path = dir + "/broken.png";
    touch(path);
    g_failLoads = true;
    KaIntrusivePtr<TestResource> a = registry()->getResource<TestResource>(path.c_str());
    KaIntrusivePtr<TestResource> b = registry()->getResource<TestResource>(path.c_str());
    ASSERT_TRUE(a && b);  // a failed load still gives the empty resource
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(2, g_loads);
    // Both objects are registered although their loads failed, but under generated names. That is
    // why the second lookup did not find the first object and loaded again.
    EXPECT_EQ(2u, registry()->resources().size());
    EXPECT_FALSE(registry()->exists(path.c_str()));
}

TEST_F(KaResourceTest, GeneratedNamesAreUniqueAndSortInCreationOrder)
{
    std::vector<TestResource*> made;
    for (int i = 0; i < 3; ++i)
        made.push_back(new TestResource());
    unsigned long long previous = 0;
    for (size_t i = 0; i < made.size(); ++i) {
        const std::string name = made[i]->resourcePath().c_str();
        // The fixed width makes text order equal number order. Without the leading zeros "10"
        // would sort before "F".
        ASSERT_EQ(16u, name.size());
        EXPECT_EQ(std::string::npos, name.find_first_not_of("0123456789ABCDEF")) << name;
        const unsigned long long value = std::strtoull(name.c_str(), nullptr, 16);
        if (i > 0) {
            EXPECT_EQ(previous + 1, value);
            EXPECT_LT(std::string(made[i - 1]->resourcePath().c_str()), name);
        }
        previous = value;
    }
    // Not registered by construction.
    EXPECT_TRUE(registry()->resources().isEmpty());
    // A new name continues the same sequence, so it lies above that of the object made last.
    made[0]->generateName();
    EXPECT_GT(std::strtoull(made[0]->resourcePath().c_str(), nullptr, 16), previous);
    // These were not registered or put in a counted pointer, so the test has to delete them
    // itself.
    for (TestResource* r : made)
        delete r;
}

TEST_F(KaResourceTest, RegistryKeepsTheNewestFirst)
{
    TestResource* a = new TestResource();
    TestResource* b = new TestResource();
    TestResource* c = new TestResource();
    // setPath turns backslashes into slashes but keeps the case, so a remains a different path
    // from b and c.
    a->setPath("Shared\\one.png");
    b->setPath("shared/one.png");
    c->setPath("shared/one.png");
    EXPECT_STREQ("Shared/one.png", a->resourcePath().c_str());

    KaResourceManager* m = registry();
    m->addResource(a);
    m->addResource(b);
    m->addResource(c);
    ASSERT_EQ(3u, m->resources().size());
    EXPECT_EQ(c, m->resources()[0]);
    EXPECT_EQ(a, m->resources()[2]);
    // Both b and c carry this path; the search starts at the newest, so c hides b until it is
    // gone.
    EXPECT_EQ(c, m->find("shared/one.png"));  // a path registered twice
    EXPECT_TRUE(m->exists("Shared/one.png"));
    EXPECT_FALSE(m->exists("SHARED/one.png"));

    // The objects were added without references, so this pointer is c's first and its release
    // deletes c.
    KaIntrusivePtr<TestResource> got = m->getResource<TestResource>("shared/one.png");
    EXPECT_EQ(c, got.get());
    got.release();  // the last pointer: c goes
    ASSERT_EQ(2u, m->resources().size());
    EXPECT_EQ(b, m->resources()[0]);

    TestResource stranger;
    // Removing a resource that is not registered changes nothing.
    m->removeResource(&stranger);
    EXPECT_EQ(2u, m->resources().size());
    // Takes b out of the list without deleting it, so it is deleted by hand below. a is still
    // registered then, and its destructor takes it out.
    m->removeResource(b);
    ASSERT_EQ(1u, m->resources().size());
    EXPECT_EQ(a, m->resources()[0]);
    delete b;
    delete a;
    EXPECT_TRUE(m->resources().isEmpty());
}

TEST_F(KaResourceTest, ResourceOfAnotherTypeIsNotReturnedAsT)
{
    const std::string path = dir + "/both.dat";
    touch(path);
    KaIntrusivePtr<OtherResource> other = registry()->getResource<OtherResource>(path.c_str());
    ASSERT_TRUE(other);
    // The path is already registered for the other type, so this lookup passes it over and loads a
    // second resource. Both then stay registered under one path, and the type asked for decides
    // which comes back.
    KaIntrusivePtr<TestResource> test = registry()->getResource<TestResource>(path.c_str());
    ASSERT_TRUE(test);
    EXPECT_NE(static_cast<KaResource*>(other.get()), static_cast<KaResource*>(test.get()));
    EXPECT_EQ(other.get(), registry()->getResource<OtherResource>(path.c_str()).get());
    EXPECT_EQ(test.get(), registry()->getResource<TestResource>(path.c_str()).get());
}

TEST_F(KaResourceTest, DeletingTheManagerDeletesUnreferencedResources)
{
    // Added with no pointer to them, these have a reference count of 0, which leaves their
    // deletion to the manager.
    for (int i = 0; i < 3; ++i)
        registry()->addResource(new TestResource());
    EXPECT_EQ(3, g_alive);
    KaResourceManager::deleteInstance();
    EXPECT_EQ(0, g_alive);
    EXPECT_EQ(nullptr, KaResourceManager::existingInstance());
}

TEST_F(KaResourceTest, DeletingTheManagerDetachesReferencedResources)
{
    const std::string path = dir + "/voice.ogg";
    touch(path);
    // A sound still held by the sound manager, deleted after the registry.
    KaIntrusivePtr<TestResource> held = registry()->getResource<TestResource>(path.c_str());
    // A second resource without references, so that the manager has one to delete and one to leave
    // alone.
    registry()->addResource(new TestResource());
    ASSERT_EQ(2, g_alive);

    // Deleted directly and not through deleteInstance: the destructor itself has to clear the
    // instance pointer.
    delete KaResourceManager::instance();
    EXPECT_EQ(nullptr, KaResourceManager::existingInstance());
    EXPECT_EQ(1, g_alive);
    EXPECT_EQ(1u, held->referenceCount());
    EXPECT_STREQ(path.c_str(), held->resourcePath().c_str());

    held.release();  // freed by its last pointer, without a new registry
    EXPECT_EQ(0, g_alive);
    // A resource that dies after the manager must not call instance(), which would bring a new
    // registry to life during shutdown.
    EXPECT_EQ(nullptr, KaResourceManager::existingInstance());
}

TEST_F(KaResourceTest, DeletingTheManagerFollowsResourcesReleasingOthers)
{
    // Both orders are tried because freeing the holder also frees its child. If the manager comes
    // to the holder first, the child vanishes from the list being worked through; if it comes to
    // the child first, that one is still referenced and has to wait for the holder.
    for (bool holderFirst : {false, true}) {
        SCOPED_TRACE(holderFirst);
        Holder* holder = new Holder();
        TestResource* child = new TestResource();
        holder->child = child;
        TestResource* other = new TestResource();
        // Gives this resource a user outside the registry, so that it alone survives: three are
        // alive before the manager goes and one after.
        KaIntrusivePtr<TestResource> keep(other);
        registry()->addResource(other);
        if (holderFirst) {
            registry()->addResource(child);
            registry()->addResource(holder);
        } else {
            registry()->addResource(holder);
            registry()->addResource(child);
        }
        KaResourceManager::deleteInstance();
        EXPECT_EQ(1, g_alive);  // only the one still referenced
        keep.release();
        EXPECT_EQ(0, g_alive);
    }
}

TEST_F(KaResourceTest, QueuedResourceIsLeftToDeferredDeletion)
{
    TestResource* queued = new TestResource();
    registry()->addResource(queued);
    // From here on the deferred queue will delete the object. The manager has to leave it alone,
    // or deletePendingObjects would delete it a second time.
    queued->deleteLater();
    KaResourceManager::deleteInstance();
    EXPECT_EQ(1, g_alive);
    KaObject::deletePendingObjects();
    EXPECT_EQ(0, g_alive);
}

// A page's pictures kept over a take-down and a build: they outlive their
// users and are found again, not loaded again; once let go, a changed file
// is read again.
TEST_F(KaResourceTest, HeldResourcesOutliveTheirUsersUntilReleased)
{
    const std::string a = dir + "/a.res", b = dir + "/b.res";
    for (const std::string& path : {a, b})
        touch(path);
    KaResourceHold hold;
    {
        KaIntrusivePtr<TestResource> first = registry()->getResource<TestResource>(a.c_str());
        KaIntrusivePtr<TestResource> second = registry()->getResource<TestResource>(b.c_str());
        hold.keep(first.get());
        hold.keep(first.get());
        hold.keep(second.get());
        // A null pointer is ignored and not counted, so callers need not test for it.
        hold.keep(nullptr);
        EXPECT_TRUE(hold.holds(first.get()));
    }
    // Each once; the users are gone, the resources stay.
    EXPECT_EQ(hold.size(), 2u);
    EXPECT_EQ(g_alive, 2);
    // Both users are gone, but the hold's reference kept the resource registered, so it is found
    // and the load count stays at 2.
    KaIntrusivePtr<TestResource> again = registry()->getResource<TestResource>(a.c_str());
    EXPECT_EQ(g_loads, 2);
    EXPECT_TRUE(hold.holds(again.get()));

    // Let go: what another holds stays, the rest goes with its last user.
    hold.release();
    EXPECT_EQ(hold.size(), 0u);
    EXPECT_FALSE(hold.holds(again.get()));
    EXPECT_EQ(g_alive, 1);
    EXPECT_FALSE(registry()->exists(b.c_str()));
    again = nullptr;
    EXPECT_EQ(g_alive, 0);
    // The returned pointer is dropped at once. The third load shows that the resource was really
    // gone and not found again.
    registry()->getResource<TestResource>(a.c_str());
    EXPECT_EQ(g_loads, 3);
}
