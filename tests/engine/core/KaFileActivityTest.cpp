#include "core/KaCore.h"
#include "core/KaFile.h"
#include "KaTestEnv.h"
#include "core/KaThread.h"
#include "core/KaXml.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// One recorded open, as read back from a document.
struct Record
{
    std::vector<std::string> names;
    std::vector<std::string> values;
};

std::vector<Record> recordsOf(const TiXmlDocument& document)
{
    std::vector<Record> out;
    const TiXmlElement* activities = document.FirstChildElement("Activities");
    const TiXmlElement* kind = activities ? activities->FirstChildElement("KaFileActivity") : nullptr;
    for (const TiXmlElement* e = kind ? kind->FirstChildElement() : nullptr; e;
         e = e->NextSiblingElement()) {
        EXPECT_STREQ(e->Value(), "File");
        Record r;
        for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
            r.names.push_back(a->Name());
            r.values.push_back(a->Value());
        }
        out.push_back(r);
    }
    return out;
}

std::vector<std::string> values(const std::string& path, const char* mode, const char* opened)
{
    return {path, path, mode, opened};
}

class KaFileActivityTest : public katest::FreshUserTest
{
protected:
    void SetUp() override
    {
        // The clock starts above anything the host clock gave before, so
        // that no timer sees time go back.
        now() = std::max(now(), KaRealTimer::systemTime()) + 1000000;
        KaRealTimer::setSystemTimeSource(&KaFileActivityTest::read);
        FreshUserTest::SetUp();
        file = "activity/" + std::string(core->userName().c_str()) + ".xml";
    }

    void TearDown() override
    {
        FreshUserTest::TearDown();
        KaRealTimer::setSystemTimeSource(nullptr);
    }

    // Time goes on by us microseconds, then a frame boundary.
    void advance(uint64_t us)
    {
        now() += us;
        KaCore::updateActivityTimer();
    }

    bool open(const char* name, uint32_t mode)
    {
        KaFile f;
        bool ok = false;
        katest::quietly([&] { ok = f.open(name, mode); });
        return ok;
    }

    std::vector<Record> saved()
    {
        TiXmlDocument document;
        std::vector<Record> out;
        if (KaXmlParse(document, katest::readFile(file).c_str()))
            out = recordsOf(document);
        return out;
    }

    static uint64_t& now()
    {
        static uint64_t value = 0;
        return value;
    }
    static uint64_t read() { return now(); }

    std::string file;
};

TEST_F(KaFileActivityTest, EveryOpenAttemptWhileOnAddsAFileElement)
{
    katest::writeFile("here.txt");
    core->setActivityPath("activity");
    EXPECT_TRUE(open("here.txt", KaBaseFile::Read)); // recording is off
    core->setActivityRecording(true);
    EXPECT_TRUE(open("here.txt", KaBaseFile::Read));
    EXPECT_FALSE(open("missing.txt", KaBaseFile::Read));
    EXPECT_TRUE(open("./out.bin", KaBaseFile::Write));
    EXPECT_TRUE(open("here.txt", KaBaseFile::Append));
    EXPECT_FALSE(open("here.txt", 5));
    core->setActivityRecording(false);
    EXPECT_TRUE(open("here.txt", KaBaseFile::Read)); // off again

    const std::vector<Record> records = recordsOf(*core->activityDocument);
    ASSERT_EQ(records.size(), 5u);
    const std::vector<std::string> names{"relativePath", "realPath", "mode", "opened"};
    for (const Record& r : records)
        EXPECT_EQ(r.names, names);
    EXPECT_EQ(records[0].values, values("here.txt", "binary read", "1"));
    EXPECT_EQ(records[1].values, values("missing.txt", "binary read", "0"));
    EXPECT_EQ(records[2].values, values("out.bin", "binary write", "1"));
    EXPECT_EQ(records[3].values, values("here.txt", "binary append", "1"));
    EXPECT_EQ(records[4].values, values("here.txt", "", "0"));

    // The record names the file it is saved to, and carries its declaration.
    EXPECT_EQ(std::string(core->activityDocument->Value()), file);
    const TiXmlDeclaration* declaration = core->activityDocument->FirstChild()->ToDeclaration();
    ASSERT_NE(declaration, nullptr);
    EXPECT_STREQ(declaration->Version(), "1.0");
    EXPECT_TRUE(fs::is_directory("activity"));
}

TEST_F(KaFileActivityTest, RecordIsWrittenAfterFiveSecondsOfTimerTimeWithEveryRecord)
{
    katest::writeFile("here.txt");
    core->setActivityPath("activity");
    core->setActivityRecording(true);
    open("here.txt", KaBaseFile::Read);
    advance(4999999);
    EXPECT_FALSE(fs::exists(file));
    open("gone.txt", KaBaseFile::Read);
    advance(1);
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(saved().size(), 2u);

    // The next save comes five seconds later and rewrites the whole run.
    open("here.txt", KaBaseFile::Read);
    advance(4000000);
    EXPECT_EQ(saved().size(), 2u);
    advance(1000000);
    const std::vector<Record> all = saved();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].values, values("gone.txt", "binary read", "0"));
    // Nothing but the record in its folder: the save went through a
    // temporary file that was renamed.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator("activity"))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{fs::path(file).filename().string()});
}

TEST_F(KaFileActivityTest, SwitchingWhileOnSavesAtOnce)
{
    core->setActivityPath("activity");
    core->setActivityRecording(true);
    open("first.txt", KaBaseFile::Read);
    EXPECT_FALSE(fs::exists(file));
    core->setActivityRecording(true);
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(saved().size(), 1u);

    // The alarm moved with the second switch: five seconds from it.
    open("second.txt", KaBaseFile::Read);
    advance(4000000);
    EXPECT_EQ(saved().size(), 1u);
    advance(1000000);
    EXPECT_EQ(saved().size(), 2u);

    // On to off saves; off to off and the stopped timer save nothing more.
    open("third.txt", KaBaseFile::Read);
    core->setActivityRecording(false);
    EXPECT_EQ(saved().size(), 3u);
    fs::remove(file);
    core->setActivityRecording(false);
    advance(20000000);
    EXPECT_FALSE(fs::exists(file));

    // The core saves what it holds when it goes.
    core->setActivityRecording(true);
    open("last.txt", KaBaseFile::Read);
    KaCore::deleteInstance();
    EXPECT_EQ(saved().size(), 4u);
    katest::quietly([this] { core = KaCore::instance(); });
}

} // namespace
