#pragma once
// Numbers in the older GUI's XML files. They are read as the C library reads
// them (a malformed number gives its leading digits, or 0), and text that is
// not wholly a number is logged with the name of what it was for, so that a
// broken file says where it is broken.

// atof of the text; null text is 0 without a line.
double KaXmlReal(const char* text, const char* what);
// atoi of the text; null text is 0 without a line.
int KaXmlInteger(const char* text, const char* what);
// "%lf": true with the value when the text starts with a number; false, the
// value untouched, when it does not (logged unless the text is null).
bool KaXmlReadReal(const char* text, const char* what, float& value);
