#include "KaPng.h"

#include <csetjmp>
#include <cstdint>
#include <cstdlib>

#include <png.h>

#include "foundation/KaLog.h"
#include "core/KaZLibStream.h"

namespace {

// Largest chunk libpng may hold in memory at once (libpng's own safe limit),
// and largest block it may ask for: far above a row of the widest picture
// the engine takes, far below what a broken chunk length can claim.
const png_alloc_size_t g_maxChunkBytes = 8000000;
const png_alloc_size_t g_maxBlockBytes = 16u * 1024u * 1024u;

} // namespace

// libpng reports errors by calling back and never returning: the error
// callback jumps to the recovery point set by the function that is running.
// Between a setjmp and the library calls below, only plain data lives on the
// stack, so the jump skips no destructor.
struct KaPngImplementation::Callbacks
{
    static void read(png_structp png, png_bytep data, size_t length)
    {
        KaStream* stream = static_cast<KaStream*>(png_get_io_ptr(png));
        // A short read would leave stale bytes in libpng's buffer: it is an error.
        if (!stream || length > UINT32_MAX
            || stream->read(data, static_cast<uint32_t>(length)) != length)
            png_error(png, "Read Error: unexpected end of data");
    }

    static void error(png_structp png, png_const_charp message)
    {
        const KaPngImplementation* self =
            static_cast<const KaPngImplementation*>(png_get_error_ptr(png));
        KaLog("png error: %s (%s)\n", message, self ? self->path().c_str() : "");
        png_longjmp(png, 1);
    }

    // libpng reserves a chunk's length before reading it, and only warns
    // when the length is beyond its limit: a refused block makes it skip
    // the chunk (or fail) instead.
    static png_voidp allocate(png_structp, png_alloc_size_t size)
    {
        return size <= g_maxBlockBytes ? std::malloc(size) : nullptr;
    }

    static void release(png_structp, png_voidp block) { std::free(block); }

    static void warning(png_structp png, png_const_charp message)
    {
        const KaPngImplementation* self =
            static_cast<const KaPngImplementation*>(png_get_error_ptr(png));
        KaLog("png warning: %s (%s)\n", message, self ? self->path().c_str() : "");
    }
};

KaPngImplementation::KaPngImplementation()
    : KaStillImageCodec("KaPngImplementation", false, Reopen, "openAndReadHeader"),
      m_png(nullptr),
      m_info(nullptr),
      m_width(0),
      m_height(0),
      m_bitDepth(0),
      m_colorType(-1),
      m_interlace(0),
      m_compression(0),
      m_filter(0)
{
}

KaPngImplementation::~KaPngImplementation()
{
    releaseDecoder();
}

void KaPngImplementation::releaseDecoder()
{
    if (m_png) {
        png_structp png = m_png;
        png_infop info = m_info;
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
    m_png = nullptr;
    m_info = nullptr;
}

void KaPngImplementation::clearHeader()
{
    m_width = 0;
    m_height = 0;
    m_bitDepth = 0;
    m_colorType = -1;
    m_interlace = 0;
    m_compression = 0;
    m_filter = 0;
}

int KaPngImplementation::format()
{
    if (m_interlace != PNG_INTERLACE_NONE)
        return KaImage::None;
    if (m_bitDepth == 8 && m_colorType == PNG_COLOR_TYPE_RGB)
        return KaImage::RGB;
    if (m_bitDepth == 8 && m_colorType == PNG_COLOR_TYPE_RGB_ALPHA)
        return KaImage::RGBA;
    return KaImage::None;
}

bool KaPngImplementation::readHeader()
{
    return readHeaderGuarded();
}

bool KaPngImplementation::readHeaderGuarded()
{
    m_png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, this, &Callbacks::error,
                                     &Callbacks::warning, nullptr, &Callbacks::allocate,
                                     &Callbacks::release);
    if (!m_png) {
        KaLog("[KaPngImplementation::openAndReadHeader] png_create_read_struct failed (%s)\n",
              path().c_str());
        return false;
    }
    if (setjmp(png_jmpbuf(m_png)))
        return false;

    // Damaged ancillary chunks fail the file like damaged critical ones.
    png_set_crc_action(m_png, PNG_CRC_DEFAULT, PNG_CRC_ERROR_QUIT);
    // Those CRCs cover every byte of the rows' stream: zlib's own sum over
    // the inflated rows would only add a fifth of the decode's time.
    png_set_option(m_png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    // A chunk length is read before its bytes: without a cap, a few broken
    // bytes make libpng allocate and clear hundreds of megabytes.
    png_set_chunk_malloc_max(m_png, g_maxChunkBytes);
    png_set_user_limits(m_png, KaImage::maxSide, KaImage::maxSide);
    m_info = png_create_info_struct(m_png);
    if (!m_info)
        return false;
    png_set_read_fn(m_png, input(), &Callbacks::read);
    png_read_info(m_png, m_info);

    png_uint_32 w = 0;
    png_uint_32 h = 0;
    int depth = 0;
    int colorType = 0;
    int interlace = 0;
    int compression = 0;
    int filter = 0;
    png_get_IHDR(m_png, m_info, &w, &h, &depth, &colorType, &interlace, &compression, &filter);
    m_width = w;
    m_height = h;
    m_bitDepth = depth;
    m_colorType = colorType;
    m_interlace = interlace;
    m_compression = compression;
    m_filter = filter;

    // The rows (a filter byte and the pixels each) are deflated, which
    // shrinks data at most 1032 times: a header announcing more rows than
    // the rest of the file can hold is refused before anyone allocates them.
    const uint64_t rowBytes = (uint64_t(w) * png_get_channels(m_png, m_info) * depth + 7) / 8;
    const uint64_t needed = uint64_t(h) * (rowBytes + 1) / KaZLibStream::maxRatio;
    if (!input()->canRead(needed)) {
        KaLog("png error: %ux%u picture announced, the file is too short to hold it (%s)\n",
              unsigned(w), unsigned(h), path().c_str());
        return false;
    }
    return true;
}

bool KaPngImplementation::update(uint32_t, KaImage& image)
{
    if (!openAndReadHeader())
        return false;

    const int kind = format();
    if (kind == KaImage::None) {
        // libpng would deliver up to 8 bytes per pixel into a block sized for
        // one: this kind is not decoded at all.
        KaLog("[KaPngImplementation::update] Unsupported PNG (colour type %d, bit depth %d, "
              "interlace %d): %s\n",
              m_colorType, m_bitDepth, m_interlace, path().c_str());
        endPass();
        return false;
    }
    if (!imageFits(image, kind, m_width, m_height)) {
        endPass();
        return false;
    }

    const bool decoded = decodeGuarded(image.pixels(), image.rowPitch());
    if (decoded)
        image.extendEdges(m_width, m_height);
    image.setChanged(true);
    if (decoded && !path().isEmpty())
        image.setPath(path());
    endPass();
    return decoded;
}

bool KaPngImplementation::decodeGuarded(uint8_t* pixels, uint32_t pitch)
{
    if (setjmp(png_jmpbuf(m_png)))
        return false;

    png_start_read_image(m_png);
    // PNG rows run top to bottom; the image stores the bottom row first.
    for (uint32_t i = 0; i < m_height; ++i)
        png_read_row(m_png, pixels + size_t(m_height - 1 - i) * pitch, nullptr);
    png_read_end(m_png, nullptr);
    return true;
}

// ---------------------------------------------------------------- KaPng

bool KaPng::matchExtension(const KaPath& path)
{
    return KaIVideoCodec::lowerExtension(path) == "png";
}
