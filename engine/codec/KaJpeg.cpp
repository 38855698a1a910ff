#include "KaJpeg.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

#include "foundation/KaLog.h"

namespace {

// A progressive file can announce any number of scans, each a pass over the
// whole picture; no picture of ours needs more than a handful.
const int g_maxScans = 500;

} // namespace

// Everything libjpeg works on. The library reports errors by calling back
// and never returning: the error exit jumps to the recovery point set by the
// function that is running. Between a setjmp and the library calls below
// only plain data lives on the stack, so the jump skips no destructor.
struct KaJpegDecoder
{
    struct ErrorManager
    {
        jpeg_error_mgr pub; // first: the library hands back a pointer to it
        jmp_buf jump;
    };

    // The whole file at once: libjpeg-turbo decodes on its fast Huffman path
    // only while a block's worth of data is sure to be buffered.
    struct Source
    {
        jpeg_source_mgr pub; // first: the library hands back a pointer to it
        const uint8_t* data;
        uint32_t length;
        // Past the data the library reads an end marker made up here.
        bool endSupplied;
        JOCTET endMarker[2];
    };

    jpeg_decompress_struct cinfo;
    ErrorManager error;
    Source source;
    jpeg_progress_mgr progress;
    bool created;
};

namespace {

// Where update writes the rows.
struct Target
{
    uint8_t* pixels;
    uint32_t pitch;
    uint32_t width;
    uint32_t height;
    uint32_t bytesPerPixel;
};

KaJpegDecoder::Source* sourceOf(j_decompress_ptr cinfo)
{
    return reinterpret_cast<KaJpegDecoder::Source*>(cinfo->src);
}

void outputMessage(j_common_ptr cinfo)
{
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    KaLog("%s\n", text);
}

void errorExit(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    std::longjmp(reinterpret_cast<KaJpegDecoder::ErrorManager*>(cinfo->err)->jump, 1);
}

void progressMonitor(j_common_ptr cinfo)
{
    if (!cinfo->is_decompressor)
        return;
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > g_maxScans) {
        KaLog("KaJpeg: more than %d scans, decoding given up\n", g_maxScans);
        std::longjmp(reinterpret_cast<KaJpegDecoder::ErrorManager*>(cinfo->err)->jump, 1);
    }
}

void initSource(j_decompress_ptr cinfo)
{
    KaJpegDecoder::Source* source = sourceOf(cinfo);
    source->pub.next_input_byte = source->data;
    source->pub.bytes_in_buffer = source->length;
    source->endSupplied = false;
}

// Once the data is exhausted the library is handed an end-of-image marker,
// as many times as it asks, and warned once; it never sees a byte that was
// not supplied.
boolean supplyEnd(j_decompress_ptr cinfo)
{
    KaJpegDecoder::Source* source = sourceOf(cinfo);
    if (!source->endSupplied)
        WARNMS(cinfo, JWRN_JPEG_EOF);
    source->endMarker[0] = 0xFF;
    source->endMarker[1] = JPEG_EOI;
    source->pub.next_input_byte = source->endMarker;
    source->pub.bytes_in_buffer = 2;
    source->endSupplied = true;
    return TRUE;
}

// A skip never goes past the data: beyond it the end marker follows.
void skipInput(j_decompress_ptr cinfo, long count)
{
    KaJpegDecoder::Source* source = sourceOf(cinfo);
    if (count <= 0 || source->endSupplied)
        return;
    if (size_t(count) > source->pub.bytes_in_buffer)
        count = long(source->pub.bytes_in_buffer);
    source->pub.next_input_byte += count;
    source->pub.bytes_in_buffer -= size_t(count);
}

// Bytes of the data the library has taken in.
uint32_t bytesUsed(const KaJpegDecoder* decoder)
{
    const KaJpegDecoder::Source& source = decoder->source;
    if (source.endSupplied)
        return source.length;
    return source.length - uint32_t(source.pub.bytes_in_buffer);
}

