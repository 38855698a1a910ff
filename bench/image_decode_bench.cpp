// Picture decoding speed: KaImage::load on PNG, JPEG, TGA and BMP files of a
// few sizes, next to libpng and libjpeg used directly on the same files, so
// that the engine's own cost shows. Both run in turns over several rounds;
// the table gives the medians. The pictures are made here, in a temporary
// folder that is removed at the end.
//
//   image_decode_bench [seconds per round, default 0.2] [rounds, default 7]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "KaBench.h"
#include "core/KaCore.h"
#include "codec/KaImage.h"

namespace {

typedef std::vector<uint8_t> Bytes;

struct Size
{
    uint32_t width;
    uint32_t height;
};

// All three widths are multiples of 4, so the BMP rows come out without padding, and both sides
// fit the 16-bit size fields of a TGA header. A size added here has to keep to that 16-bit limit.
const Size g_sizes[] = {{256, 256}, {1024, 768}, {2048, 2048}};

// A smooth picture with some grain, so that the compressed formats have
// work comparable to a photograph.
Bytes makePixels(const Size& s)
{
    // The cast comes first so that the whole product is computed in size_t and not in 32 bits.
    Bytes rgb(size_t(s.width) * s.height * 3);
    // A fixed seed gives the same pixels, and so the same work, on every run of the program.
    uint32_t seed = 12345;
    size_t i = 0;
    for (uint32_t y = 0; y < s.height; ++y)
        for (uint32_t x = 0; x < s.width; ++x) {
            // The multiplication wraps modulo 2^32, which is well defined for unsigned values. The
            // grain is taken from the top byte because the low bits of such a generator repeat
            // after short periods.
            seed = seed * 1664525u + 1013904223u;
            const uint32_t grain = (seed >> 24) & 15;
            // The sums stay within a byte. At x = 2047 of 2048 the gradient gives 2047 * 255 /
            // 2048 / 2 = 127, and the largest grain adds 15 * 4 = 60, which makes 187.
            rgb[i++] = uint8_t(x * 255 / s.width / 2 + grain * 4);
            rgb[i++] = uint8_t(y * 255 / s.height / 2 + grain * 3);
            // Blue changes in steps of 8 by 8 pixel blocks, which adds hard edges to the smooth
            // red and green gradients.
            rgb[i++] = uint8_t(((x / 8) ^ (y / 8)) & 0x7F);
        }
    return rgb;
}

bool writeBytes(const std::string& path, const Bytes& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The close is the left operand so that it happens even after a short write. Its result counts
    // too, because buffered bytes may reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

// Low byte first, whatever the machine's own byte order: 0x1234 is stored as 34 12.
void put16(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void put32(Bytes& b, uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// rgb holds the rows top row first.
bool writePng(const std::string& path, const Size& s, const Bytes& rgb)
{
    png_image image;
    // Clearing the structure also sets its opaque pointer to null, which libpng's simplified
    // interface requires before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = s.width;
    image.height = s.height;
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng that the rows are tightly packed, as makePixels lays them
    // out.
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

bool writeJpeg(const std::string& path, const Size& s, const Bytes& rgb)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // an error through it.
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = s.width;
    cinfo.image_height = s.height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set before them. The quality
    // follows because the defaults would overwrite it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // next_scanline is advanced by jpeg_write_scanlines itself, so the loop needs no counter of
    // its own.
    while (cinfo.next_scanline < s.height) {
        JSAMPROW row = const_cast<JSAMPROW>(&rgb[size_t(cinfo.next_scanline) * s.width * 3]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(f) == 0;
}

// Uncompressed true-colour TGA, stored bottom row first, blue first.
bool writeTga(const std::string& path, const Size& s, const Bytes& rgb)
{
    // Header bytes left at zero mean no identification text, no colour map and an origin at the
    // bottom left, which matches the row order written below.
    Bytes b(18, 0);
    b[2] = 2;
    // Sizes are stored low byte first: 1024 becomes 0, 4 and 768 becomes 0, 3.
    b[12] = uint8_t(s.width);
    b[13] = uint8_t(s.width >> 8);
    b[14] = uint8_t(s.height);
    b[15] = uint8_t(s.height >> 8);
    b[16] = 24;
    // The test comes before the decrement takes effect in the body, so y runs from height - 1 down
    // to 0. With an unsigned y, a test for y >= 0 would never end the loop.
    for (uint32_t y = s.height; y-- > 0;)
        for (uint32_t x = 0; x < s.width; ++x) {
            const uint8_t* p = &rgb[(size_t(y) * s.width + x) * 3];
            b.push_back(p[2]);
            b.push_back(p[1]);
            b.push_back(p[0]);
        }
    return writeBytes(path, b);
}

// 24-bit Windows bitmap, rows padded to 4 bytes, bottom row first.
bool writeBmp(const std::string& path, const Size& s, const Bytes& rgb)
{
    // Rounds the row length up to a multiple of 4: a width of 5 has 15 bytes of pixels, and (15 +
    // 3) & ~3 gives 16.
    const uint32_t stride = (s.width * 3 + 3) & ~3u;
    Bytes b;
    b.push_back('B');
    b.push_back('M');
    // The pixels start after 54 bytes of headers, 14 for the file and 40 for the picture. A 256 by
    // 256 picture has a stride of 768 and a file size of 54 + 196608 = 196662.
    put32(b, 54 + stride * s.height);
    put32(b, 0);
    put32(b, 54);
    put32(b, 40);
    put32(b, s.width);
    // A positive height declares the rows to be stored bottom first, as the loop below writes
    // them.
    put32(b, s.height);
    put16(b, 1);
    put16(b, 24);
    put32(b, 0);
    put32(b, stride * s.height);
    put32(b, 2835);
    put32(b, 2835);
    put32(b, 0);
    put32(b, 0);
    for (uint32_t y = s.height; y-- > 0;) {
        for (uint32_t x = 0; x < s.width; ++x) {
            const uint8_t* p = &rgb[(size_t(y) * s.width + x) * 3];
            b.push_back(p[2]);
            b.push_back(p[1]);
            b.push_back(p[0]);
        }
        b.resize(b.size() + (stride - s.width * 3), 0);
    }
    return writeBytes(path, b);
}

// libpng as a program would use it without the engine: rows straight into
// one buffer.
bool decodePngDirect(const std::string& path, Bytes& out)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point, so it has to be set before the first
    // call that reads the file. The branch releases what was opened so far and turns the error
    // into a false result.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    // As the engine reads: the chunks' CRCs guard the rows, zlib's own sum is skipped.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    // No conversion is requested, so the row size follows the file's own format, three bytes a
    // pixel for what writePng makes.
    out.resize(rowBytes * height);
    // Rows arrive top first and are stored bottom first. With a height of 768 and rows of 3072
    // bytes, row 0 goes to offset 767 * 3072 = 2356224.
    for (png_uint_32 y = 0; y < height; ++y)
        png_read_row(png, &out[rowBytes * (height - 1 - y)], nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return width != 0;
}

bool decodeJpegDirect(const std::string& path, Bytes& out)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    // The output size and component count are valid only once jpeg_start_decompress has run.
    const size_t rowBytes = size_t(cinfo.output_width) * cinfo.output_components;
    out.resize(rowBytes * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        // output_scanline counts the rows already delivered, so the first row lands at the end of
        // the buffer and the picture is stored bottom row first, as in decodePngDirect.
        JSAMPROW row = &out[rowBytes * (cinfo.output_height - 1 - cinfo.output_scanline)];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return true;
}

// Megapixels per second of 'decode' alone, median over the rounds;
// negative when it fails.
double measureAlone(const std::function<bool()>& decode, const Size& s, unsigned rounds,
                    double seconds)
{
    // An untimed warm-up run, like the one in kabench::compare, which also catches a failing
    // decoder before any round starts.
    if (!decode())
        return -1.0;
    std::vector<double> times;
    for (unsigned r = 0; r < rounds; ++r) {
        const double t = kabench::secondsPerRun(decode, seconds);
        // secondsPerRun answers -1 on failure. A zero is refused as well, since the median is
        // divided by below.
        if (t <= 0.0)
            return -1.0;
        times.push_back(t);
    }
    // A 1024 by 768 picture has 786432 pixels, so a median of 4 ms gives about 196.6 megapixels
    // per second.
    return double(s.width) * s.height / kabench::median(times) / 1e6;
}

void removeFolder(const std::string& dir)
{
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..")
                std::remove((dir + "/" + name).c_str());
        }
        closedir(d);
    }
    // rmdir succeeds only on an empty folder, so the entries have to be deleted first.
    rmdir(dir.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    // Text that is not a number reads as 0. Each measurement then still makes the two runs that
    // secondsPerRun asks for at least.
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0.2;
    const unsigned rounds = argc > 2 ? unsigned(std::atoi(argv[2])) : 7;
    // A writable array, because mkdtemp replaces the X characters in place with the name it chose.
    char folder[] = "/tmp/ka-image-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = folder;

    struct Format
    {
        const char* name;
        bool (*write)(const std::string&, const Size&, const Bytes&);
        // Null where there is no library to compare with. The engine is then measured alone and
        // the library columns show a dash.
        bool (*direct)(const std::string&, Bytes&);
    };
    const Format formats[] = {
        {"png", &writePng, &decodePngDirect},
        {"jpg", &writeJpeg, &decodeJpegDirect},
        {"tga", &writeTga, nullptr},
        {"bmp", &writeBmp, nullptr},
    };

    // The engine core logs its first steps; keep them out of the table.
    std::fflush(stdout);
    // Keeps a second descriptor for the real output, so that it can be put back after descriptor 1
    // has been pointed at /dev/null.
    const int saved = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (saved >= 0 && null >= 0)
        dup2(null, STDOUT_FILENO);
    KaCore::instance();
    // Log text may still sit in the stdio buffer. It has to be flushed while descriptor 1 leads to
    // /dev/null, or it would appear in the table later.
    std::fflush(stdout);
    if (saved >= 0 && null >= 0)
        dup2(saved, STDOUT_FILENO);
    if (saved >= 0)
        close(saved);
    if (null >= 0)
        close(null);

    std::printf("%-6s %-10s %10s %14s %14s %14s\n", "format", "size", "file KB", "engine MP/s",
                "library MP/s", "time ratio");
    // A picture that fails sets this to 1 and the loop goes on, so the other rows are still
    // measured and the folder is still removed at the end.
    int status = 0;
    for (const Size& s : g_sizes) {
        const Bytes pixels = makePixels(s);
        for (const Format& f : formats) {
            const std::string path = dir + "/pic_" + std::to_string(s.width) + "x"
                                     + std::to_string(s.height) + "." + f.name;
            if (!f.write(path, s, pixels)) {
                std::fprintf(stderr, "could not write %s\n", path.c_str());
                status = 1;
                continue;
            }
            FILE* file = std::fopen(path.c_str(), "rb");
            long bytes = 0;
            if (file) {
                std::fseek(file, 0, SEEK_END);
                bytes = std::ftell(file);
                std::fclose(file);
            }

            // Each run builds a new KaImage, so its construction and destruction are part of the
            // measured time. The width check makes a load that reports success with the wrong
            // picture size count as a failure.
            const std::function<bool()> engine = [&] {
                KaImage image;
                return image.load(KaPath(path.c_str())) && image.width() == s.width;
            };
            char sizeText[32];
            std::snprintf(sizeText, sizeof sizeText, "%ux%u", s.width, s.height);
            // Turns the runs per second of a comparison into megapixels per second: 100 runs of a
            // 1024 by 768 picture are 78.6.
            const double megapixels = double(s.width) * s.height / 1e6;
            if (f.direct) {
                // A fresh (zeroed) block per picture, as the engine's image gets.
                const kabench::Comparison c = kabench::compare(
                    engine, [&] {
                        Bytes out;
                        return f.direct(path, out);
                    },
                    rounds, seconds);
                if (!c.ok) {
                    std::printf("%-6s %-10s  decoding failed\n", f.name, sizeText);
                    status = 1;
                    continue;
                }
                // The ratio is the median of the ratios of the single rounds, so it may differ a
                // little from the quotient of the two speeds beside it.
                std::printf("%-6s %-10s %10ld %14.1f %14.1f %14.2f\n", f.name, sizeText,
                            bytes / 1024, c.ours * megapixels, c.reference * megapixels, c.ratio);
            } else {
                const double alone = measureAlone(engine, s, rounds, seconds);
                if (alone < 0.0) {
                    std::printf("%-6s %-10s  decoding failed\n", f.name, sizeText);
                    status = 1;
                    continue;
                }
                std::printf("%-6s %-10s %10ld %14.1f %14s %14s\n", f.name, sizeText,
                            bytes / 1024, alone, "-", "-");
            }
            // Shows each row as soon as it is measured, even when the output goes to a pipe or a
            // file.
            std::fflush(stdout);
        }
    }
    std::printf("time ratio = median over %u interleaved rounds of the engine's time per picture "
                "divided by the library's (1.00 = same speed)\n",
                rounds);
    kabench::printLoad();
    removeFolder(dir);
    return status;
}
