// Script globals of a save: the element's children read into a fresh Lua
// state (KaLuaContext::loadVars), then written back (saveVars).
#include <tinyxml.h>

#include "KaFuzz.h"
#include "core/KaLua.h"
#include "core/KaXml.h"

// Takes the bytes through XML into Lua globals and back into XML. Nothing is compared: the run
// only has to get through both directions.
KA_FUZZ_TARGET(data, size)
{
    TiXmlDocument document;
    if (!KaXmlParse(document, reinterpret_cast<const char*>(data), size))
        return 0;
    // A document may hold no element at all, only a comment for example, and then there is nothing
    // to load from.
    TiXmlElement* root = document.RootElement();
    if (!root)
        return 0;
    KaLuaContext context;
    context.create();
    KaLuaContext::loadVars(context.luaState(), root);
    // A separate element, so that saving does not add to the one just read.
    TiXmlElement written("Globals");
    KaLuaContext::saveVars(context.luaState(), &written);
    context.close();
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    KaLuaContext context;
    context.create();
    context.setGlobal("visited", true);
    context.setGlobal("count", int32_t(12));
    context.setGlobal("name", KaString("caf\xe9"));
    // Numbers that are hard to keep as text: 0.1 has no exact binary form and 1e300 is far beyond
    // a float.
    luaL_dostring(context.luaState(), "ratio = 0.1; big = 1e300; negative = -2.5");
    TiXmlElement globals("LuaGlobals");
    KaLuaContext::saveVars(context.luaState(), &globals);
    TiXmlPrinter printer;
    globals.Accept(&printer);
    seeds.add("saved.xml", std::string(printer.CStr()));
    // Covers a String without a value and an element whose name is no Lua type.
    seeds.add("hand.xml", std::string("<g><Boolean name=\"b\" value=\"1\"/><Number name=\"n\" value=\"3.5\"/>"
                                      "<String name=\"s\"/><Other/></g>"));
}
