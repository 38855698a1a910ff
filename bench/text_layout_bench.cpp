// Text layout cost: a styled document of 20,000 bytes (fonts, colours,
// breaks, justified paragraphs of Latin-1 words) set as markup on a text
// layout 600 pixels wide, laid out and built into meshes, as a frame does
// after its text changes (the layout's size request builds twice: once for
// the new text, once more when its height follows). Next to it, in turns,
// the reference: the same bytes wrapped greedily and written into a plain
// quad array straight from FreeType's metrics and kerning, cached per byte
// and per pair. Medians of the rounds are printed; the layout must fit in
// one 60 Hz frame (16.7 ms) on one core.
//
//   text_layout_bench [rounds, default 21] [font, default DejaVu Sans]
//
// Needs an OpenGL context for the glyph atlases: SDL's offscreen driver
// (Mesa) unless SDL_VIDEODRIVER says otherwise. The main thread is kept on
// one core.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "KaBench.h"
#include "KaBenchGl.h"
#include "core/KaCore.h"
#include "render/KaGLContext.h"
#include "platform/KaPlatformGL.h"
#include "render/KaRenderer.h"
#include "core/KaResource.h"
#include "ui/KaTextLayout.h"

using kabench::withoutOutput;

namespace {

const int kWidth = 600;
const unsigned int kDocumentBytes = 20000;
const int kFontSize = 18;

double threadSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Words of French and English text with their accents (Latin-1 bytes).
const char* const kWords[] = {
    "le", "joueur", "ouvre", "la", "porte", "du", "ch\xE2teau", "et", "trouve", "une", "cl\xE9",
    "sous", "l'escalier", "qui", "m\xE8ne", "\xE0", "biblioth\xE8que", "where", "the", "old",
    "keeper", "left", "his", "notes", "about", "tower", "\xBD" "uvre", "na\xEFve", "fa\xE7" "ade",
    "AVATAR", "Tower", "Yes,", "quickly!", "(maybe)", "\"quoted\"", "12,345", "\xAB" "guillemets" "\xBB",
};

// The markup and the number of text bytes it holds (tags and references
// are not text).
std::string makeDocument(const std::string& fontPath, unsigned int* textBytes)
{
    uint32_t seed = 2024;
    auto next = [&seed](uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    std::string markup = "<font file=\"" + fontPath + "\" size=\"" + std::to_string(kFontSize) + "\"/>";
    markup += "<section style=\"justify\"/>";
    unsigned int bytes = 0;
    unsigned int wordsInParagraph = 0;
    while (bytes < kDocumentBytes) {
        if (next(7) == 0) {
            markup += "<color r=\"" + std::to_string(next(256)) + "\" g=\"" + std::to_string(next(256))
                      + "\" b=\"" + std::to_string(next(256)) + "\"/>";
        }
        const char* word = kWords[next(sizeof kWords / sizeof kWords[0])];
        std::string escaped;
        for (const char* c = word; *c; ++c) {
            if (*c == '"')
                escaped += "&quot;";
            else
                escaped += *c;
        }
        // A space that survives the blank condensing around tags.
        if (bytes != 0 && wordsInParagraph != 0) {
            markup += "&#32;";
            ++bytes;
        }
        markup += escaped;
        bytes += unsigned(std::string(word).size());
        if (++wordsInParagraph > 40 + next(60)) {
            markup += next(2) ? "<br/>" : "<br/><br/>";
            wordsInParagraph = 0;
        }
    }
    *textBytes = bytes;
    return markup;
}

// The bare reference: FreeType's metrics and kerning for every byte and
// pair (cached), greedy wrapping at blanks, one quad of 4 corners per byte.
class BareLayout
{
public:
    explicit BareLayout(const char* fontPath)
    {
        if (FT_Init_FreeType(&m_library) != 0 || FT_New_Face(m_library, fontPath, 0, &m_face) != 0)
            return;
        FT_Set_Pixel_Sizes(m_face, kFontSize, kFontSize);
        for (int b = 0; b < 256; ++b) {
            m_index[b] = FT_Get_Char_Index(m_face, b == 0xBC ? 0x152 : b == 0xBD ? 0x153 : b);
            if (m_index[b] && FT_Load_Glyph(m_face, m_index[b], FT_LOAD_DEFAULT) == 0) {
                m_advance[b] = float(m_face->glyph->advance.x >> 6);
                m_left[b] = float(m_face->glyph->metrics.horiBearingX >> 6);
                m_width[b] = float(m_face->glyph->metrics.width >> 6);
            }
        }
        m_lineHeight = float(m_face->size->metrics.height >> 6);
        m_kerning.assign(256 * 256, std::nanf(""));
    }
    ~BareLayout()
    {
        if (m_face)
            FT_Done_Face(m_face);
        if (m_library)
            FT_Done_FreeType(m_library);
    }
    bool isReady() const { return m_face != nullptr; }

    // Lays the bytes out at the width; the number of lines.
    int layout(const std::string& text, float width)
    {
        m_quads.resize(text.size() * 8);
        m_kerning.assign(256 * 256, std::nanf(""));
        const unsigned char* t = reinterpret_cast<const unsigned char*>(text.data());
        const size_t n = text.size();
        int lines = 0;
        size_t start = 0;
        while (start < n) {
            float x = 0.0f;
            size_t wrap = n;
            size_t p = start;
            for (; p < n; ++p) {
                const float k = p > start ? kern(t[p - 1], t[p]) : 0.0f;
                if (p > start && x + k + m_left[t[p]] + m_width[t[p]] > width && wrap != n)
                    break;
                if (t[p] == ' ')
                    wrap = p;
                x += k + m_advance[t[p]];
            }
            const size_t end = p < n ? wrap : n;
            float pen = 0.0f;
            const float y = float(lines) * m_lineHeight;
            for (size_t q = start; q < end; ++q) {
                pen += q > start ? kern(t[q - 1], t[q]) : 0.0f;
                float* quad = &m_quads[q * 8];
                const float x0 = std::floor(pen + m_left[t[q]]);
                const float x1 = std::floor(pen + m_left[t[q]] + m_width[t[q]]);
                quad[0] = x0, quad[1] = y, quad[2] = x1, quad[3] = y;
                quad[4] = x1, quad[5] = y + m_lineHeight, quad[6] = x0, quad[7] = y + m_lineHeight;
                pen += m_advance[t[q]];
            }
            start = end;
            while (start < n && t[start] == ' ')
                ++start;
            ++lines;
        }
        return lines;
    }

private:
    float kern(unsigned char a, unsigned char b)
    {
        float& k = m_kerning[size_t(a) * 256 + b];
        if (std::isnan(k)) {
            FT_Vector v;
            v.x = 0;
            FT_Get_Kerning(m_face, m_index[a], m_index[b], FT_KERNING_DEFAULT, &v);
            k = float(v.x >> 6);
        }
        return k;
    }

    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
    FT_UInt m_index[256] = {};
    float m_advance[256] = {};
    float m_left[256] = {};
    float m_width[256] = {};
    float m_lineHeight = 0.0f;
    std::vector<float> m_kerning;
    std::vector<float> m_quads;
};

} // namespace

int main(int argc, char** argv)
{
    int rounds = argc > 1 ? std::atoi(argv[1]) : 21;
    if (rounds < 1)
        rounds = 1;
    const char* fontPath = argc > 2 ? argv[2] : KA_BENCH_FONT;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);

