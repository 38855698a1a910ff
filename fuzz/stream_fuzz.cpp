// The stream readers: every typed reader in binary and in text mode, the
// counted reads, lines and counted strings, over a memory stream and over a
// file read through KaBufferedFile.
#include "core/KaFile.h"
#include "KaFuzz.h"
#include "foundation/KaString.h"

namespace {

// Cycles through seven kinds of read, at most 64 in all: nine full rounds and one more. It stops
// early at the end of the stream or when a reader consumes nothing.
void typedReads(KaStream& s)
{
    for (int i = 0; i < 64 && !s.isEnd(); ++i) {
        uint32_t u = 0;
        int32_t n = 0;
        uint16_t h = 0;
        float f = 0;
        double d = 0;
        uint8_t b = 0;
        uint32_t consumed = 0;
        switch (i % 7) {
        case 0: consumed = s.readUInt32(u); break;
        case 1: consumed = s.readInt32(n); break;
        case 2: consumed = s.readUInt16(h); break;
        case 3: consumed = s.readFloat(f); break;
        case 4: consumed = s.readDouble(d); break;
        case 5: consumed = s.readByte(b); break;
        default: {
            uint32_t count = 0;
            // The count is widened before doubling: 0x80000000 * 2 would wrap to 0 in 32 bits and
            // the check would pass wrongly.
            if (s.readCount(count, 2) && count > 0 && !s.canRead(uint64_t(count) * 2))
                std::abort(); // a count readCount accepts fits the stream
            // A refused count does not end the loop; the next reader still gets its turn.
            consumed = 1;
            break;
        }
        }
        if (consumed == 0)
            break;
    }
}

// Each pass seeks back to start, so it reads the same bytes whatever the pass before consumed. The
// mode is set first, so a stream can be passed in again.
void everyReader(KaStream& s, uint32_t start)
{
    s.setTextMode(false);
    s.seek(start);
    typedReads(s);
    s.setTextMode(true);
    s.seek(start);
    typedReads(s);
    s.setTextMode(false);

    s.seek(start);
    for (int i = 0; i < 1000 && !s.isEnd(); ++i)
        s.readLine();

    s.seek(start);
    // There is no end check here: a string that fails to deserialize ends the loop, and the limit
    // bounds the rest.
    for (int i = 0; i < 1000; ++i) {
        // Starts non-empty so that deserializing has to replace earlier contents.
        KaString text("old");
        if (!text.deserialize(s))
            break;
        if (text.length() > 0 && text.c_str()[text.length()] != '\0')
            std::abort();
    }
}

} // namespace

KA_FUZZ_TARGET(data, size)
{
    KaStream memory;
    kafuzz::fill(memory, data, size);
    everyReader(memory, 0);

    KaBufferedFile file;
    if (file.open(KaString(kafuzz::scratchFile(data, size, "bin").c_str()), KaBaseFile::Read)) {
        everyReader(file, 0);
        // A start in the middle makes the readers meet the data at another offset: 9 bytes start
        // at 4.
        everyReader(file, uint32_t(size / 2));
    }
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    KaStream binary;
    binary.writeUInt32(7);
    binary.writeInt32(-3);
    binary.writeDouble(2.5);
    binary.writeByte(9);
    KaString("a counted string").serialize(binary);
    // A count of 2 followed by four bytes, so exactly two units of two bytes.
    binary.writeUInt32(2);
    binary.writeUInt32(0x00410042);
    seeds.add("binary", binary);

    KaStream text;
    text.setTextMode(true);
    text.writeUInt32(42);
    text.writeInt32(-17);
    text.writeDouble(0.125);
    seeds.add("text", text);

    seeds.add("lines", std::string("first line\r\nsecond\n\nlast without end"));
}
