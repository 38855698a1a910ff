// The program-state and system functions played by a warp script in a game
// on the fixture warps: what they read, the conditions they keep, the log
// they write and the web pages they ask for.
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "ScriptGameFixture.h"
#include "KaTestLaunches.h"

namespace {

// Adds nothing to the game fixture and only gives these tests a suite name of their own.
class SystemFunctionsGlTest : public katest::ScriptGameTest
{
};

TEST_F(SystemFunctionsGlTest, TheKindOfGameIsRead)
{
    struct Case
    {
        bool prologue;
        bool afterPrologue;
        bool adventure;
        const char* expected; // IsPrologue, IsContinueFromEndPrologue, IsCasual
    };
    // The casual game is the opposite of the adventure option: only the last case, with the option
    // off, expects true for it.
    const Case cases[] = {
        {false, false, true, "false false false"},
        {true, false, true, "true false false"},
        {false, true, false, "false true true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        app().options().difficulty = c.adventure;
        // Starts a new game for each case, after the option is set. The flag on the next line
        // belongs to the game itself, so it can only be set once that game is there.
        startGame(c.prologue);
        game().afterPrologue = c.afterPrologue;
        // The parentheses look unbalanced because value puts "Note(tostring(" before the text and
        // "))" after it. The first and last calls are completed by that wrapping, and the three
        // results arrive as one note.
        EXPECT_EQ(value("IsPrologue()) .. ' ' .. tostring(IsContinueFromEndPrologue()) .. ' ' .. "
                        "tostring(IsCasual()"),
                  c.expected);
    }
}

TEST_F(SystemFunctionsGlTest, TagsCompareByteForByte)
{
    struct Case
    {
        // The argument list as Lua source, quotes included, so that nil can be passed as well as
        // strings.
        const char* arguments;
        const char* expected;
    };
    // Case and a trailing space both make a difference. A tag that was never set compares equal to
    // an empty string and to nil.
    const Case cases[] = {
        {"'platform', 'PC'", "true"},
        {"'platform', 'pc'", "false"},
        {"'platform', 'PC '", "false"},
        {"'neverSet', ''", "true"},
        {"'neverSet', nil", "true"},
        {"'neverSet', 'x'", "false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(value(std::string("TestFileFlagSystemFlag(") + c.arguments + ")"), c.expected);
    }
}

TEST_F(SystemFunctionsGlTest, ConditionsAreBooleanGlobalsThatTheSaveKeeps)
{
    // The number gives a global named "12", which is not a valid Lua identifier and so is read
    // through _G.
    play("SetCondition('lever') SetCondition('door') SetCondition(12)");
    EXPECT_EQ(value("lever"), "true");
    EXPECT_EQ(value("_G['12']"), "true");
    // Unsetting a name that was never set creates it as false, so it reads "false" below and not
    // "nil".
    play("UnsetCondition('door') UnsetCondition('neverSet')");
    // Unset, the global stays, false.
    EXPECT_EQ(value("door"), "false");
    EXPECT_EQ(value("door ~= nil"), "true");
    EXPECT_EQ(value("neverSet"), "false");

    // The game is left and started again so that the values can only come from the save. A
    // condition that is false has to be saved too, or 'door' would read "nil".
    game().save();
    leaveGame();
    startGame();
    EXPECT_EQ(value("lever"), "true");
    EXPECT_EQ(value("door"), "false");
}

TEST_F(SystemFunctionsGlTest, PrologueVariablesAreReadAsBooleansOnly)
{
    // With no prologue save in the profile yet, the answer is false and not an error.
    EXPECT_EQ(value("GetPrologueSaveVariable('lever')"), "false");
    // The elements stand side by side without a root. 'lever' appears twice with different values,
    // and 'bare' has no value at all.
    writeProfileFile("prologue_save.xml", "<?xml version=\"1.0\" ?>\n"
                                          "<WarpName name=\"3D/Hall.wp\" />\n"
                                          "<Boolean name=\"lever\" value=\"1\" />\n"
                                          "<Boolean name=\"door\" value=\"0\" />\n"
                                          "<Boolean name=\"gate\" value=\"-1\" />\n"
                                          "<Number name=\"count\" value=\"3\" />\n"
                                          "<Boolean name=\"bare\" />\n"
                                          "<Boolean name=\"lever\" value=\"0\" />\n");
    struct Case
    {
        const char* name;
        const char* expected;
        // Whether the log must say that the variable has another type. A name that is absent, or a
        // boolean without a value, gives false without that line.
        bool notABool;
    };
    const Case cases[] = {
        // The first element of the name counts.
        {"lever", "true", false},
        {"door", "false", false},
        {"gate", "false", false},
        {"count", "false", true},
        // The warp's name.
        {"3D/Hall.wp", "false", true},
        {"bare", "false", false},
        {"Lever", "false", false},
        {"missing", "false", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        katest::scriptNotes().clear();
        // Goes through script and not value, because the log is needed as well as the answer.
        const std::string log = script(std::string("Note(tostring(GetPrologueSaveVariable('") + c.name + "')))");
        ASSERT_FALSE(katest::scriptNotes().empty()) << log;
        EXPECT_EQ(katest::scriptNotes().back(), c.expected);
        // Compares presence with expectation, so the line must be there in the cases that expect
        // it and absent in the others.
        EXPECT_EQ(log.find(std::string("GameWarp::GetPrologueSaveVariable: Variable ") + c.name + " is not a bool\n") !=
                      std::string::npos,
                  c.notABool)
            << log;
    }

    // The element is cut off before its end, so the file cannot be parsed: the answer is false
    // although the text names 'lever' with 1.
    writeProfileFile("prologue_save.xml", "<Boolean name=\"lever\" value=\"1\"");
    const std::string log = script("Note(tostring(GetPrologueSaveVariable('lever')))");
    EXPECT_EQ(katest::scriptNotes().back(), "false");
    EXPECT_NE(log.find("Failed to load file"), std::string::npos) << log;
}

TEST_F(SystemFunctionsGlTest, DebugMessagesAreWrittenAsTheyAre)
{
    // The percent signs must come out untouched, which they would not if the message were used as
    // a format. No line break is added either, so the three messages run together in the log.
    const std::string log = script("PrintDebugMessage('100%d') PrintDebugMessage('|%s%n|') PrintDebugMessage(7)");
    EXPECT_NE(log.find("100%d|%s%n|7"), std::string::npos) << log;
}

TEST_F(SystemFunctionsGlTest, OnlyWebAddressesAreOpened)
{
    // Keeps each launch as a list of the program and its arguments, which the cases read back.
    katest::RecordedLaunches launches;
    struct Case
    {
        const char* address;
        bool opened;
    };
    // Starting with https is not enough: the address with a space and $(id) after it is refused.
    // Characters usual in a query, such as ? and &, are let through.
    const Case cases[] = {
        {"https://example.org/page?a=1&b=2", true},
        {"http://example.org", true},
        {"file:///etc/passwd", false},
        {"example.org; rm -rf ~", false},
        {"https://example.org/ $(id)", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        launches.calls().clear();
        const std::string log = script(std::string("OpenURL('") + c.address + "')");
        // A refused address is logged but does not end the script.
        EXPECT_EQ(log.find("KaLuaThread::_resume"), std::string::npos) << log;
        if (c.opened) {
            ASSERT_EQ(launches.calls().size(), 1u);
            // The address arrives whole as a single argument, its & included.
            EXPECT_EQ(launches.calls()[0], (std::vector<std::string>{"xdg-open", c.address}));
        } else {
            EXPECT_TRUE(launches.calls().empty());
            EXPECT_NE(log.find(std::string("OpenURL: \"") + c.address + "\" is not an http or https address"),
                      std::string::npos)
                << log;
        }
    }
}

} // namespace
