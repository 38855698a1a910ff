// Styled text through the text layout, as it comes from localisation and
// GUI files: the markup parsed, its tags applied at their places in the
// text (fonts and sizes, colours, breaks, alignment), the text wrapped to a
// box and its meshes built and drawn. The first byte picks the wrap mode
// and the box width; the rest is the markup. Fonts are shared resources,
// so the font of the seeds is opened once and its atlases kept.
#include <string>

#include "KaFuzz.h"
#include "KaFuzzGl.h"
#include "ui/KaTextLayout.h"

KA_FUZZ_TARGET(data, size)
{
    if (size < 1)
        return 0;
    kafuzz::openGl();
    KaTextLayout layout;
    layout.setWrapMode((data[0] & 1) ? KaTextBase2::SingleLine : KaTextBase2::MultiLine);
    layout.setSize(KaVector3f32(float(8 + (data[0] >> 1) * 4), 10.0f, 0.0f));
    layout.setText(KaString(reinterpret_cast<const char*>(data + 1), unsigned(size - 1)));
    // A size request lays the text out; the second one reads the result.
    layout.size();
    layout.size();
    layout.textSize();
    layout.draw();
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
#ifdef KA_FUZZ_FONT
    const std::string font = std::string("<font file=\"") + KA_FUZZ_FONT + "\"";
#else
    const std::string font = "<font file=\"missing.ttf\"";
#endif
    // Wrap byte: multi-line in a 200-pixel box, single line, a 12-pixel box.
    const std::string wide(1, char(96 << 1)), single(1, char(1)), narrow(1, char(1 << 1));
    seeds.add("plain.txt", wide + font + " size=\"20\"/>Hello world, wrapped in its box");
    seeds.add("tags.txt", wide + font + " size=\"16\"/><section style=\"justify\"/>One two three "
                              "<color r=\"255\" g=\"0\" b=\"0\" a=\"128\"/>red words<br/>after a break "
                              "<font size=\"30\"/>larger <section style=\"center\"/>centred \xe9\xbc\xbd");
    seeds.add("single.txt", single + font + " size=\"12\"/><section style=\"right\"/>one long line of words");
    seeds.add("narrow.txt", narrow + font + " size=\"40\"/>Wordslongerthantheirbox and $(missing) keys");
    seeds.add("sizes.txt", wide + font + " size=\"300\"/>W<br/><br/>" + font + " size=\"1\"/>small<color/>");
    seeds.add("broken.txt", wide + "<font file=\"\"/>text <color r=\"x\"/><unknown>not closed");
}
