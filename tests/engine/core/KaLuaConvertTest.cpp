// Converters from Lua values and the script globals kept in saves.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "core/KaLua.h"
#include "core/KaLuaConvert.h"

namespace {

// Declared apart from its definition because GCC does not take the attribute on a definition in
// this position. It makes the compiler check the arguments from the second on against the format.
std::string text(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string text(const char* format, ...)
{
    // Longer output is cut to 255 characters; vsnprintf still ends it with a zero byte.
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

std::string showVector(const KaVector3f32& v)
{
    // Nine significant digits tell any two 32-bit floats apart, so comparing the texts is as
    // strict as comparing the values.
    return text("(%.9g, %.9g, %.9g)", v.x, v.y, v.z);
}

std::string showColor(const KaColor& c)
{
    return text("(%d, %d, %d, %d)", c.r, c.g, c.b, c.a);
}

std::string showArray(const KaArray<float>& a)
{
    std::string s = "[";
    // The brackets around the choice are needed: + binds tighter than ?:, so without them each
    // element after the first would print as a bare comma.
    for (unsigned i = 0; i < a.size(); ++i)
        s += (i ? ", " : "") + text("%.9g", a[i]);
    return s + "]";
}

// Pushes the value of a Lua expression.
void pushExpression(lua_State* state, const std::string& expression)
{
    // "return" leaves the value on the stack. A failed ASSERT leaves only this helper, not the
    // calling test, which goes on to its next line.
    ASSERT_EQ(luaL_dostring(state, ("return " + expression).c_str()), 0) << expression;
}

// One row: the expression is pushed, convert reads it from the top of the stack and renders it as
// text, and log is the exact output expected meanwhile. Rendering to text lets one table hold
// converters of different result types.
struct ConvertCase
{
    const char* expression;
    std::function<std::string(lua_State*)> convert;
    std::string expected;
    std::string log;
};

// Only real booleans are accepted. A 1, which Lua itself treats as true, gives false and a
// message.
const auto toBool = [](lua_State* s) { return std::string(KaLuaToBool(s) ? "true" : "false"); };
const auto toF32 = [](lua_State* s) { return text("%.9g", KaLuaToF32(s)); };
// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. -1 wraps to 4294967295.
const auto toU32 = [](lua_State* s) { return text("%u", KaLuaToU32(s)); };
// 3e9 does not fit a signed 32-bit integer and gives the lowest one, -2147483648. The unsigned row
// for 4294967295 expects the same bits, read as 2147483648.
const auto toS32 = [](lua_State* s) { return text("%d", KaLuaToS32(s)); };
// The text is taken through c_str(), so it ends at the first zero byte: 'a\0b' compares as "a".
const auto toText = [](lua_State* s) { return std::string(KaLuaToKaString(s).c_str()); };
// The unusual default 7, 8, 9 shows which components were not read. In {1, '2', 'x'} the numeric
// string counts, while 'x' leaves the 9 in place without a message.
const auto toVector = [](lua_State* s) { return showVector(KaLuaToKaVector3f32(s, KaVector3f32(7, 8, 9))); };
// Channels keep their low eight bits: 300 - 256 = 44, -1 becomes 255 and 256 becomes 0. Missing or
// non-numeric channels stay at 255.
const auto toColor = [](lua_State* s) { return showColor(KaLuaToKaColor(s)); };
// Unlike in a vector, an element that is no number becomes 0 and is logged, so the array keeps its
// length: {1, 'x', '4'} gives three elements.
const auto toArray = [](lua_State* s) { return showArray(KaLuaToF32KaArray(s)); };

} // namespace

TEST(KaLuaConvertTest, ConvertersReadTheTopValueOrFallBack)
{
    const ConvertCase cases[] = {
        {"true", toBool, "true", ""},
        {"false", toBool, "false", ""},
        {"1", toBool, "false", "KaLuaToBool:: not a bool"},
        {"nil", toBool, "false", "KaLuaToBool:: not a bool"},

        {"1.5", toF32, "1.5", ""},
        {"'2.25'", toF32, "2.25", ""},
        {"1/3", toF32, text("%.9g", 1.0f / 3.0f), ""},
        {"true", toF32, "0", "KaLuaToF32:: not a number"},
        {"{}", toF32, "0", "KaLuaToF32:: not a number"},

        {"-1", toU32, "4294967295", ""},
        {"2.5", toU32, "2", ""},
        {"3.5", toU32, "4", ""},
        {"4294967295", toU32, "2147483648", ""},
        {"'7'", toU32, "7", ""},
        {"'x'", toU32, "0", "KaLuaToU32:: not a number"},

        {"-2.5", toS32, "-2", ""},
        {"2.6", toS32, "3", ""},
        {"3e9", toS32, "-2147483648", ""},
        {"-2147483648", toS32, "-2147483648", ""},
        {"nil", toS32, "0", "KaLuaToS32:: not a number"},

        {"'abc'", toText, "abc", ""},
        {"5", toText, "5", ""},
        {"1.5", toText, "1.5", ""},
        {"'a\\0b'", toText, "a", ""},
        {"true", toText, "", "KaLuaToKaString:: not a string"},

        {"{1, '2', 'x'}", toVector, "(1, 2, 9)", ""},
        {"{}", toVector, "(7, 8, 9)", ""},
        {"{[3] = -1}", toVector, "(7, 8, -1)", ""},
        {"5", toVector, "(7, 8, 9)", "KaLuaToKaVector3f32:: not a table"},

        {"{255, 128}", toColor, "(255, 128, 255, 255)", ""},
        {"{300}", toColor, "(44, 255, 255, 255)", ""},
        {"{-1, 256, 'x', 0.4}", toColor, "(255, 0, 255, 0)", ""},
        {"{'16', 32, 64, 128}", toColor, "(16, 32, 64, 128)", ""},
        {"5", toColor, "(255, 255, 255, 255)", "KaLuaToKaColor:: not a table"},

        {"{1, 2, 3.5}", toArray, "[1, 2, 3.5]", ""},
        {"{1, 'x', '4'}", toArray, "[1, 0, 4]", "KaLuaToF32:: not a number"},
        {"{}", toArray, "[]", ""},
        {"'s'", toArray, "[]", "KaLuaToF32KaArray:: the lua value is not a table\n"},
    };

    // One context serves all rows, so each row has to leave the stack empty for the next.
    KaLuaContext context;
    lua_State* state = context.luaState();
    for (const ConvertCase& c : cases)
    {
        SCOPED_TRACE(c.expression);
        pushExpression(state, c.expression);
        // Taken after the push, so the later comparison catches a converter that removes the value
        // as well as one that leaves extra ones.
        const int top = lua_gettop(state);
        ::testing::internal::CaptureStdout();
        const std::string result = c.convert(state);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.log);
        EXPECT_EQ(result, c.expected);
        // The value read stays; table readers pop what they push.
        EXPECT_EQ(lua_gettop(state), top);
        lua_settop(state, 0);
    }
}

TEST(KaLuaConvertTest, StringOfANumberIsConvertedInPlace)
{
    KaLuaContext context;
    lua_State* state = context.luaState();
    lua_pushnumber(state, 5);
    EXPECT_STREQ(KaLuaToKaString(state).c_str(), "5");
    // The conversion rewrites the stack slot itself, from number to string. Code that still needs
    // the number, such as a key in the middle of lua_next, must convert a copy instead.
    EXPECT_EQ(lua_type(state, -1), LUA_TSTRING);
}

TEST(KaLuaConvertTest, QuaternionFromAxisAndDegrees)
{
    struct Case
    {
        const char* expression;
        float x, y, z, w;
        const char* log;
    };
    // A 90 degree turn uses half the angle, and the sine and cosine of 45 degrees are equal, so
    // this one value (about 0.7071) serves both the axis part and w.
    const float half45 = std::sin(45.0f * 3.1415927f / 180.0f);
    // The axis is scaled by the sine of the half angle, and w is its cosine. For 180 degrees that
    // is 1 and, as the float pi is not exact, -4.37e-8 instead of 0. The axis is not normalised:
    // length 2 at 90 degrees gives x = 1.4142. At angle 0 the sine is 0, so the unreadable axis
    // parts don't matter. Without a numeric angle the whole default is returned.
    const Case cases[] = {
        {"{0, 1, 0, 180}", 0.0f, 1.0f, 0.0f, -4.37e-8f, ""},
        {"{2, 0, 0, 90}", 2.0f * half45, 0.0f, 0.0f, half45, ""}, // axis kept as given
        {"{'x', 1, nil, 0}", 0.0f, 0.0f, 0.0f, 1.0f, ""},
        {"{0, 1, 0}", 0.1f, 0.2f, 0.3f, 0.4f, ""},        // no angle: the default
        {"{0, 1, 0, 'a'}", 0.1f, 0.2f, 0.3f, 0.4f, ""},   // no angle: the default
        {"'q'", 0.1f, 0.2f, 0.3f, 0.4f, "KaLuaToKaQuaternion:: not a table"},
    };
    KaLuaContext context;
    lua_State* state = context.luaState();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expression);
        pushExpression(state, c.expression);
        ::testing::internal::CaptureStdout();
        const KaQuaternion q = KaLuaToKaQuaternion(state, KaQuaternion(0.1f, 0.2f, 0.3f, 0.4f));
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.log);
        // Compared with a tolerance because sine and cosine are rounded in float.
        EXPECT_NEAR(q.x, c.x, 1e-6f);
        EXPECT_NEAR(q.y, c.y, 1e-6f);
        EXPECT_NEAR(q.z, c.z, 1e-6f);
        EXPECT_NEAR(q.w, c.w, 1e-6f);
        EXPECT_EQ(lua_gettop(state), 1);
        lua_settop(state, 0);
    }
}

