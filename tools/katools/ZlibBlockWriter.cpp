/*
 * Compresses a buffer with zlib in one call and puts a small header with both sizes in front.
 * Empty input still gives a block, so an empty result means failure.
 */
#include "katools/ZlibBlockWriter.h"

#include <zlib.h>

namespace katools {

Bytes zlibBlock(const Bytes& data, int level)
{
    uLongf packedSize = compressBound(uLong(data.size()));
    Bytes packed(packedSize);
    // compress2 wants a valid pointer even for no data.
    const Bytef none = 0;
    if (compress2(packed.data(), &packedSize, data.empty() ? &none : data.data(), uLong(data.size()),
                  level) != Z_OK)
        return Bytes();
    // compress2 has replaced the worst-case bound with the real length.
    packed.resize(packedSize);

    ByteWriter out;
    out.u8(1);
    out.u32(uint32_t(packed.size()));
    out.u32(uint32_t(data.size()));
    out.raw(packed);
    return out.take();
}

} // namespace katools
