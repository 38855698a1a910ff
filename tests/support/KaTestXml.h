#pragma once
// XML texts for the tests of savers and readers.
#include <string>

#include <tinyxml.h>

namespace katest {

// The node as one line of text, as TinyXML prints it without layout.
inline std::string printedXml(const TiXmlNode& node)
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    node.Accept(&printer);
    return printer.CStr();
}

// Elements nested that many levels deep, closed again.
inline std::string nestedXml(size_t levels, const std::string& open = "<a>", const std::string& close = "</a>")
{
    std::string text;
    for (size_t i = 0; i < levels; ++i)
        text += open;
    for (size_t i = 0; i < levels; ++i)
        text += close;
    return text;
}

} // namespace katest
