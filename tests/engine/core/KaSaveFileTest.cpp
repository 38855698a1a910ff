/*
 * Checks how the save folder's path is built from a template, and how XML documents are saved,
 * loaded and removed below it. Names may start with "Backup/", which is dropped when the real path
 * is formed, so the tests call the service with the short name and then look at the disk under the
 * full one. The results are judged three ways: by return value, by the files found and by the text
 * logged to stdout. Shared settings such as the template, the application name and the environment
 * steer the lookups, so their order within a test matters.
 */
#include "core/KaDirectory.h"
#include "core/KaFile.h"
#include "core/KaSaveFile.h"
#include "KaTestEnv.h"
#include "core/KaXml.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;
using katest::readFile;

namespace {

// A document with one element carrying the given value.
void makeDocument(TiXmlDocument& doc, const std::string& value)
{
    // The tests refill one document between saves. Without the clear, a second "game" element
    // would follow the first and valueOf would still find the old value.
    doc.Clear();
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
    // LinkEndChild hands the node to the document, which deletes it, so nothing is freed here.
    TiXmlElement* e = new TiXmlElement("game");
    e->SetAttribute("value", value.c_str());
    doc.LinkEndChild(e);
}

std::string valueOf(TiXmlDocument& doc)
{
    TiXmlElement* e = doc.FirstChildElement("game");
    return e && e->Attribute("value") ? e->Attribute("value") : "<none>";
}

// Number of entries in a folder (to see temporary files left behind).
int entryCount(const std::string& folder)
{
    int n = 0;
    // The iterator does not descend, so a subfolder counts as one entry whatever it holds. It
    // throws if the folder does not exist.
    for (const auto& e : fs::directory_iterator(folder)) {
        (void)e;
        ++n;
    }
    return n;
}

class KaSaveFileTest : public katest::FreshUserTest
{
protected:
    void SetUp() override
    {
        // The override hides the base set-up, so it is called by hand, before docs is used.
        FreshUserTest::SetUp();
        save = docs + "/KaTest";
    }

