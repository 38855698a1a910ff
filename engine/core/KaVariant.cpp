/*
 * Stores one value in a union beside a type tag, with text kept in a separately allocated
 * KaString. The constructors start from the empty state and then set value and tag together; the
 * string ones also set the ownership flag that clear checks before deleting. Copying goes through
 * copyFrom and destruction through clear, so allocation and release of text stay paired. The
 * getters compare the tag first and never read a union member that was not stored.
 */
#include "KaVariant.h"

#include "foundation/KaString.h"

KaVariant::KaVariant() : m_type(Empty), m_owns(false)
{
    m_value.u64 = 0;
}

KaVariant::KaVariant(bool v) : KaVariant()
{
    m_value.b = v;
    m_type = Bool;
}

KaVariant::KaVariant(int32_t v) : KaVariant()
{
    m_value.s32 = v;
    m_type = Int32;
}

KaVariant::KaVariant(uint32_t v) : KaVariant()
{
    m_value.u32 = v;
    m_type = UInt32;
}

KaVariant::KaVariant(int64_t v) : KaVariant()
{
    m_value.s64 = v;
    m_type = Int64;
}

KaVariant::KaVariant(uint64_t v) : KaVariant()
{
    m_value.u64 = v;
    m_type = UInt64;
}

KaVariant::KaVariant(float v) : KaVariant()
{
    m_value.f32 = v;
    m_type = Float;
}

KaVariant::KaVariant(double v) : KaVariant()
{
    m_value.f64 = v;
    m_type = Double;
}

KaVariant::KaVariant(const KaString& v) : KaVariant()
{
    m_value.str = new KaString(v);
    m_type = String;
    m_owns = true;
}

// The temporary KaString is copied to the heap by the string constructor, so the result is an
// owning String.
KaVariant::KaVariant(const char* v) : KaVariant(KaString(v))
{
}

KaVariant::KaVariant(const KaVariant& other) : KaVariant()
{
    copyFrom(other);
}

KaVariant& KaVariant::operator=(const KaVariant& other)
{
    // Self-assignment would otherwise free the string it is about to copy.
    if (this != &other)
    {
        clear();
        copyFrom(other);
    }
    return *this;
}

KaVariant::~KaVariant()
{
    clear();
}

void KaVariant::clear()
{
    if (m_owns && m_type == String)
        delete m_value.str;
    m_value.u64 = 0;
    m_type = Empty;
    m_owns = false;
}

// Does not release the current value, so the target must be empty: the copy constructor starts
// empty and operator= calls clear first.
void KaVariant::copyFrom(const KaVariant& other)
{
    m_type = other.m_type;
    m_owns = other.m_owns;
    if (other.m_type == String && other.m_value.str)
    {
        // Each variant keeps its own copy of the text.
        m_value.str = new KaString(*other.m_value.str);
        m_owns = true;
    }
    else
        m_value = other.m_value;
}

bool KaVariant::toBool() const
{
    return m_type == Bool ? m_value.b : false;
}

int32_t KaVariant::toInt32() const
{
    return m_type == Int32 ? m_value.s32 : 0;
}

uint32_t KaVariant::toUInt32() const
{
    return m_type == UInt32 ? m_value.u32 : 0;
}

// The tag must match exactly, as nothing is converted: a variant built from int32_t 5 has the tag
// Int32, so toInt32 gives 5 but toInt64 gives 0.
int64_t KaVariant::toInt64() const
{
    return m_type == Int64 ? m_value.s64 : 0;
}

uint64_t KaVariant::toUInt64() const
{
    return m_type == UInt64 ? m_value.u64 : 0;
}

float KaVariant::toFloat() const
{
    return m_type == Float ? m_value.f32 : 0.0f;
}

double KaVariant::toDouble() const
{
    return m_type == Double ? m_value.f64 : 0.0;
}

KaString KaVariant::toString() const
{
    if (m_type == String && m_value.str)
        return KaString(*m_value.str);
    return KaString();
}
