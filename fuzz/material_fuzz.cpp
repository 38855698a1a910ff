// Material records of model files through KaMaterial::read, one after the
// other as a model holds them. The first byte of the input switches the
// stream's text mode; the rest is the records. Textures are looked for in a
// folder holding "tex.png"; without a GL context none is uploaded.
#include <cstdlib>

#include "KaFuzz.h"
#include "render/KaMaterial.h"
#include "KaTestFiles.h"

namespace {

const std::string& textureFolder()
{
    static const std::string folder = [] {
        const std::string f = kafuzz::freshFolder("textures");
        const katest::Bytes png =
            katest::patternPng(katest::PngLayout{2, 2, PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, false});
        kafuzz::writeFile(f + "/tex.png", png.data(), png.size());
        return f;
    }();
    return folder;
}

katest::Bytes withMode(bool text, const katest::Bytes& records)
{
    katest::Bytes b(1, text ? 1 : 0);
    b.insert(b.end(), records.begin(), records.end());
    return b;
}

} // namespace

KA_FUZZ_TARGET(data, size)
{
    if (size == 0)
        return 0;
    KaStream stream;
    kafuzz::fill(stream, data + 1, size - 1);
    stream.setTextMode(data[0] & 1);
    const KaPath folder(textureFolder().c_str());
    for (int record = 0; record < 16; ++record) {
        const uint32_t before = stream.tell();
        KaMaterial material;
        if (!material.read(stream, folder))
            break;
        // A record read is inside the bytes and not empty.
        if (stream.tell() <= before || stream.tell() > size - 1)
            std::abort();
    }
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    seeds.add("textured.bin", withMode(false, katest::materialRecord("tex.png", 2, 12.5f)));
    seeds.add("plain.bin", withMode(false, katest::materialRecord("", 0, 1.0f)));
    katest::Bytes several = katest::materialRecord("abc", 3, 2.0f);
    for (const char* name : {"a", "tex.png", "abcde"}) {
        const katest::Bytes more = katest::materialRecord(name, 1, 0.5f);
        several.insert(several.end(), more.begin(), more.end());
    }
    seeds.add("several.bin", withMode(false, several));
    // Text mode: the name length, the mode and the shininess as decimal text;
    // the name and colours as bytes.
    std::string text = "7tex.png2";
    for (char c = 1; c <= 16; ++c)
        text.push_back(c);
    text += "12.5";
    seeds.add("textured.txt", withMode(true, katest::Bytes(text.begin(), text.end())));
}
