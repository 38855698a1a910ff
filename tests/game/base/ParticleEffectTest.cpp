// The table of particle groups read from the effects file: what a well
// formed file gives, and what broken or odd files leave (an empty table
// with a log line, never a crash).
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "KaTestEnv.h"
#include "base/ParticleEffect.h"

namespace {

// "name=file,file;name=file" in table order.
std::string describe(const ParticleGroups& groups)
{
    std::string text;
    for (ParticleGroups::Iterator it = groups.begin(); it != groups.end(); ++it) {
        // Each entry adds at least its "=", so the text is no longer empty after the first group,
        // even if that group has an empty name.
        if (!text.empty())
            text += ";";
        // A group without images would still appear as "name=", so the table cases also show that
        // such groups are not entered at all.
        text += std::string(it.key().c_str()) + "=";
        const KaArray<KaString>& images = it.value();
        for (unsigned int i = 0; i < images.size(); ++i)
            text += (i ? "," : "") + std::string(images[i].c_str());
    }
    return text;
}

// The cases that fail to load expect an empty table and a log line; those that load must log
// nothing.
struct GroupCase
{
    const char* what;
    const char* text;     // null: no file at all
    const char* expected; // describe() of the table
    bool loaded;
    const char* logged;   // a piece of the log line, or "" for a quiet read
};

// A repeated name keeps the place of its first group and appends its images there, hence
// "g=a.png,b.png;h=x.png". Only particles directly inside a group count, so the nested n.png is
// left out. A file that breaks off after a complete group gives nothing, not the part read so far.
const GroupCase kGroupCases[] = {
    {"two groups in document order",
     "<Particles><Group name=\"sparks\"><Particle file=\"a.png\"/><Particle file=\"b.png\"/></Group>"
     "<Group name=\"beam\"><Particle file=\"Beams/c.anim\"/></Group></Particles>",
     "sparks=a.png,b.png;beam=Beams/c.anim", true, ""},
    {"one name twice feeds one group",
     "<Particles><Group name=\"g\"><Particle file=\"a.png\"/></Group><Group name=\"h\"><Particle file=\"x.png\"/>"
     "</Group><Group name=\"g\"><Particle file=\"b.png\"/></Group></Particles>",
     "g=a.png,b.png;h=x.png", true, ""},
    {"empty and missing files add nothing",
     "<Particles><Group name=\"g\"><Particle file=\"\"/><Particle/><Particle file=\"a.png\"/></Group>"
     "<Group name=\"none\"><Particle file=\"\"/></Group><Group name=\"bare\"/></Particles>",
     "g=a.png", true, ""},
    {"a group without a name is the empty name",
     "<Particles><Group><Particle file=\"a.png\"/></Group></Particles>", "=a.png", true, ""},
    {"other elements and text are skipped",
     "<?xml version=\"1.0\"?><!-- effects --><Particles>text<Other name=\"o\"><Particle file=\"o.png\"/></Other>"
     "<Group name=\"g\"><Image file=\"i.png\"/><!-- c --><Particle file=\"a.png\"><Particle file=\"n.png\"/>"
     "</Particle></Group></Particles>",
     "g=a.png", true, ""},
    {"the first root named Particles counts",
     "<Effects/><Particles><Group name=\"g\"><Particle file=\"a.png\"/></Group></Particles>"
     "<Particles><Group name=\"h\"><Particle file=\"b.png\"/></Group></Particles>",
     "g=a.png", true, ""},
    {"no Particles root", "<Effects><Group name=\"g\"><Particle file=\"a.png\"/></Group></Effects>", "", false,
     "no \"Particles\" element"},
    {"empty file", "", "", false, "[ParticleEffect::Load]"},
    {"broken XML", "<Particles><Group name=\"g\"><Particle file=\"a.png\"/></Group>", "", false,
     "[ParticleEffect::Load]"},
    {"truncated inside a tag", "<Particles><Group name=\"g\"><Particle fi", "", false, "[ParticleEffect::Load]"},
    {"no file", nullptr, "", false, "could not open file"},
};

// TEST_F takes the fixture's class name as the name of the suite, so this empty class gives these
// tests a suite of their own.
class ParticleGroupsTest : public katest::FreshUserTest
{
};

TEST_F(ParticleGroupsTest, ReadsTheTableOrLeavesItEmpty)
{
    for (const GroupCase& c : kGroupCases) {
        SCOPED_TRACE(c.what);
        // The file of the previous case must be gone, or the case without a file would read it.
        // The bare name here and in loadGroups() reaches the file written under work only while
        // that is the current directory.
        std::remove("groups.xml");
        if (c.text)
            katest::writeFile(work + "/groups.xml", c.text);
        // No game file here: the constructor's read leaves the table empty.
        ParticleEffect* made = nullptr;
        // The object is made inside the lambda but must outlive it, so it is kept through a
        // pointer.
        katest::quietly([&] { made = new ParticleEffect; });
        ParticleEffect& effects = *made;
        EXPECT_EQ(effects.groups.size(), 0u);
        // A previous table never survives a new read.
        effects.groups.pushBack("stale", KaArray<KaString>());
        bool loaded = false;
        // The call returns the captured text, so the result of the load comes out through the
        // variable captured by reference.
        const std::string log = katest::capturedStdout([&] { loaded = effects.loadGroups("groups.xml"); });
        EXPECT_EQ(loaded, c.loaded);
        // The stale group would show here as "stale=", which also proves that a failed load clears
        // the table.
        EXPECT_EQ(describe(effects.groups), c.expected);
        if (*c.logged)
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        else
            EXPECT_EQ(log, "");
        // The checks in this loop are all EXPECTs, which carry on after a failure, so each round
        // gets as far as this delete.
        delete made;
    }
}

TEST_F(ParticleGroupsTest, EveryInstanceReadsTheGameFile)
{
    // The file has to exist before the object is made, since the constructor reads it.
    katest::writeFile(work + "/GUI/ParticleEffect.xml",
                      "<Particles><Group name=\"sparks\"><Particle file=\"s1.png\"/><Particle file=\"s2.png\"/>"
                      "</Group></Particles>");
    ParticleEffect effects;
    // Nothing in the file sets these bounds; 6 and 20 are what a new object starts with.
    EXPECT_EQ(effects.minimumParticles, 6);
    EXPECT_EQ(effects.maximumParticles, 20);
    const KaArray<KaString>* sparks = effects.groupImages("sparks");
    // The two ASSERTs end the test before a null pointer is followed or a missing second image is
    // indexed.
    ASSERT_NE(sparks, nullptr);
    ASSERT_EQ(sparks->size(), 2u);
    EXPECT_STREQ((*sparks)[1].c_str(), "s2.png");
    // Names are exact byte strings.
    EXPECT_EQ(effects.groupImages("Sparks"), nullptr);
    // The empty name is an ordinary key, which a group without a name would fill. It is unknown
    // here because the only group has a name.
    EXPECT_EQ(effects.groupImages(""), nullptr);
}

} // namespace
