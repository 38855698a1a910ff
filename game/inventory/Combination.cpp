#include "Combination.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include <tinyxml.h>

#include "base/DataNames.h"

bool sameCombination(const Combination& a, const Combination& b)
{
    if (a.value != b.value || a.names.size() != b.names.size())
        return false;
    for (unsigned int i = 0; i < a.names.size(); ++i)
        if (a.names[i] != b.names[i])
            return false;
    return true;
}

bool readDecimalAttribute(const TiXmlElement& element, const char* name, int32_t& number)
{
    const char* text = element.Attribute(name);
    if (!text)
        return false;
    char* end = nullptr;
    errno = 0;
    const long long read = std::strtoll(text, &end, 10);
    // Out of range is no number at all: "%d" would be undefined there.
    if (end == text || errno == ERANGE || read > INT32_MAX || read < INT32_MIN)
        return false;
    number = int32_t(read);
    return true;
}

int32_t readCombinationValue(const TiXmlElement& element)
{
    int32_t value = 0;
    readDecimalAttribute(element, "value", value);
    return value;
}

bool readCombinationNames(const TiXmlElement& element, KaArray<KaString>& names, const char* where)
{
    names.clear();
    for (const TiXmlElement* medicine = element.FirstChildElement("in"); medicine;
         medicine = medicine->NextSiblingElement("in")) {
        const char* attribute = medicine->Attribute("name");
        const KaString name(attribute ? attribute : "");
        if (!acceptDataName(name, where, "medicine"))
            return false;
        names.pushBack(name);
    }
    return true;
}
