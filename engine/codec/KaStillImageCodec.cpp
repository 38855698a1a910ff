/*
 * Keeps track of where a picture comes from and runs the passes over it, while subclasses supply
 * the header reading and decoding. A load ends the previous pass, forgets the old header and
 * records the new source. A read-once codec then reads its header directly; a reopening one goes
 * through openAndReadHeader, which its updates call again after endPass has closed the last pass.
 * Helpers for zlib-wrapped blocks and for checking the target image complete it.
 */
#include "KaStillImageCodec.h"

#include "KaImage.h"
#include "foundation/KaLog.h"
#include "core/KaZLibStream.h"

// Both names are kept as bare pointers, so they must outlive the codec, as string literals do.
KaStillImageCodec::KaStillImageCodec(const char* className, bool atEnd, InputMode mode,
                                     const char* fileMethod)
    : m_className(className),
      m_fileMethod(fileMethod),
      m_mode(mode),
      m_stream(nullptr),
      m_input(nullptr),
      m_start(0),
      m_headerRead(false),
      m_atEnd(atEnd)
{
}

KaStillImageCodec::~KaStillImageCodec()
{
    // releaseDecoder is not called here, since a subclass's override is out of reach by now; a
    // subclass holding decoder state must release it in its own destructor.
    m_file.close();
}

bool KaStillImageCodec::load(KaStream* stream)
{
    // This also resets m_headerRead; otherwise openAndReadHeader would answer true for the
    // previous picture.
    endPass();
    clearHeader();
    // The stream replaces any file named before: later passes read it.
    m_path.clear();
    // The stream stays the caller's. A reopening codec seeks it again in later passes, so it must
    // live as long as they may run.
    m_stream = stream;
    if (!stream) {
        KaLog("[%s::load] No stream\n", m_className);
        return false;
    }
    m_start = stream->tell();
    if (m_mode == Reopen)
        return openAndReadHeader();
    m_input = stream;
    return readHeader();
}

bool KaStillImageCodec::loadFile(const KaPath& path)
{
    endPass();
    clearHeader();
    m_path = path;
    m_stream = nullptr;
    m_start = 0;
    if (m_mode == Reopen)
        return openAndReadHeader();
    if (!openFile(m_file, path, m_className, m_fileMethod))
        return false;
    m_input = &m_file;
    return readHeader();
}

bool KaStillImageCodec::openFile(KaFile& file, const KaPath& path, const char* className,
                                 const char* method)
{
    if (file.open(path, KaBaseFile::Read))
        return true;
    KaLog("[%s::%s] Le fichier : %s n'existe pas.\n", className, method, path.c_str());
    return false;
}

bool KaStillImageCodec::openAndReadHeader()
{
    if (m_headerRead)
        return true;
    endPass();
    clearHeader();
    if (!reopenInput())
        return false;
    // Ending the pass closes the file and leaves m_headerRead false, so the next call starts
    // afresh.
    if (!readHeader()) {
        endPass();
        return false;
    }
    m_headerRead = true;
    return true;
}

void KaStillImageCodec::endPass()
{
    releaseDecoder();
    closeInput();
    m_headerRead = false;
}

bool KaStillImageCodec::reopenInput()
{
    // At most one source is set, because load clears the path and loadFile the stream. An empty
    // path given to loadFile ends in the last branch.
    if (!m_path.isEmpty()) {
        if (!openFile(m_file, m_path, m_className, m_fileMethod))
            return false;
        m_input = &m_file;
    } else if (m_stream) {
        m_stream->seek(m_start);
        m_input = m_stream;
    } else {
        KaLog("[%s::%s] No file or stream to read.\n", m_className, m_fileMethod);
        return false;
    }
    return true;
}

void KaStillImageCodec::closeInput()
{
    // m_stream, m_start and m_headerRead are untouched: the caller's stream can be sought again
    // later, and a pass whose data is in memory goes on.
    m_file.close();
    m_input = nullptr;
}

bool KaStillImageCodec::readZLibBlock(const char* logTag, uint8_t** data, uint32_t* length)
{
    *data = nullptr;
    *length = 0;
    KaStream* stream = input();
    uint32_t compressedSize = 0;
    uint32_t declaredSize = 0;
    if (!stream || stream->readUInt32(compressedSize) != 4 || stream->readUInt32(declaredSize) != 4) {
        KaLog("%s: read error\n", logTag);
        return false;
    }
    const KaZLibStream::InflateResult inflated =
        KaZLibStream::inflateBlock(stream, compressedSize, declaredSize, data, length);
    // All that is needed is in memory now (or nothing is).
    closeInput();
    if (inflated == KaZLibStream::Inflated)
        return true;
    KaLog(inflated == KaZLibStream::ReadError ? "%s: read error\n" : "%s: uncompress error\n", logTag);
    return false;
}

bool KaStillImageCodec::imageFits(KaImage& image, int format, uint32_t width,
                                  uint32_t height) const
{
    // A larger buffer is accepted: a 64x64 picture fits 128x64, but not 64x32.
    if (format != KaImage::None && image.format() == format && image.pixels()
        && image.bufferWidth() >= width && image.bufferHeight() >= height && width != 0
        && height != 0)
        return true;
    KaLog("[%s::update] The image does not fit the picture (%ux%u, format %d)\n", m_className,
          unsigned(width), unsigned(height), format);
    return false;
}

void KaBorderedStillImageCodec::copyBordersTo(KaImage& image) const
{
    image.leftBorder = m_leftBorder;
    image.rightBorder = m_rightBorder;
    image.bottomBorder = m_bottomBorder;
    image.topBorder = m_topBorder;
}
