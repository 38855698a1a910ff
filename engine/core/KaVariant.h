#pragma once
// A tagged value: the arguments handed to script functions and the globals
// read back from a script.
#include <cstdint>

class KaString;

class KaVariant
{
public:
    // Tag values; 8 is not used.
    enum Type : uint32_t
    {
        Empty = 0,
        Bool = 1,
        Int32 = 2,
        UInt32 = 3,
        Int64 = 4,
        UInt64 = 5,
        Float = 6,
        Double = 7,
        String = 9
    };

    KaVariant();
    KaVariant(bool v);
    KaVariant(int32_t v);
    KaVariant(uint32_t v);
    KaVariant(int64_t v);
    KaVariant(uint64_t v);
    KaVariant(float v);
    KaVariant(double v);
    KaVariant(const KaString& v);
    // Without it a string literal would silently become a bool.
    KaVariant(const char* v);
    KaVariant(const KaVariant& other);
    KaVariant& operator=(const KaVariant& other);
    ~KaVariant();

    void clear();

    uint32_t type() const { return m_type; }
    bool toBool() const;
    int32_t toInt32() const;
    uint32_t toUInt32() const;
    int64_t toInt64() const;
    uint64_t toUInt64() const;
    float toFloat() const;
    double toDouble() const;
    KaString toString() const;

private:
    void copyFrom(const KaVariant& other);

    union Value
    {
        bool b;
        int32_t s32;
        uint32_t u32;
        int64_t s64;
        uint64_t u64;
        float f32;
        double f64;
        KaString* str;
    } m_value;
    uint32_t m_type;
    bool m_owns;
};
