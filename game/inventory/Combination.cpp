/*
 * Compares two combinations and reads a combination's value and medicine names from its XML
 * element, for the callers that build the lists.
 */
#include "Combination.h"

#include <cstdint>

#include <tinyxml.h>

#include "base/DataNames.h"
#include "base/WholeNumber.h"

// posology takes no part, so combinations that differ only there count as the same. The sizes are
// compared first, which keeps the index inside both lists.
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
    // Out of range is no number at all: "%d" would be undefined there.
    int read = 0;
    if (readWholeNumber(element.Attribute(name), read) != WholeNumber::Read)
        return false;
    number = read;
    return true;
}

int32_t readCombinationValue(const TiXmlElement& element)
{
    // This 0 survives a failed read, because readDecimalAttribute writes only on success.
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
        // The names read before a refused one stay in the list, so after false it is incomplete.
        if (!acceptDataName(name, where, "medicine"))
            return false;
        names.pushBack(name);
    }
    return true;
}