void termNothing(j_decompress_ptr) {}

KaJpegDecoder* newDecoder(const uint8_t* data, uint32_t length)
{
    KaJpegDecoder* decoder = new (std::nothrow) KaJpegDecoder();
    if (!decoder)
        return nullptr;
    KaJpegDecoder::Source& source = decoder->source;
    source.data = data;
    source.length = data ? length : 0;
    source.pub.init_source = &initSource;
    source.pub.fill_input_buffer = &supplyEnd;
    source.pub.skip_input_data = &skipInput;
    source.pub.resync_to_restart = &jpeg_resync_to_restart;
    source.pub.term_source = &termNothing;
    decoder->progress.progress_monitor = &progressMonitor;
    return decoder;
}

void deleteDecoder(KaJpegDecoder* decoder)
{
    if (!decoder)
        return;
    if (decoder->created)
        jpeg_destroy_decompress(&decoder->cinfo);
    delete decoder;
}

// Creates the decompressor and reads the header. False after a library
// error (the decompressor may then exist: deleteDecoder destroys it).
bool readHeaderGuarded(KaJpegDecoder* decoder)
{
    decoder->cinfo.err = jpeg_std_error(&decoder->error.pub);
    decoder->error.pub.error_exit = &errorExit;
    decoder->error.pub.output_message = &outputMessage;
    if (setjmp(decoder->error.jump))
        return false;

    jpeg_create_decompress(&decoder->cinfo);
    decoder->created = true;
    decoder->cinfo.client_data = decoder;
    decoder->cinfo.src = &decoder->source.pub;
    decoder->cinfo.progress = &decoder->progress;
    return jpeg_read_header(&decoder->cinfo, TRUE) == JPEG_HEADER_OK;
}

// Whether the data left after the header can code every block of the
// picture: Huffman codes are at least one bit long, and each block of each
// component takes at least one code. A header announcing a picture far
// larger than the file is refused before anyone allocates it. Arithmetic
// coding has no such floor (and the library the data was made for never read
// it): it is refused.
bool dataCanFill(KaJpegDecoder* decoder)
{
    jpeg_decompress_struct& cinfo = decoder->cinfo;
    if (cinfo.arith_code) {
        KaLog("KaJpeg: arithmetic-coded file refused\n");
        return false;
    }
    uint64_t blocks = 0;
    for (int c = 0; c < cinfo.num_components; ++c)
        blocks += uint64_t(cinfo.comp_info[c].width_in_blocks) * cinfo.comp_info[c].height_in_blocks;
    const uint64_t needed = (blocks + 7) / 8;
    const bool enough = needed <= decoder->source.pub.bytes_in_buffer;
    if (!enough)
        KaLog("KaJpeg: %ux%u picture announced, the file is too short to hold it\n",
              unsigned(cinfo.image_width), unsigned(cinfo.image_height));
    return enough;
}

// The image format of the header's component count (None when refused), with
// the matching output colour space requested.
int chooseFormat(KaJpegDecoder* decoder)
{
    switch (decoder->cinfo.num_components) {
    case 1:
        decoder->cinfo.out_color_space = JCS_GRAYSCALE;
        return KaImage::Grey;
    case 3:
        decoder->cinfo.out_color_space = JCS_RGB;
        return KaImage::RGB;
    default:
        return KaImage::None;
    }
}

// A decoder over the data with its header read, and the picture's format and
// size; null (the decoder gone) when none could be made, the header is broken
// or the format refused. The log lines are the caller's.
KaJpegDecoder* decoderWithHeader(const uint8_t* data, uint32_t length,
                                 const char* outOfMemoryLog, const char* wrongFormatLog,
                                 int& format, uint32_t& width, uint32_t& height)
{
    KaJpegDecoder* decoder = newDecoder(data, length);
    if (!decoder) {
        KaLog("%s", outOfMemoryLog);
        return nullptr;
    }
    if (readHeaderGuarded(decoder) && dataCanFill(decoder)) {
        const int chosen = chooseFormat(decoder);
        if (chosen != KaImage::None) {
            format = chosen;
            width = decoder->cinfo.image_width;
            height = decoder->cinfo.image_height;
            return decoder;
        }
        KaLog("%s", wrongFormatLog);
    }
    deleteDecoder(decoder);
    return nullptr;
}