// ---------------------------------------------------------------------------
// Saved globals

namespace {

// Returns the first child element with that name, or null. It takes any node, so it works on a
// single element and on a whole document. The result still belongs to the parent.
const TiXmlElement* findSaved(const TiXmlNode& parent, const char* name)
{
    // Attribute() returns null when there is none, and building a std::string from null is
    // undefined, hence the first test.
    for (const TiXmlElement* e = parent.FirstChildElement(); e; e = e->NextSiblingElement())
        if (e->Attribute("name") && std::string(e->Attribute("name")) == name)
            return e;
    return nullptr;
}

// Through the text form, as a save file would carry it.
TiXmlDocument reparsed(const TiXmlElement& vars)
{
    TiXmlPrinter printer;
    vars.Accept(&printer);
    TiXmlDocument document;
    document.Parse(printer.CStr());
    // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
    EXPECT_FALSE(document.Error()) << document.ErrorDesc();
    return document;
}

} // namespace

TEST(KaLuaConvertTest, SavedGlobalsRoundTrip)
{
    KaLuaContext source;
    // The doubled backslashes reach Lua as \195\169, decimal escapes for the two bytes C3 A9. The
    // markup characters in the string test the escaping in the XML text.
    ASSERT_EQ(luaL_dostring(source.luaState(),
                            "b = false t = true n = 3 third = 1/3 tiny = 1e-300 big = -2^60\n"
                            "s = 'abc <&\"> \\195\\169' empty = ''\n"
                            "tbl = {1, 2} fn = function() end"),
              0);
    TiXmlElement vars("Vars");
    source.saveVarsEntry(&vars);

    struct Saved
    {
        const char* name;
        const char* element;
        const char* value;
    };
    // Whole numbers are saved without decimals, as "3". _VERSION is set by Lua's own library but
    // is a string global like the others, so it is saved with them.
    const Saved saved[] = {
        {"b", "Boolean", "0"},  {"t", "Boolean", "1"}, {"n", "Number", "3"},
        {"s", "String", "abc <&\"> \xc3\xa9"}, {"empty", "String", ""},
        {"_VERSION", "String", "Lua 5.2"},
    };
    for (const Saved& s : saved)
    {
        SCOPED_TRACE(s.name);
        const TiXmlElement* e = findSaved(vars, s.name);
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->Value(), s.element);
        EXPECT_STREQ(e->Attribute("value"), s.value);
    }
    // Tables and functions, library ones included, get no element at all.
    EXPECT_EQ(findSaved(vars, "tbl"), nullptr);
    EXPECT_EQ(findSaved(vars, "fn"), nullptr);
    EXPECT_EQ(findSaved(vars, "print"), nullptr);

    TiXmlDocument document = reparsed(vars);
    KaLuaContext target;
    // Set before loading, to show that a load adds to the existing globals and does not clear
    // them.
    ASSERT_EQ(luaL_dostring(target.luaState(), "kept = 5"), 0);
    target.loadVarsEntry(document.RootElement());

    EXPECT_EQ(target.global("b").type(), KaVariant::Bool);
    EXPECT_FALSE(target.global("b").toBool());
    EXPECT_TRUE(target.global("t").toBool());
    EXPECT_EQ(target.global("n").toDouble(), 3.0);
    // Exact equality is meant: the saved text must carry enough digits to restore the same double.
    // Six decimals would turn 1/3 into 0.333333 and 1e-300 into 0.
    EXPECT_EQ(target.global("third").toDouble(), 1.0 / 3.0);
    EXPECT_EQ(target.global("tiny").toDouble(), 1e-300);
    // Lua applies ^ before the minus sign, so the value is -(2^60), a power of two that a double
    // holds exactly.
    EXPECT_EQ(target.global("big").toDouble(), -std::ldexp(1.0, 60));
    EXPECT_STREQ(target.global("s").toString().c_str(), "abc <&\"> \xc3\xa9");
    // An empty string must come back as a string, not as an unset global.
    EXPECT_EQ(target.global("empty").type(), KaVariant::String);
    EXPECT_EQ(target.global("tbl").type(), KaVariant::Empty);
    EXPECT_EQ(target.global("kept").toDouble(), 5.0);
}