    // The save folder of the app "KaTest".
    std::string save;
};

TEST_F(KaSaveFileTest, BackupPathFollowsTheTemplate)
{
    // The lookup is made before any template is set here, which pins the default: the documents
    // folder plus the application name.
    EXPECT_EQ(std::string(KaGetBackupPath("options.xml").c_str()), save + "/options.xml");
    EXPECT_TRUE(fs::is_directory(save));

    // Besides the two folder variables, the cases cover backslashes turned into slashes in both
    // template and name, a variable used twice, and a template with no variable.
    struct Case {
        std::string pathTemplate, name, expected;
    } cases[] = {
        {"$(CSIDL_APPDATA)/Studio/$(APPNAME)", "x.xml", data + "/Studio/KaTest/x.xml"},
        {"$(CSIDL_PERSONAL)\\My Games\\$(APPNAME)", "a\\b.xml", docs + "/My Games/KaTest/a/b.xml"},
        {"fixed/$(APPNAME)/$(APPNAME)", "y", "fixed/KaTest/KaTest/y"},
        {"plain", "z", "plain/z"},
    };
    for (const Case& c : cases) {
        core->setBackupPathTemplate(c.pathTemplate.c_str());
        EXPECT_EQ(std::string(KaGetBackupPath(c.name.c_str()).c_str()), c.expected) << c.pathTemplate;
    }
    // The save folder is created, folders inside the name are not.
    EXPECT_TRUE(fs::is_directory(data + "/Studio/KaTest"));
    EXPECT_TRUE(fs::is_directory(work + "/fixed/KaTest/KaTest"));
    EXPECT_TRUE(fs::is_directory(docs + "/My Games/KaTest"));
    EXPECT_FALSE(fs::exists(docs + "/My Games/KaTest/a"));

    // Without an application name every lookup fails with its message.
    core->setBackupPathTemplate("");
    core->setAppName("");
    // Two rounds show that the failure is reported anew on each lookup.
    for (int i = 0; i < 2; ++i) {
        CaptureStdout();
        EXPECT_EQ(std::string(KaGetBackupPath("options.xml").c_str()), "");
        EXPECT_EQ(GetCapturedStdout(), "KaGetBackupPath: no appName set\n");
    }
    CaptureStdout();
    EXPECT_FALSE(KaBackup::instance()->exists("Backup/options.xml"));
    GetCapturedStdout();
}

TEST_F(KaSaveFileTest, UnavailableShellFolderStaysAsTextInThePath)
{
    // A file stands where the folders would have to be created.
    const std::string blocker = root + "/blocker";
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // loop. No folder can be created below a regular file.
    std::ofstream(blocker) << "x";
    struct Case {
        const char* variable;
        const char* pathTemplate;
        const char* log;
        const char* expected;
    } cases[] = {
        {"XDG_DOCUMENTS_DIR", "", "KaGetBackupPath: can't get CSIDL_PERSONAL path\n",
         "$(CSIDL_PERSONAL)/KaTest/o.xml"},
        {"XDG_DATA_HOME", "$(CSIDL_APPDATA)/Studio/$(APPNAME)",
         "KaGetBackupPath: can't get CSIDL_APPDATA path\n", "$(CSIDL_APPDATA)/Studio/KaTest/o.xml"},
    };
    for (const Case& c : cases) {
        const char* old = std::getenv(c.variable);
        // Copied at once, because the setenv below may invalidate the pointer getenv returned.
        const std::string saved = old ? old : "";
        setenv(c.variable, (blocker + "/folder").c_str(), 1);
        core->setBackupPathTemplate(c.pathTemplate);
        for (int call = 0; call < 2; ++call) {
            CaptureStdout();
            const std::string path = KaGetBackupPath("o.xml").c_str();
            EXPECT_EQ(GetCapturedStdout(), c.log); // once per lookup
            EXPECT_EQ(path, c.expected);
        }
        // Put back before the next case, so that one case's blocked folder does not affect the
        // other.
        setenv(c.variable, saved.c_str(), 1);
        // The literal folder is made under the working directory.
        EXPECT_TRUE(fs::is_directory(work + "/" + fs::path(c.expected).parent_path().string()))
            << c.expected;
    }
}

TEST_F(KaSaveFileTest, DocumentsFolderFallsBackOnHome)
{
    // With the variable gone, the home folder itself is used until home/Documents exists. The
    // second lookup must notice the new folder, so the first answer may not be kept.
    unsetenv("XDG_DOCUMENTS_DIR");
    EXPECT_EQ(std::string(KaGetBackupPath("o.xml").c_str()), home + "/KaTest/o.xml");
    fs::create_directories(home + "/Documents");
    EXPECT_EQ(std::string(KaGetBackupPath("o.xml").c_str()), home + "/Documents/KaTest/o.xml");
}

TEST_F(KaSaveFileTest, SavesAndLoadsLandUnderTheUserFolder)
{
    KaBackup* backup = KaBackup::instance();
    EXPECT_EQ(backup, KaBackup::instance());

    // Saving does not create folders inside the name, so the profile folder has to be there first.
    KaDirectory::makeDirectories("Backup/Profile1/");
    TiXmlDocument doc;
    makeDocument(doc, "first");
    ASSERT_TRUE(backup->save(doc, "Backup/Profile1/save.xml"));
    const std::string file = save + "/Profile1/save.xml";
    ASSERT_TRUE(fs::is_regular_file(file));
    EXPECT_NE(readFile(file).find("<game value=\"first\" />"), std::string::npos);
    // A count of one shows that no temporary file stayed beside the save.
    EXPECT_EQ(entryCount(save + "/Profile1"), 1);

    // Saving again replaces the file whole.
    makeDocument(doc, "second");
    // The name lacks "Backup/" this time but must reach the same file: the count stays at one, and
    // the load below, with the prefix, reads "second".
    ASSERT_TRUE(backup->save(doc, "Profile1/save.xml"));
    EXPECT_EQ(entryCount(save + "/Profile1"), 1);

    TiXmlDocument loaded;
    CaptureStdout();
    ASSERT_TRUE(backup->load(loaded, "Backup/Profile1/save.xml"));
    EXPECT_EQ(GetCapturedStdout(), "Loading " + file + "\n");
    EXPECT_EQ(valueOf(loaded), "second");

    EXPECT_TRUE(backup->exists("Backup/Profile1/save.xml"));
    EXPECT_TRUE(KaBaseFile::fileExists("Backup/Profile1/save.xml"));
    EXPECT_TRUE(backup->remove("Backup/Profile1/save.xml"));
    EXPECT_FALSE(backup->exists("Backup/Profile1/save.xml"));
    CaptureStdout();
    EXPECT_FALSE(backup->remove("Backup/Profile1/save.xml"));
    EXPECT_EQ(GetCapturedStdout(), "KaBaseFile::deleteFile: Deletion of file : " + file + " failed.\n");

    // Both "Backup/" occurrences go.
    ASSERT_TRUE(backup->save(doc, "Backup/Backup/twice.xml"));
    EXPECT_TRUE(fs::is_regular_file(save + "/twice.xml"));

    // Files written by the file layer are read back by the service.
    KaFile f;
    ASSERT_TRUE(f.open("Backup/trophies.xml", KaBaseFile::Write));
    const char text[] = "<game value=\"t\"/>";
    // sizeof counts the terminating null, so 18 - 1 = 17 bytes are written and the null stays out
    // of the file.
    f.write(text, sizeof(text) - 1);
    f.close();
    TiXmlDocument trophies;
    CaptureStdout();
    ASSERT_TRUE(backup->load(trophies, "trophies.xml"));
    GetCapturedStdout();
    EXPECT_EQ(valueOf(trophies), "t");
}

TEST_F(KaSaveFileTest, FailedLoadsAreLogged)
{
    TiXmlDocument doc;
    CaptureStdout();
    EXPECT_FALSE(KaBackup::instance()->load(doc, "Backup/none.xml"));
    const std::string path = save + "/none.xml";
    const std::string log = GetCapturedStdout();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // What is logged between the first and last message is left open.
    EXPECT_EQ(log.rfind("Loading " + path + "\n", 0), 0u) << log;
    const std::string last = "[KaBackup::load] file :" + path + " error : could not open file\n";
    EXPECT_EQ(log.substr(log.size() - last.size()), last) << log;

    std::ofstream(save + "/broken.xml") << "<game>";
    CaptureStdout();
    EXPECT_FALSE(KaBackup::instance()->load(doc, "broken.xml"));
    EXPECT_NE(GetCapturedStdout().find("[KaBackup::load] file :" + save + "/broken.xml error : "),
              std::string::npos);
}

TEST_F(KaSaveFileTest, FailedSaveReturnsFalseAndLogs)
{
    KaBackup* backup = KaBackup::instance();
    TiXmlDocument doc;
    makeDocument(doc, "v");

    // The profile folder does not exist.
    CaptureStdout();
    EXPECT_FALSE(backup->save(doc, "Backup/Profile9/save.xml"));
    std::string log = GetCapturedStdout();
    EXPECT_EQ(log.rfind("[KaBackup::save] error can't write " + save + "/Profile9/save.xml: ", 0), 0u)
        << log;
    EXPECT_FALSE(fs::exists(save + "/Profile9"));

    // A folder stands where the file should go: it is left alone.
    fs::create_directories(save + "/taken.xml/inside");
    CaptureStdout();
    EXPECT_FALSE(backup->save(doc, "Backup/taken.xml"));
    log = GetCapturedStdout();
    EXPECT_NE(log.find("[KaBackup::save] error "), std::string::npos);
    EXPECT_TRUE(fs::is_directory(save + "/taken.xml/inside"));
    // The one entry is taken.xml itself; the folder inside it is not counted.
    EXPECT_EQ(entryCount(save), 1); // no temporary file left behind

    // A document in an error state is not written over a save.
    TiXmlDocument bad;
    // The unclosed element leaves the document with an error set, whose description must then
    // appear in the save's log.
    KaXmlParse(bad, "<game>");
    CaptureStdout();
    EXPECT_FALSE(backup->save(bad, "Backup/bad.xml"));
    EXPECT_EQ(GetCapturedStdout(), std::string("[KaBackup::save] error ") + bad.ErrorDesc() + "\n");
    EXPECT_FALSE(fs::exists(save + "/bad.xml"));

    // No application name: no folder to write to.
    core->setAppName("");
    CaptureStdout();
    EXPECT_FALSE(backup->save(doc, "Backup/x.xml"));
    GetCapturedStdout();
}

TEST_F(KaSaveFileTest, InterruptedWriteKeepsThePreviousSave)
{
    KaBackup* backup = KaBackup::instance();
    TiXmlDocument doc;
    makeDocument(doc, "old");
    ASSERT_TRUE(backup->save(doc, "Backup/save.xml"));
    const std::string before = readFile(save + "/save.xml");

    // The new document is much larger than the files the process may now
    // write: the write fails halfway, as on a full disk.
    makeDocument(doc, std::string(100000, 'n'));
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process. Ignored, it lets the oversized write fail with
    // EFBIG, the source of "File too large" in the expected log.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again. The value alone has
    // 100000 characters, so the write cannot get past 4096 bytes.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    CaptureStdout();
    const bool saved_ok = backup->save(doc, "Backup/save.xml");
    // Limit and handler are restored before any check, since a failing check could leave the test
    // early or need to write output itself.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    const std::string log = GetCapturedStdout();

    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(log, "[KaBackup::save] error can't write " + save + "/save.xml: File too large\n");
    // The old save must be byte for byte the same, and the count below shows that the partial file
    // is gone too.
    EXPECT_EQ(readFile(save + "/save.xml"), before);
    EXPECT_EQ(entryCount(save), 1);

    TiXmlDocument loaded;
    CaptureStdout();
    ASSERT_TRUE(backup->load(loaded, "Backup/save.xml"));
    GetCapturedStdout();
    EXPECT_EQ(valueOf(loaded), "old");
}

} // namespace
