/*
 * Converts the value on top of a Lua stack into engine types, and carries a state's simple globals
 * into XML elements and back. The table readers first check for a table and for stack room, then
 * fetch elements one at a time, popping each so that the table is on top again for the next.
 * Saving and loading share the tags and the "name" and "value" attributes, so a change on one side
 * needs the same on the other.
 */
#include "KaLuaConvert.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include <tinyxml.h>

#include "foundation/KaLog.h"
#include "KaLua.h"

namespace {

// Pushes t[key] of the table on top of the stack; true when it is numeric,
// with its number in value. The element is popped again.
bool readNumberElement(lua_State* state, int key, lua_Number& value)
{
    // With the key on top the table sits at -2; gettable then replaces the key by the element, so
    // one slot is enough.
    lua_pushnumber(state, key);
    lua_gettable(state, -2);
    // Lua also accepts a string that converts to a number, so "12" is read as 12.
    const bool numeric = lua_isnumber(state, -1) != 0;
    if (numeric)
        value = lua_tonumber(state, -1);
    lua_pop(state, 1);
    return numeric;
}

// The table readers push two values at most.
bool roomForTableRead(lua_State* state, const char* who)
{
    // Pushing without room would write past the Lua stack. A traversal needs both slots, for its
    // key and its value.
    if (lua_checkstack(state, 2))
        return true;
    KaLog("%s:: Lua stack overflow\n", who);
    return false;
}

// Whether the value on top of the stack is a table the reader named 'who'
// can read; logs why not.
bool readableTable(lua_State* state, const char* who)
{
    if (!lua_istable(state, -1))
    {
        KaLog("%s:: not a table", who);
        return false;
    }
    return roomForTableRead(state, who);
}

// Elements 1 to count of that table into out[0] to out[count - 1]; an
// element that is not a number leaves its destination as it is.
void readFloatElements(lua_State* state, float* const* out, int count)
{
    for (int key = 1; key <= count; ++key)
    {
        lua_Number number = 0;
        if (readNumberElement(state, key, number))
            *out[key - 1] = static_cast<float>(number);
    }
}

} // namespace

int32_t KaLuaNumberToS32(double value)
{
    const double rounded = std::nearbyint(value);
    // Tested after rounding, because casting an out-of-range double is undefined: 2147483647.4
    // still fits, 2147483647.5 rounds to 2147483648 and does not. NaN fails both comparisons and
    // gives INT32_MIN too.
    if (rounded >= -2147483648.0 && rounded <= 2147483647.0)
        return static_cast<int32_t>(rounded);
    return INT32_MIN;
}

bool KaLuaToBool(lua_State* state)
{
    // Lua's truthiness does not apply: the number 1 is logged and gives false.
    if (lua_type(state, -1) == LUA_TBOOLEAN)
        return lua_toboolean(state, -1) != 0;
    KaLog("KaLuaToBool:: not a bool");
    return false;
}

float KaLuaToF32(lua_State* state)
{
    if (lua_isnumber(state, -1))
        return static_cast<float>(lua_tonumber(state, -1));
    KaLog("KaLuaToF32:: not a number");
    return 0.0f;
}

uint32_t KaLuaToU32(lua_State* state)
{
    // Goes through the signed range: -1 becomes 4294967295, while 3000000000 lies outside it and
    // becomes 2147483648.
    if (lua_isnumber(state, -1))
        return static_cast<uint32_t>(KaLuaNumberToS32(lua_tonumber(state, -1)));
    KaLog("KaLuaToU32:: not a number");
    return 0;
}

int32_t KaLuaToS32(lua_State* state)
{
    if (lua_isnumber(state, -1))
        return KaLuaNumberToS32(lua_tonumber(state, -1));
    KaLog("KaLuaToS32:: not a number");
    return 0;
}

