#pragma once
// Numbers in the attributes of the panoramas' XML (scene descriptions and
// the saved warp state), read as the C library reads "%d" and "%lf": leading
// blanks, then a number, whatever follows it ignored. Out-of-range values
// become the nearest value the field holds, never undefined behaviour.
class TiXmlElement;

enum class KaAttributeRead
{
    Absent, // no such attribute: the field keeps its default
    Read,   // a number was read
    Bad     // present, but it does not start with a number
};

// "%d" into an int; beyond the int range, the nearest int.
KaAttributeRead kaReadIntAttribute(const TiXmlElement& element, const char* name, int& value);
// "%lf" stored as a float; beyond the float range, an infinity.
KaAttributeRead kaReadFloatAttribute(const TiXmlElement& element, const char* name, float& value);
// atoi: 0 when absent or when it does not start with a number.
KaAttributeRead kaReadAtoiAttribute(const TiXmlElement& element, const char* name, int& value);
