// XML GUI files through KaXMLGUI::Load: every element kind made, named and
// modified, then the whole GUI cleared and its widgets deleted. A GUI that
// does not load is empty. The files are read from a folder that also holds
// the pictures, sounds and video the tests' GUIs name; musics and videos are
// looked for in the working folder, so each input runs with that folder as
// the working folder (give the fuzzer an absolute -artifact_prefix, as
// tools/run-fuzzers.sh does). Sounds play on OpenAL Soft's null output,
// nothing is drawn.
#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "../tests/engine/codec/KaTheoraEncoder.h"
#include "../tests/engine/media/KaSoundFixtures.h"
#include "KaFuzz.h"
#include "foundation/KaObject.h"
#include "KaTestFiles.h"
#include "xmlgui/KaXMLGUI.h"

namespace {

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Once: the media beside the scratch file, sounds sent nowhere. The folder.
const std::string& mediaFolder()
{
    static const std::string folder = [] {
        setenv("ALSOFT_DRIVERS", "null", 0);
        const std::string file = kafuzz::scratchFile(nullptr, 0, "xml");
        const std::string f = file.substr(0, file.rfind('/'));
        const katest::Bytes png =
            katest::patternPng(katest::PngLayout{4, 4, PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, true});
        for (const char* name : {"dot.png", "exit.png", "logo.png", "picture.png", "up.png", "down.png",
                                 "disabled.png", "on.png", "off.png", "don.png", "doff.png", "play.png",
                                 "playDown.png", "stop.png"})
            writeBytes(f + "/" + name, png);
        katest::TheoraVideo clip;
        clip.width = 32;
        clip.height = 16;
        clip.frames = 3;
        writeBytes(f + "/clip.ogv", katest::encodeTheora(clip));
        writeBytes(f + "/short.wav", katest::sound::makeWav(1, 16, 22050, 441).bytes());
        writeBytes(f + "/track.wav", katest::sound::makeWav(2, 16, 22050, 2205).bytes());
        return f;
    }();
    return folder;
}

// The media folder as the working folder while it lives; the one before
// back after, so that the fuzzer's own relative paths keep their meaning.
class InMediaFolder
{
public:
    InMediaFolder()
    {
        char* here = getcwd(nullptr, 0);
        if (!here || chdir(mediaFolder().c_str()) != 0)
            std::abort();
        m_previous = here;
        std::free(here);
    }
    ~InMediaFolder()
    {
        if (chdir(m_previous.c_str()) != 0)
            std::abort();
    }

private:
    std::string m_previous;
};

template <class T>
unsigned int count(const KaMap<KaString, T>& map)
{
    return map.size();
}

unsigned int everything(const KaXMLGUI& gui)
{
    return count(gui.sprites) + count(gui.buttons) + count(gui.spriteButtons) + count(gui.spriteButtons2)
           + count(gui.checkBoxes) + count(gui.musics) + count(gui.sfxs) + count(gui.values)
           + count(gui.images) + count(gui.movements2) + count(gui.movements3) + count(gui.videoPlayers)
           + count(gui.soundPlayers);
}

} // namespace

KA_FUZZ_TARGET(data, size)
{
    const std::string path = kafuzz::scratchFile(data, size, "xml");
    const InMediaFolder inMediaFolder;
    {
        KaXMLGUI gui;
        if (!gui.Load(KaString(path.c_str()))) {
            if (everything(gui) != 0)
                std::abort(); // a file that does not load leaves the GUI empty
        } else {
            gui.value("a.b");
            gui.clear();
            if (everything(gui) != 0)
                std::abort();
        }
    }
    KaObject::deletePendingObjects();
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    // The tests' GUI files, as committed.
    const std::string folder = std::string(KA_FUZZ_SOURCE_DIR) + "/tests/engine/xmlgui/data";
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0)
            names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::ifstream in(folder + "/" + name, std::ios::binary);
        seeds.add(name, std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
}