TEST(KaLuaConvertTest, SavesWrittenWithSixDecimalsStillLoad)
{
    TiXmlDocument document;
    // Element names are matched with their case, so "number" is ignored just like the unknown
    // "Other". The Boolean value 7 loads as true.
    document.Parse("<Vars>"
                   "<Number name=\"x\" value=\"0.333333\"/>"
                   "<Number name=\"whole\" value=\"3.000000\"/>"
                   "<Boolean name=\"flag\" value=\"7\"/>"
                   "<String name=\"s\" value=\"hi\"/>"
                   "<Other name=\"o\" value=\"1\"/>"
                   "<number name=\"lower\" value=\"1\"/>"
                   "<!-- a comment -->"
                   "</Vars>");
    ASSERT_FALSE(document.Error());
    KaLuaContext context;
    context.loadVarsEntry(document.RootElement());
    EXPECT_EQ(context.global("x").toDouble(), 0.333333);
    EXPECT_EQ(context.global("whole").toDouble(), 3.0);
    EXPECT_TRUE(context.global("flag").toBool());
    EXPECT_STREQ(context.global("s").toString().c_str(), "hi");
    EXPECT_EQ(context.global("o").type(), KaVariant::Empty);
    EXPECT_EQ(context.global("lower").type(), KaVariant::Empty);
}