KaString KaLuaToKaString(lua_State* state)
{
    const int type = lua_type(state, -1);
    // A number is accepted too, but tolstring turns it into a string in its stack slot, so the
    // caller finds a string there afterwards.
    if (type == LUA_TSTRING || type == LUA_TNUMBER)
        return KaString(lua_tolstring(state, -1, nullptr));
    KaLog("KaLuaToKaString:: not a string");
    return KaString();
}

KaVector3f32 KaLuaToKaVector3f32(lua_State* state, const KaVector3f32& defaultValue)
{
    if (!readableTable(state, "KaLuaToKaVector3f32"))
        return defaultValue;
    // For example {1, nil, 3} over a default of (9, 9, 9) gives (1, 9, 3).
    KaVector3f32 result = defaultValue;
    float* const components[3] = {&result.x, &result.y, &result.z};
    readFloatElements(state, components, 3);
    return result;
}

KaQuaternion KaLuaToKaQuaternion(lua_State* state, const KaQuaternion& defaultValue)
{
    if (!readableTable(state, "KaLuaToKaQuaternion"))
        return defaultValue;
    float axis[3] = {0.0f, 0.0f, 0.0f};
    float* const components[3] = {&axis[0], &axis[1], &axis[2]};
    readFloatElements(state, components, 3);
    lua_Number degrees = 0;
    if (!readNumberElement(state, 4, degrees))
        return defaultValue;
    // Single precision throughout, as the scripts were tuned with it.
    float angle = static_cast<float>(degrees) * 3.1415927f / 180.0f;
    // A rotation quaternion is built from the half angle: {0, 0, 1, 90} uses 45 degrees, so z and
    // w are both about 0.707. An axis of length 2 doubles x, y and z.
    angle = angle * 0.5f;
    const float s = std::sin(angle);
    KaQuaternion result;
    result.x = axis[0] * s;
    result.y = axis[1] * s;
    result.z = axis[2] * s;
    result.w = std::cos(angle);
    return result;
}

KaColor KaLuaToKaColor(lua_State* state)
{
    // Opaque white is also the result for a value that is not a table.
    KaColor result(255, 255, 255, 255);
    if (!readableTable(state, "KaLuaToKaColor"))
        return result;
    unsigned char* channels[4] = {&result.r, &result.g, &result.b, &result.a};
    for (int key = 1; key <= 4; ++key)
    {
        lua_Number number = 0;
        // Low byte of the integer: 256 wraps to 0, -1 to 255.
        if (readNumberElement(state, key, number))
            *channels[key - 1] = static_cast<unsigned char>(static_cast<uint32_t>(KaLuaNumberToS32(number)) & 0xffu);
    }
    return result;
}

KaArray<float> KaLuaToF32KaArray(lua_State* state)
{
    KaArray<float> result;
    if (!lua_istable(state, -1))
    {
        KaLog("KaLuaToF32KaArray:: the lua value is not a table\n");
        return result;
    }
    if (!roomForTableRead(state, "KaLuaToF32KaArray"))
        return result;
    // A nil key starts the traversal. Each lua_next takes the key off and pushes the next key and
    // value; at the end it pushes nothing, which leaves the stack as it was found.
    lua_pushnil(state);
    while (lua_next(state, -2))
    {
        // A value that is not a number is logged and added as 0, so the array still gets one
        // element per table entry.
        result.pushBack(KaLuaToF32(state));
        lua_pop(state, 1);
    }
    return result;
}

// ---------------------------------------------------------------------------
// Script globals in the save

namespace {

// Shortest text that reads back as the same double.
void formatNumber(char* buffer, size_t size, double value)
{
    // 15 digits keep 0.1 as "0.1", one third needs 16, and 17 are enough for every finite double.
    // NaN never equals itself, so it runs through the loop and keeps the last text.
    for (int digits = 15; digits <= 17; ++digits)
    {
        std::snprintf(buffer, size, "%.*g", digits, value);
        double back = 0;
        if (std::sscanf(buffer, "%lf", &back) == 1 && back == value)
            return;
    }
}

} // namespace

