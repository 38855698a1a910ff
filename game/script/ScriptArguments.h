#pragma once
// The argument side of every script function: the tests, the error and the
// conversions that tolua++'s generated bindings make, written directly
// against the Lua 5.2 API. A binding tests its arguments in order, raises
// the error of the first failed test, converts the arguments and calls its
// free function through call(), so that no C++ exception reaches Lua:
//
//   int ChangeWarpBinding(lua_State* state)
//   {
//       ScriptArguments a(state, "ChangeWarp");
//       if (!a.check({kString, kOptionalBoolean, kOptionalBoolean}))
//           return a.raiseError();
//       ...
//   }
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <string>

#include <lua.hpp>

#include "foundation/KaPath.h"
#include "foundation/KaString.h"

// One declared argument of a script function.
enum ScriptArgument
{
    kString,  // a string, a number (as Lua writes it) or nil
    kNumber,  // a number or a string Lua converts to one; never nil
    kBoolean, // a boolean or nil
    kOptionalString,
    kOptionalNumber,
    kOptionalBoolean,
};

class ScriptArguments
{
public:
    ScriptArguments(lua_State* state, const char* function);

    // The tests of the declared arguments, position 1 first, then the test
    // that nothing follows them. False at the first failure, which is kept
    // for raiseError.
    bool check(std::initializer_list<ScriptArgument> declared);

    // The single tests, for bindings that decide between two forms. An
    // optional argument that the call does not reach passes untested.
    bool isString(int position, bool optional = false);
    bool isNumber(int position, bool optional = false);
    bool isBoolean(int position, bool optional = false);
    // Nothing at the position or after it.
    bool isNoObject(int position);
    // A value of the engine's string type: nil fails as "value", anything
    // else that is not one as "const KaString".
    bool isConstKaString(int position);

    // Raises the Lua error of the failed test:
    //   "<chunk>:<line>: error in function '<name>'.\n     argument #<n> is
    //    '<given type>'; '<expected type>' expected.\n"
    // Never returns (Lua unwinds the binding).
    int raiseError();

    // The conversions. An absent argument gives the default; a present one
    // converts, nil included (nil: the empty string, false, 0). Whether an
    // argument is absent is told by the top of the stack: convert them all
    // before pushing a result.
    KaString toString(int position, const char* byDefault = "") const;
    // A string made a path: backslashes become "/", "//" collapses.
    KaPath toPath(int position, const char* byDefault = "") const;
    double toNumber(int position, double byDefault = 0.0) const;
    // Truncated toward zero, then taken modulo 2^32.
    int toInt(int position, int byDefault = 0) const;
    uint32_t toUnsigned(int position, uint32_t byDefault = 0) const;
    // The low 8 bits of the integer.
    uint8_t toByte(int position, uint8_t byDefault = 0) const;
    float toFloat(int position, float byDefault = 0.0f) const;
    bool toBoolean(int position, bool byDefault = false) const;
    // The string a value of the engine's string type points to (as
    // tolua++ keeps it: the userdata holds a pointer to the object); the
    // empty string for a block too small or a null pointer. Only after
    // isConstKaString passed.
    KaString toConstKaString(int position) const;
    // Pushes a value of the type "const KaString" pointing to the text, as
    // tolua++ pushes a user type; the caller keeps the text alive while the
    // state holds the value.
    static void pushConstKaString(lua_State* state, const KaString* text);

    // Runs the game's side of the call; a C++ exception becomes a Lua
    // error instead of going through Lua's frames.
    template <typename Call>
    int call(Call&& run, int results = 0);

    // Double to integer as the bindings truncate: toward zero, modulo 2^32;
    // what has no integer value (NaN, infinities, beyond 2^63) gives 0.
    static uint32_t truncated(double value);

    // The metatables of the engine's string type (openGameScriptApi
    // declares them).
    static const char kKaString[];
    static const char kConstKaString[];

    lua_State* state() const { return m_state; }
    const char* function() const { return m_function; }

private:
    bool absent(int position) const;
    // tolua++'s name for the type of the value at the position.
    const char* givenType(int position) const;
    bool fail(int position, const char* expected);

    lua_State* m_state;
    const char* m_function;
    int m_failedPosition;
    // Null for the test that nothing follows.
    const char* m_expected;
};

template <typename Call>
int ScriptArguments::call(Call&& run, int results)
{
    std::string failure;
    bool failed = false;
    try {
        run();
    } catch (const std::exception& e) {
        failed = true;
        failure = e.what();
    }
    if (failed)
        return luaL_error(m_state, "error in function '%s': %s", m_function, failure.c_str());
    return results;
}
