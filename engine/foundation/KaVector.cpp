/*
 * Loads a 3D vector straight from stream bytes, which needs its memory to be exactly three packed
 * floats.
 */
#include "KaVector.h"

#include <type_traits>

#include "KaStream.h"

static_assert(sizeof(KaVector3f32) == 12 && std::is_standard_layout<KaVector3f32>::value,
              "raw form of a vector");

uint32_t KaVector3f32::deserialize(KaStream& stream)
{
    return stream.read(reinterpret_cast<unsigned char*>(this), 12);
}
