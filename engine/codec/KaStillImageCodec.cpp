#include "KaStillImageCodec.h"

#include "KaLog.h"
#include "KaImage.h"

KaStillImageCodec::KaStillImageCodec(const char* className, bool atEnd)
    : m_className(className),
      m_stream(nullptr),
      m_input(nullptr),
      m_start(0),
      m_atEnd(atEnd)
{
}

KaStillImageCodec::~KaStillImageCodec()
{
    m_file.close();
}

bool KaStillImageCodec::load(KaStream* stream)
{
    reset();
    return startStream(stream) && readHeader();
}

bool KaStillImageCodec::loadFile(const KaPath& path)
{
    reset();
    return startFile(path) && readHeader();
}

bool KaStillImageCodec::openFile(KaFile& file, const KaPath& path, const char* className,
                                 const char* method)
{
    if (file.open(path, KaBaseFile::Read))
        return true;
    KaLog("[%s::%s] Le fichier : %s n'existe pas.\n", className, method, path.c_str());
    return false;
}

bool KaStillImageCodec::startFile(const KaPath& path)
{
    closeInput();
    m_stream = nullptr;
    if (!openFile(m_file, path, m_className, "loadFile"))
        return false;
    m_input = &m_file;
    m_start = 0;
    return true;
}

bool KaStillImageCodec::startStream(KaStream* stream)
{
    m_stream = stream;
    m_input = stream;
    if (!stream) {
        KaLog("[%s::load] No stream\n", m_className);
        return false;
    }
    m_start = stream->tell();
    return true;
}

void KaStillImageCodec::keepStream(KaStream* stream)
{
    m_stream = stream;
    m_start = stream ? stream->tell() : 0;
}

bool KaStillImageCodec::reopenInput(const KaPath& path, const char* method)
{
    if (!path.isEmpty()) {
        if (!openFile(m_file, path, m_className, method))
            return false;
        m_input = &m_file;
    } else if (m_stream) {
        m_stream->seek(m_start);
        m_input = m_stream;
    } else {
        KaLog("[%s::%s] No file or stream to read.\n", m_className, method);
        return false;
    }
    return true;
}

void KaStillImageCodec::closeInput()
{
    m_file.close();
    m_input = nullptr;
}

bool KaStillImageCodec::imageFits(KaImage& image, int format, uint32_t width,
                                  uint32_t height) const
{
    if (image.format() == format && image.bufferWidth() >= width && image.bufferHeight() >= height
        && image.pixels())
        return true;
    KaLog("[%s::update] The image is not made for a %ux%u picture of format %d\n", m_className,
          unsigned(width), unsigned(height), format);
    return false;
}
