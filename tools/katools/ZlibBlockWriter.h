#pragma once
// The engine's zlib block: u8 version 1, u32 compressed size, u32 size of
// the data, then the zlib stream (RFC 1950) of the data.
#include "katools/ByteWriter.h"

namespace katools {

// level: zlib's compression level (-1 for its default). Empty when zlib
// fails.
Bytes zlibBlock(const Bytes& data, int level = -1);

} // namespace katools