TEST(KaLuaConvertTest, IncompleteSavedElementsAreSkipped)
{
    TiXmlDocument document;
    document.Parse("<Vars>"
                   "<Number value=\"1\"/>"
                   "<Boolean name=\"b\"/>"
                   "<Number name=\"n\" value=\"abc\"/>"
                   "<String name=\"s\"/>"
                   "</Vars>");
    ASSERT_FALSE(document.Error());
    KaLuaContext context;
    // Old values are set first, to tell an element that is skipped from one that overwrites.
    ASSERT_EQ(luaL_dostring(context.luaState(), "b = true n = 2 s = 'old'"), 0);
    ::testing::internal::CaptureStdout();
    context.loadVarsEntry(document.RootElement());
    // "abc" can't be read as a number and is reported like a missing value. The String element has
    // no line here, as it is not skipped.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "KaLuaContext::loadVars: Number without a name skipped\n"
              "KaLuaContext::loadVars: Boolean \"b\" without a value skipped\n"
              "KaLuaContext::loadVars: Number \"n\" without a value skipped\n");
    EXPECT_TRUE(context.global("b").toBool());
    EXPECT_EQ(context.global("n").toDouble(), 2.0);
    // A string element without a value clears the global.
    EXPECT_EQ(context.global("s").type(), KaVariant::Empty);
}