    // One core: the layout runs on the main thread alone.
    cpu_set_t cores;
    CPU_ZERO(&cores);
    const int core = sched_getcpu();
    CPU_SET(core < 0 ? 0 : core, &cores);
    sched_setaffinity(0, sizeof cores, &cores);

    KaPlatformWindow* window = kabench::openGlWindow("text_layout_bench", 64, 64);
    if (!window)
        return 1;
    withoutOutput([] { KaCore::instance()->setLanguage("fr"); });

    unsigned int textBytes = 0;
    const std::string markup = makeDocument(fontPath, &textBytes);
    const KaString document(markup.data(), unsigned(markup.size()));
    BareLayout bare(fontPath);
    if (!bare.isReady()) {
        std::fprintf(stderr, "cannot open %s\n", fontPath);
        return 1;
    }

    int status = 0;
    {
        KaTextLayout layout;
        layout.setSize(KaVector3f32(float(kWidth), 10.0f, 0.0f));
        // Ours: markup to meshes, as the frame after a new text does it.
        auto ours = [&]() {
            const double start = threadSeconds();
            layout.setText(document);
            layout.size();
            layout.size();
            return threadSeconds() - start;
        };
        std::string plain;
        auto reference = [&]() {
            const double start = threadSeconds();
            bare.layout(plain, float(kWidth));
            return threadSeconds() - start;
        };

        // Warm up: fonts loaded, atlases filled, code paged in.
        withoutOutput([&] { ours(); });
        plain.assign(layout.text().c_str(), layout.text().length());
        if (layout.text().length() != textBytes || layout.textSize().y <= 0) {
            std::fprintf(stderr, "the document did not lay out (%u bytes)\n", layout.text().length());
            status = 1;
        }
        reference();

        std::vector<double> oursTimes, referenceTimes, ratios, buildTimes;
        for (int r = 0; r < rounds && status == 0; ++r) {
            double a, b;
            if (r % 2 == 0) {
                a = ours();
                b = reference();
            } else {
                b = reference();
                a = ours();
            }
            oursTimes.push_back(a);
            referenceTimes.push_back(b);
            ratios.push_back(a / b);
            // One build alone, for scale.
            const double start = threadSeconds();
            layout.textBase().build();
            buildTimes.push_back(threadSeconds() - start);
        }
        if (status == 0) {
            const KaVector2s32 size = layout.textSize();
            const double ms = median(oursTimes) * 1e3;
            std::printf("renderer: %s; one core (cpu %d)\n", KaRenderer::instance()->glRenderer().c_str(), core);
            std::printf("document: %u bytes of text, %zu bytes of markup, %d x %d pixels, %u glyph meshes\n",
                        textBytes, markup.size(), size.x, size.y, layout.textBase().glyphMeshCount());
            std::printf("medians of %d interleaved rounds, thread cpu time:\n", rounds);
            kabench::printLoad();
            std::printf("  markup to meshes (parse, two builds) %8.3f ms\n", ms);
            std::printf("  one build                            %8.3f ms\n", median(buildTimes) * 1e3);
            std::printf("  bare FreeType layout (reference)     %8.3f ms\n", median(referenceTimes) * 1e3);
            std::printf("  ratio (median of rounds)             %8.2f\n", median(ratios));
            std::printf("  within one 60 Hz frame (16.7 ms):    %s\n", ms < 1000.0 / 60.0 ? "yes" : "NO");
            if (ms >= 1000.0 / 60.0)
                status = 2;
        }
    }

    withoutOutput([] {
        KaResourceManager::deleteInstance();
        KaRenderer::deleteInstance();
        KaCore::deleteInstance();
    });
    KaOpenGLContext::destroy();
    kaPlatformDestroyWindow(window);
    return status;
}
