/*
 * Tests, converts and reports the arguments of one Lua call, reading them by position from the Lua
 * stack. A test that fails leaves its position and expected type in the object, and raiseError
 * builds its message from them, so it belongs right after a failed test. The conversions do not
 * repeat the tests and belong after them. Both halves take the top of the stack as the number of
 * arguments, so a pushed value would count as one more argument.
 */
#include "ScriptArguments.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// What tolua++ names the type of an argument the call does not have.
const char kNoObject[] = "[no object]";
// The test that nothing follows records no expected type; Lua writes the
// missing text as this.
const char kNoType[] = "(null)";

} // namespace

const char ScriptArguments::kKaString[] = "KaString";
const char ScriptArguments::kConstKaString[] = "const KaString";

ScriptArguments::ScriptArguments(lua_State* state, const char* function)
    : m_state(state), m_function(function), m_failedPosition(0), m_expected(nullptr)
{
}

bool ScriptArguments::check(std::initializer_list<ScriptArgument> declared)
{
    int position = 1;
    for (ScriptArgument argument : declared) {
        bool passed = false;
        switch (argument) {
        case kString: passed = isString(position); break;
        case kNumber: passed = isNumber(position); break;
        case kBoolean: passed = isBoolean(position); break;
        case kOptionalString: passed = isString(position, true); break;
        case kOptionalNumber: passed = isNumber(position, true); break;
        case kOptionalBoolean: passed = isBoolean(position, true); break;
        }
        if (!passed)
            return false;
        ++position;
    }
    // position is now one past the last declared argument: after {kString, kNumber} it is 3, and a
    // third argument, even nil, fails here.
    return isNoObject(position);
}

bool ScriptArguments::absent(int position) const
{
    // An explicit nil raises the top and so counts as present: with f("a", nil) position 2 is
    // given and position 3 is absent.
    return lua_gettop(m_state) < std::abs(position);
}

// Returns false so that a test can record and report its failure in one statement; a later failure
// replaces an earlier one.
bool ScriptArguments::fail(int position, const char* expected)
{
    m_failedPosition = position;
    m_expected = expected;
    return false;
}

bool ScriptArguments::isString(int position, bool optional)
{
    if (optional && absent(position))
        return true;
    if (lua_isnil(m_state, position) || lua_isstring(m_state, position))
        return true;
    return fail(position, "string");
}

// Nil fails even for an optional number, since only an argument beyond the top is skipped: f(nil)
// is an error where f() is not.
bool ScriptArguments::isNumber(int position, bool optional)
{
    if (optional && absent(position))
        return true;
    if (lua_isnumber(m_state, position))
        return true;
    return fail(position, "number");
}

bool ScriptArguments::isBoolean(int position, bool optional)
{
    if (optional && absent(position))
        return true;
    if (lua_isnil(m_state, position) || lua_isboolean(m_state, position))
        return true;
    return fail(position, "boolean");
}

bool ScriptArguments::isNoObject(int position)
{
    if (absent(position))
        return true;
    return fail(position, nullptr);
}

bool ScriptArguments::isConstKaString(int position)
{
    // Nil needs its own test first, because it would otherwise fail below under the other expected
    // type.
    if (lua_isnil(m_state, position))
        return fail(position, "value");
    if (luaL_testudata(m_state, position, kConstKaString) || luaL_testudata(m_state, position, kKaString))
        return true;
    return fail(position, kConstKaString);
}

const char* ScriptArguments::givenType(int position) const
{
    if (absent(position))
        return kNoObject;
    // A value of a declared user type goes by that type's name.
    for (const char* type : {kConstKaString, kKaString})
        if (luaL_testudata(m_state, position, type))
            return type;
    return luaL_typename(m_state, position);
}

int ScriptArguments::raiseError()
{
    const char* given = givenType(m_failedPosition);
    return luaL_error(m_state, "error in function '%s'.\n     argument #%d is '%s'; '%s' expected.\n", m_function,
                      m_failedPosition, given, m_expected ? m_expected : kNoType);
}

KaString ScriptArguments::toString(int position, const char* byDefault) const
{
    if (absent(position))
        return KaString(byDefault);
    // lua_tostring turns a number into a string in its stack slot and gives null for nil, which
    // becomes the empty string and not byDefault.
    const char* text = lua_tostring(m_state, position);
    return KaString(text ? text : "");
}

KaPath ScriptArguments::toPath(int position, const char* byDefault) const
{
    return KaPath(toString(position, byDefault));
}

double ScriptArguments::toNumber(int position, double byDefault) const
{
    if (absent(position))
        return byDefault;
    return lua_tonumber(m_state, position);
}

// The range test is negated so that NaN, for which "less than" is false, also gives 0.
uint32_t ScriptArguments::truncated(double value)
{
    // Within 2^63 the value has an exact 64-bit integer part, whose low 32
    // bits are the result; a cast beyond would be undefined.
    if (!(std::fabs(value) < 9223372036854775808.0))
        return 0;
    // The unsigned conversions wrap: -1.5 becomes -1 and then 4294967295, and 4294967297 becomes
    // 1.
    return uint32_t(uint64_t(int64_t(value)));
}

int ScriptArguments::toInt(int position, int byDefault) const
{
    if (absent(position))
        return byDefault;
    // The upper half of the 32-bit range turns negative: 3000000000 gives -1294967296.
    return int(int32_t(truncated(lua_tonumber(m_state, position))));
}

uint32_t ScriptArguments::toUnsigned(int position, uint32_t byDefault) const
{
    if (absent(position))
        return byDefault;
    return truncated(lua_tonumber(m_state, position));
}

uint8_t ScriptArguments::toByte(int position, uint8_t byDefault) const
{
    if (absent(position))
        return byDefault;
    // 300 gives 44 and -1 gives 255.
    return uint8_t(truncated(lua_tonumber(m_state, position)) & 0xffu);
}

float ScriptArguments::toFloat(int position, float byDefault) const
{
    if (absent(position))
        return byDefault;
    const double value = lua_tonumber(m_state, position);
    // Beyond the float range the rounding gives an infinity, as the
    // hardware would, without the undefined cast.
    if (value > double(FLT_MAX))
        return HUGE_VALF;
    if (value < -double(FLT_MAX))
        return -HUGE_VALF;
    // NaN fails both comparisons above, so it arrives here and stays NaN.
    return float(value);
}

bool ScriptArguments::toBoolean(int position, bool byDefault) const
{
    if (absent(position))
        return byDefault;
    return lua_toboolean(m_state, position) != 0;
}

KaString ScriptArguments::toConstKaString(int position) const
{
    void* block = lua_touserdata(m_state, position);
    // The block size is tested before the copy so that the copy does not read past a smaller
    // block.
    if (!block || lua_rawlen(m_state, position) < sizeof(const KaString*))
        return KaString();
    const KaString* text = nullptr;
    std::memcpy(&text, block, sizeof text);
    return text ? *text : KaString();
}

void ScriptArguments::pushConstKaString(lua_State* state, const KaString* text)
{
    // The block holds just the pointer, so sizeof text is the size of a pointer and not of a
    // KaString.
    void* block = lua_newuserdata(state, sizeof text);
    std::memcpy(block, &text, sizeof text);
    luaL_setmetatable(state, kConstKaString);
}