TEST(KaLuaConvertTest, GlobalsUnderNumberKeysDoNotBreakTheWalk)
{
    KaLuaContext context;
    // Number and boolean keys sit among the names. If the walk turned a number key into a string
    // in place, the following lua_next would be handed a key that is not in the table.
    ASSERT_EQ(luaL_dostring(context.luaState(),
                            "for i = 1, 50 do _G[i] = i end\n"
                            "_G[2.5] = 'x' _G[true] = 1\n"
                            "named = 'yes' count = 4"),
              0);
    TiXmlElement vars("Vars");
    KaLuaContext::saveVars(context.luaState(), &vars);
    // The walk must remove every key and value it pushed.
    EXPECT_EQ(lua_gettop(context.luaState()), 0);
    ASSERT_NE(findSaved(vars, "named"), nullptr);
    ASSERT_NE(findSaved(vars, "count"), nullptr);
    // Such keys are left out, not saved under their text form.
    EXPECT_EQ(findSaved(vars, "1"), nullptr);
    EXPECT_EQ(findSaved(vars, "2.5"), nullptr);

    // Each element once: the walk neither restarted nor stopped early.
    int named = 0;
    int total = 0;
    // The comparison adds 1 for a match and 0 otherwise, while total counts every element.
    for (const TiXmlElement* e = vars.FirstChildElement(); e; e = e->NextSiblingElement(), ++total)
        named += std::string(e->Attribute("name")) == "named";
    EXPECT_EQ(named, 1);
    EXPECT_EQ(total, 3); // named, count, _VERSION
}

TEST(KaLuaConvertTest, ContextWithoutStateSavesAndLoadsNothing)
{
    KaLuaContext context;
    // With the state gone, saving and loading must return without doing anything, and the static
    // form must accept a null state as well.
    context.close();
    TiXmlElement vars("Vars");
    context.saveVarsEntry(&vars);
    context.loadVarsEntry(&vars);
    KaLuaContext::saveVars(nullptr, &vars);
    EXPECT_EQ(vars.FirstChild(), nullptr);
}

TEST(KaLuaConvertTest, GlobalsSitAmongTheTopLevelNodesOfADocument)
{
    // A game save has no root: the globals follow its other elements.
    KaLuaContext source;
    ASSERT_EQ(luaL_dostring(source.luaState(), "door = true steps = 12 hero = 'Nora'"), 0);
    TiXmlDocument document;
    // The document takes ownership of nodes linked this way and deletes them, so nothing here
    // frees them.
    document.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
    TiXmlElement* score = new TiXmlElement("Score");
    score->SetAttribute("value", 4);
    document.LinkEndChild(score);
    // The document itself is the parent here, so the globals become siblings of Score instead of
    // children of one element.
    source.saveVarsEntry(&document);
    // Score still comes first: saving appends and leaves the nodes already present in place.
    EXPECT_EQ(document.FirstChildElement(), score);
    ASSERT_NE(findSaved(document, "door"), nullptr);
    EXPECT_STREQ(findSaved(document, "door")->Value(), "Boolean");

    KaLuaContext target;
    // Loading walks the same top-level nodes and has to pass over the declaration and Score, which
    // describe no global.
    target.loadVarsEntry(&document);
    EXPECT_TRUE(target.global("door").toBool());
    EXPECT_EQ(target.global("steps").toDouble(), 12.0);
    EXPECT_STREQ(target.global("hero").toString().c_str(), "Nora");
    EXPECT_EQ(target.global("Score").type(), KaVariant::Empty);
}