// Decodes every row into the target, bottom row first. False after a
// library error or when the output does not have the announced shape.
bool decodeGuarded(KaJpegDecoder* decoder, const Target& target)
{
    if (setjmp(decoder->error.jump))
        return false;

    jpeg_decompress_struct& cinfo = decoder->cinfo;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_width != target.width || cinfo.output_height != target.height
        || uint32_t(cinfo.output_components) != target.bytesPerPixel) {
        KaLog("KaJpeg: unexpected output %ux%u with %d components\n", cinfo.output_width,
              cinfo.output_height, cinfo.output_components);
        return false;
    }

    while (cinfo.output_scanline < cinfo.output_height) {
        // File row k lands in stored row height - 1 - k.
        JSAMPROW row = target.pixels + size_t(target.height - 1 - cinfo.output_scanline) * target.pitch;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
            KaLog("KaJpeg: no scanline delivered\n");
            return false;
        }
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

Target targetFor(KaImage& image, uint32_t width, uint32_t height)
{
    Target target;
    target.pixels = image.pixels();
    target.pitch = image.rowPitch();
    target.width = width;
    target.height = height;
    target.bytesPerPixel = KaImage::bitsPerPixel(image.format()) / 8;
    return target;
}

// What is left of the stream, read into one block (to free with std::free;
// null when nothing is left). A stream that tells its size is read in one
// go; one that does not grows the block as bytes come, up to what a stream
// of unknown size may hold. False, with nothing held, when memory runs out.
bool readRest(KaStream* stream, uint8_t** data, uint32_t* length)
{
    *data = nullptr;
    *length = 0;
    const uint32_t total = stream->size();
    const uint32_t at = stream->tell();
    uint32_t capacity = total ? (at < total ? total - at : 0) : 0;
    uint8_t* block = nullptr;
    uint32_t filled = 0;
    if (total) {
        if (capacity == 0)
            return true;
        block = static_cast<uint8_t*>(std::malloc(capacity));
        if (!block)
            return false;
        filled = stream->read(block, capacity);
    } else {
        for (;;) {
            if (filled == capacity) {
                if (capacity >= KaStream::maxUnknownBytes)
                    break;
                const uint32_t grown = capacity ? capacity * 2 : 64u * 1024u;
                uint8_t* larger = static_cast<uint8_t*>(std::realloc(block, grown));
                if (!larger) {
                    std::free(block);
                    return false;
                }
                block = larger;
                capacity = grown;
            }
            const uint32_t count = stream->read(block + filled, capacity - filled);
            if (count == 0 || count > capacity - filled)
                break;
            filled += count;
        }
    }
    if (filled == 0) {
        std::free(block);
        return true;
    }
    *data = block;
    *length = filled;
    return true;
}

} // namespace

// ---------------------------------------------------------------- KaJpegImplementation

KaJpegImplementation::KaJpegImplementation()
    : KaBorderedStillImageCodec("KaJpegImplementation", false, Reopen, "LoadFromFile"),
      m_decoder(nullptr),
      m_data(nullptr),
      m_dataLength(0),
      m_dataStart(0),
      m_width(0),
      m_height(0),
      m_format(KaImage::None)
{
}

KaJpegImplementation::~KaJpegImplementation()
{
    releaseDecoder();
}

void KaJpegImplementation::releaseDecoder()
{
    deleteDecoder(m_decoder);
    m_decoder = nullptr;
    std::free(m_data);
    m_data = nullptr;
    m_dataLength = 0;
}