// Walks the global table and adds one child element per boolean, number or string; tables,
// functions and other values are left out of the save.
void KaLuaContext::saveVars(lua_State* state, TiXmlNode* parent)
{
    if (!state || !parent)
        return;
    if (!lua_checkstack(state, 3))
    {
        KaLog("KaLuaContext::saveVars: Lua stack overflow\n");
        return;
    }
    lua_pushglobaltable(state);
    lua_pushnil(state);
    while (lua_next(state, -2))
    {
        const int type = lua_type(state, -1);
        // Only names can be given back to setglobal; reading any other key
        // as text would also change it in place and break the walk.
        if (lua_type(state, -2) == LUA_TSTRING
            && (type == LUA_TBOOLEAN || type == LUA_TNUMBER || type == LUA_TSTRING))
        {
            const char* tag = type == LUA_TBOOLEAN ? "Boolean" : type == LUA_TNUMBER ? "Number" : "String";
            TiXmlElement* element = new TiXmlElement(tag);
            element->SetAttribute("name", lua_tostring(state, -2));
            if (type == LUA_TBOOLEAN)
            {
                char text[64];
                std::snprintf(text, sizeof text, "%d", lua_toboolean(state, -1));
                element->SetAttribute("value", text);
            }
            else if (type == LUA_TNUMBER)
            {
                char text[256];
                formatNumber(text, sizeof text, lua_tonumber(state, -1));
                element->SetAttribute("value", text);
            }
            else
                element->SetAttribute("value", lua_tostring(state, -1));
            // The parent takes ownership of the element, so it is not deleted here.
            parent->LinkEndChild(element);
        }
        // Only the value goes; lua_next needs the key to find the following entry.
        lua_pop(state, 1);
    }
    lua_pop(state, 1);
}

// Sets the globals in document order, so the later of two elements with the same name wins.
// Globals that the save does not mention keep their current value.
void KaLuaContext::loadVars(lua_State* state, TiXmlNode* parent)
{
    if (!state || !parent)
        return;
    if (!lua_checkstack(state, 1))
    {
        KaLog("KaLuaContext::loadVars: Lua stack overflow\n");
        return;
    }
    for (TiXmlNode* node = parent->FirstChild(); node; node = node->NextSibling())
    {
        // Null for comments and text between the elements, which are passed over.
        TiXmlElement* element = node->ToElement();
        if (!element)
            continue;
        const char* tag = element->Value();
        const bool isBoolean = std::strcmp(tag, "Boolean") == 0;
        const bool isNumber = std::strcmp(tag, "Number") == 0;
        const bool isString = std::strcmp(tag, "String") == 0;
        if (!isBoolean && !isNumber && !isString)
            continue;
        const char* name = element->Attribute("name");
        if (!name)
        {
            KaLog("KaLuaContext::loadVars: %s without a name skipped\n", tag);
            continue;
        }
        const char* value = element->Attribute("value");
        if (isBoolean)
        {
            int flag = 0;
            if (!value || std::sscanf(value, "%d", &flag) != 1)
            {
                KaLog("KaLuaContext::loadVars: Boolean \"%s\" without a value skipped\n", name);
                continue;
            }
            lua_pushboolean(state, flag != 0);
        }
        else if (isNumber)
        {
            // Reads both the old six-decimal texts and the exact ones.
            double number = 0;
            if (!value || std::sscanf(value, "%lf", &number) != 1)
            {
                KaLog("KaLuaContext::loadVars: Number \"%s\" without a value skipped\n", name);
                continue;
            }
            lua_pushnumber(state, number);
        }
        else if (value)
            lua_pushstring(state, value);
        else
            lua_pushnil(state);
        // Takes the pushed value off again, so one slot serves the whole loop; every path that
        // skips an element must do so before pushing. A String without a value arrives as nil,
        // which removes the global.
        lua_setglobal(state, name);
    }
}