void KaJpegImplementation::clearHeader()
{
    clearBorders();
    m_width = m_height = 0;
    m_format = KaImage::None;
}

bool KaJpegImplementation::readHeader()
{
    static const char* const outOfMemory = "[KaJpegImplementation::LoadFromFile] Out of memory\n";
    KaStream* stream = input();
    m_dataStart = stream->tell();
    if (!readRest(stream, &m_data, &m_dataLength)) {
        KaLog("%s", outOfMemory);
        return false;
    }
    m_decoder = decoderWithHeader(m_data, m_dataLength, outOfMemory,
                                  "KaJpegImplementation::LoadFromStream: wrong format\n", m_format,
                                  m_width, m_height);
    return m_decoder != nullptr;
}

bool KaJpegImplementation::update(uint32_t, KaImage& image)
{
    if (!openAndReadHeader())
        return false;
    if (!imageFits(image, m_format, m_width, m_height)) {
        endPass();
        return false;
    }

    const bool decoded = decodeGuarded(m_decoder, targetFor(image, m_width, m_height));
    image.setChanged(true);
    if (decoded) {
        // The stream stands right after the picture, as if read byte by byte.
        input()->seek(m_dataStart + bytesUsed(m_decoder));
        image.extendEdges(m_width, m_height);
        if (!path().isEmpty())
            image.setPath(path());
        copyBordersTo(image);
    }
    endPass();
    return decoded;
}

// ---------------------------------------------------------------- KaJpeg

bool KaJpeg::matchExtension(const KaPath& path)
{
    const KaString extension = KaIVideoCodec::lowerExtension(path);
    return extension == "jpg" || extension == "jpeg";
}

// ---------------------------------------------------------------- KaJpegZLibImplementation

KaJpegZLibImplementation::KaJpegZLibImplementation()
    : KaStillImageCodec("KaJpeg", true, ReadOnce, "LoadFromFile"),
      m_dataLength(0),
      m_data(nullptr),
      m_width(0),
      m_height(0),
      m_format(KaImage::None),
      m_decoder(nullptr)
{
}

KaJpegZLibImplementation::~KaJpegZLibImplementation()
{
    releaseDecoder();
}

void KaJpegZLibImplementation::releaseDecoder()
{
    deleteDecoder(m_decoder);
    m_decoder = nullptr;
    std::free(m_data);
    m_data = nullptr;
    m_dataLength = 0;
}

void KaJpegZLibImplementation::clearHeader()
{
    releaseDecoder();
    m_width = m_height = 0;
    m_format = KaImage::None;
}

bool KaJpegZLibImplementation::LoadFromStream(KaStream* stream)
{
    return KaStillImageCodec::load(stream);
}

bool KaJpegZLibImplementation::LoadFromFile(const KaPath& path)
{
    return KaStillImageCodec::loadFile(path);
}

bool KaJpegZLibImplementation::readHeader()
{
    if (!readZLibBlock("KaJpegZLibImplementation::LoadFromStream", &m_data, &m_dataLength))
        return false;
    m_decoder = decoderWithHeader(m_data, m_dataLength,
                                  "KaJpegZLibImplementation::LoadFromStream: out of memory\n",
                                  "KaJpeg::LoadFromStream: wrong format", m_format, m_width,
                                  m_height);
    if (!m_decoder) {
        releaseDecoder();
        return false;
    }
    return true;
}

bool KaJpegZLibImplementation::update(uint32_t, KaImage& image)
{
    if (!m_decoder) {
        KaLog("KaJpegZLibImplementation::update: nothing loaded\n");
        return false;
    }
    bool decoded = false;
    if (imageFits(image, m_format, m_width, m_height)) {
        decoded = decodeGuarded(m_decoder, targetFor(image, m_width, m_height));
        image.setChanged(true);
    }
    releaseDecoder();
    return decoded;
}
