// The walk over the source folder: copies, .gen files, then panoramas.
#include <algorithm>
#include <filesystem>
#include <vector>

#include "Generator.h"
#include "katools/Description.h"
#include "katools/PanoramaWriter.h"

namespace kagen {

const char* const generatorHelp =
    "Every file under SOURCE_FOLDER, at any depth, gives files at the same\n"
    "relative place under OUTPUT_FOLDER:\n"
    "  *.gen    a description of pictures, sounds, videos and packages (below)\n"
    "  *.warp   a panorama description, written as kawarp writes it (below)\n"
    "  others   copied unchanged\n"
    "The copies come first, then the .gen files in the order of their paths,\n"
    "then the .warp files. A file that already holds what would be written is\n"
    "left alone, time stamp and all; nothing is deleted. Two statements, or a\n"
    "statement and a copy, that write the same file are a mistake. The same\n"
    "input gives the same bytes.\n"
    "\n"
    "A mistake or a failure stops the run with exit code 1 and one line on\n"
    "stderr: \"kagen: FILE:LINE: what\" (\"kagen: FILE: what\" for a whole file).\n"
    "\n"
    ".gen files\n"
    "One statement a line; '#' starts a comment; words are separated by\n"
    "blanks, a word with blanks is written in double quotes. A statement starts\n"
    "at the start of a line; the indented lines below it (starting with a blank)\n"
    "belong to it. Each statement writes the file PATH, relative to\n"
    "OUTPUT_FOLDER with \"/\" separators and no \"..\" (folders are made).\n"
    "Colours are R G B [A], 0-255 each (A is 255 when left out). Positions and\n"
    "sizes are pixels, from the top-left corner; they may have fractions.\n"
    "\n"
    "  picture PATH WIDTH HEIGHT [color R G B [A]] [quality Q]\n"
    "      PATH ends .png (stored RGB when every pixel is opaque, else RGBA) or\n"
    "      .jpg (JPEG quality Q, 90; alpha dropped). The background is the\n"
    "      colour, else transparent 0 0 0 0 for PNG and black for JPEG. Then\n"
    "      the drawing statements, each drawn over what is there, in order:\n"
    "    rect X Y W H R G B [A]          a filled rectangle (edges rounded to\n"
    "                                    whole pixels)\n"
    "    frame X Y W H T R G B [A]       its outline, T pixels thick, inside it\n"
    "    circle CX CY RADIUS R G B [A]   a filled disc, anti-aliased edge\n"
    "    line X1 Y1 X2 Y2 T R G B [A]    a segment T pixels thick, round ends,\n"
    "                                    anti-aliased edge\n"
    "    arrow X Y SIZE R G B [A]        a mouse pointer SIZE pixels high, tip at\n"
    "                                    X Y, pointing up-left, edged in black\n"
    "                                    (in white when the colour is dark)\n"
    "    text X Y SIZE R G B TEXT [left|center|right]\n"
    "                                    one line in DejaVu Sans at SIZE pixels\n"
    "                                    (FreeType's pixel size). Its box is the\n"
    "                                    text's advance wide and the font's line\n"
    "                                    high (ascender to descender: about\n"
    "                                    1.17 x SIZE, the baseline 0.93 x SIZE\n"
    "                                    below the top). The box's top is at Y;\n"
    "                                    its left edge (left), middle (center)\n"
    "                                    or right edge (right) at X. TEXT is\n"
    "                                    UTF-8 (Latin-1 when it is no UTF-8).\n"
    "                                    A text wider than the picture allows,\n"
    "                                    or whose top or SIZE leaves it, is an\n"
    "                                    error.\n"
    "    gradient R G B R G B            the whole picture from the top colour\n"
    "                                    to the bottom one (replaces what is\n"
    "                                    there)\n"
    "  frames PATH_PATTERN COUNT WIDTH HEIGHT [color R G B [A]] [quality Q]\n"
    "         [rate FPS]\n"
    "      COUNT pictures as above, numbered from 0: the pattern's one field\n"
    "      %d, %4d or %04d takes the number (\"2D/Anim/a%04d.png\"). With a\n"
    "      rate, the first picture's name has \"-FPS\" before its extension\n"
    "      (\"0000-12.png\"): the frame rate of an .anim folder. The drawing\n"
    "      statements, and:\n"
    "    move DX DY                      the statements after it move DX, DY\n"
    "                                    pixels per frame number (moves add up)\n"
    "    counter X Y SIZE R G B [left|center|right]\n"
    "                                    the frame number, as text draws it\n"
    "  video PATH WIDTH HEIGHT FPS FRAMES [alpha] [quality Q] [color R G B [A]]\n"
    "      Ogg Theora (.ogv): FRAMES frames at FPS a second, quality Q (0-63,\n"
    "      48), drawn as frames are (drawing statements, move, counter). The\n"
    "      background is the colour, else black (transparent with alpha). With\n"
    "      alpha, the companion the engine pairs with it is written too: PATH\n"
    "      with its extension replaced by \".alpha.ogv\", whose luma is the\n"
    "      alpha of each frame (16 transparent to 235 opaque).\n"
    "\n"
    "  Sounds are Ogg Vorbis (.ogg) unless said; SECONDS may have fractions.\n"
    "  V is the peak level (0-1, 0.5), R the sample rate (44100), MS the\n"
    "  length of the fade in and of the fade out (10 milliseconds).\n"
    "  tone PATH SECONDS FREQUENCY [volume V] [rate R] [channels 1|2] [fade MS]\n"
    "      a sine at FREQUENCY Hz with its second and third harmonics (at 1/4\n"
    "      and 1/10: still two zero crossings a period)\n"
    "  chord PATH SECONDS F1 [F2 ...] [volume V] [rate R] [channels 1|2] [fade MS]\n"
    "      such tones together (for a music loop)\n"
    "  silence PATH SECONDS [rate R] [channels 1|2]\n"
    "  voice PATH SECONDS [pitch HZ] [seed N] [volume V] [rate R] [channels 1|2]\n"
    "        [fade MS]\n"
    "      speech-like syllables: glottal pulses at about HZ (120) with a\n"
    "      vibrato, through three formant resonators tuned to a vowel each\n"
    "      syllable, with short gaps; the seed (1) chooses them\n"
    "  noise PATH SECONDS [cutoff HZ] [decay S] [seed N] [volume V] [rate R]\n"
    "        [channels 1|2] [fade MS]\n"
    "      white noise through a low-pass at HZ (1000), dying away by e every\n"
    "      S seconds (0: steady): thunder, wind, a swish; the seed (1) chooses\n"
    "      the samples\n"
    "  wav PATH SECONDS FREQUENCY [volume V] [rate R] [channels 1|2] [fade MS]\n"
    "      a pure sine as a 16-bit PCM WAVE file (.wav)\n"
    "\n"
    "  package PATH                      an engine package of the entries below,\n"
    "                                    in their order:\n"
    "    entry NAME FILE                 FILE stored under NAME (\"/\"\n"
    "                                    separators). FILE is looked for under\n"
    "                                    OUTPUT_FOLDER first (a copy, or made by\n"
    "                                    a statement that ran before), then\n"
    "                                    beside the .gen file\n"
    "    entry FILE                      the same, stored under FILE\n"
    "  font PATH                         a copy of the font texts are drawn in\n"
    "\n"
    "Example:\n"
    "  picture GUI/ok.png 120 40 color 40 60 90\n"
    "    frame 0 0 120 40 2 200 200 220\n"
    "    text 60 10 18 255 255 255 \"OK\" center\n"
    "  tone Sounds/click.ogg 0.2 880 volume 0.3\n"
    "  video Videos/intro.ogv 160 120 25 50 alpha\n"
    "    move 2 0\n"
    "    circle 20 60 15 255 200 0\n"
    "    counter 4 4 14 255 255 255\n"
    "\n"
    ".warp files\n"
    "The pictures and files a panorama names are looked for beside the .warp\n"
    "file first, then at the same relative place under OUTPUT_FOLDER, where\n"
    "the copies and the .gen statements put theirs. The format:\n"
    "\n";

namespace {

namespace fs = std::filesystem;
using katools::endsWith;

// Gives the number of the last line, for a mistake that belongs to no line of its own. It counts
// newlines, and adds one when text follows the last of them.
int lineCount(const std::string& text)
{
    const int n = int(std::count(text.begin(), text.end(), '\n'));
    // "a\nb" has one newline and an unfinished line, so 2; "a\nb\n" has two newlines and ends with
    // one, so 2 as well; an empty text gives 0. The empty test must come first, as back() needs a
    // character.
    return !text.empty() && text.back() != '\n' ? n + 1 : n;
}

// Reads the whole file into memory and hands it to Output::write, so that a copy is claimed like a
// generated file and a later statement writing the same path is a clash. The source path serves as
// the claimant's name there, and as the prefix of the messages here.
bool copyFile(const std::string& file, const std::string& relative, Output& output, std::string& error)
{
    katools::Bytes bytes;
    if (!katools::readFile(file, bytes)) {
        error = file + ": cannot read it";
        return false;
    }
    if (!output.write(relative, bytes, file, error)) {
        error = file + ": " + error;
        return false;
    }
    return true;
}

// Parses the description, claims the paths of the panorama's files, and only then has them
// written. The relative path does not choose where the panorama goes; it only gives the second
// folder in which named files are looked for.
bool runWarpFile(const std::string& file, const std::string& relative, Output& output, std::string& error)
{
    katools::Bytes bytes;
    if (!katools::readFile(file, bytes)) {
        error = file + ": cannot read it";
        return false;
    }
    const std::string text(bytes.begin(), bytes.end());
    const fs::path here = fs::path(file).parent_path();
    // The output folder that mirrors the one of the .warp file: for the relative path
    // "2D/hall.warp" it is the output root plus "2D". A .warp file at the top of the source gives
    // the root itself.
    const fs::path there = fs::path(output.root()) / fs::path(relative).parent_path();
    // The parser calls this to turn a name in the description into a file on disk. It holds
    // references to here and there, locals of this function, so it must not be kept beyond the
    // call.
    const katools::PanoramaFileResolver resolve = [&](const std::string& name, std::string& path,
                                                      std::string& why) {
        std::vector<std::string> places;
        // An absolute name is tried just as it stands. A relative one gets two places, and their
        // order matters: a file beside the .warp file hides one of the same name under the output
        // folder.
        if (fs::path(name).is_absolute()) {
            places.push_back(name);
        } else {
            places.push_back((here / name).string());
            places.push_back((there / name).string());
        }
        for (const std::string& place : places) {
            std::error_code ec;
            // The overload with an error code does not throw when a place cannot be examined; it
            // returns false and the next place is tried. Folders do not count as a match.
            if (fs::is_regular_file(place, ec)) {
                path = place;
                return true;
            }
        }
        why = "no file " + name + ": neither " + places.front() + (places.size() > 1 ? " nor " + places.back() : "");
        return false;
    };
    katools::PanoramaDescription d;
    // Still 0 after a failed parse means that the parser named no line. The last line is reported
    // then, so a description of 12 lines gives "FILE:12: what".
    int line = 0;
    if (!katools::parsePanoramaDescription(text, resolve, d, line, error)) {
        // What is missing is missed at the end.
        error = file + ":" + std::to_string(line > 0 ? line : lineCount(text)) + ": " + error;
        return false;
    }
    // Paths relative to the output root. With d.warp "Rooms/hall" and an animation "fire" they are
    // Rooms/hall.xml, Rooms/hall/background.wpa and Rooms/hall/fire.wpa. The list is put together
    // here and not obtained from writePanorama, so the two must be kept in step when the set of
    // files changes.
    std::vector<std::string> written = {d.warp + ".xml", d.warp + "/background.wpa"};
    for (const katools::PanoramaAnimation& a : d.animations)
        written.push_back(d.warp + "/" + a.name + ".wpa");
    // All paths are claimed before writePanorama runs, so a clash with a copy, a .gen statement or
    // an earlier panorama stops the run before any file of this panorama is written.
    for (const std::string& w : written) {
        // Normalising makes one claim of different spellings: "Rooms/./hall.xml" and
        // "Rooms/hall.xml" both become the latter.
        if (!output.claim(fs::path(w).lexically_normal().generic_string(), file, error)) {
            error = file + ": " + error;
            return false;
        }
    }
    // writePanorama gets the root and does the writing itself, which is why the paths above were
    // claimed separately instead of going through Output::write.
    if (!katools::writePanorama(d, output.root(), error)) {
        error = file + ": " + error;
        return false;
    }
    return true;
}

// Whether 'inner' is 'outer' or lies under it.
bool within(const fs::path& inner, const fs::path& outer)
{
    // Both paths are walked element by element rather than compared as text, so "/data2" does not
    // pass as lying under "/data". Nothing is resolved here; the caller passes paths already made
    // absolute.
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty())
            continue;
        // The end test must come before the dereference. Running out of inner first means it is
        // the shorter path, as with "/data" against "/data/out", and so not inside.
        if (i == inner.end() || *i != *o)
            return false;
    }
    return true;
}

} // namespace

// Checks both folders, lists and sorts the source files by kind, then runs three passes and stops
// at the first failure. Files written before a failure stay where they are.
bool generate(const std::string& source, const std::string& output, const std::string& fontPath,
              std::string& error)
{
    std::error_code ec;
    if (!fs::is_directory(source, ec)) {
        error = source + ": not a folder";
        return false;
    }
    // Links and ".." are resolved so that two spellings of one folder compare equal. The weak form
    // is needed because the output folder may not exist yet.
    const fs::path sourceFull = fs::weakly_canonical(fs::absolute(source), ec);
    const fs::path outputFull = fs::weakly_canonical(fs::absolute(output), ec);
    // An output inside the source would be read as input by the walk. The same folder for both is
    // refused too, while a source lying inside the output is accepted. The test comes before the
    // folder is made, so a refusal leaves nothing behind.
    if (within(outputFull, sourceFull)) {
        error = output + ": the output folder lies in the source folder";
        return false;
    }
    fs::create_directories(output, ec);
    // The result decides, not the error code of the creation: a folder that was already there is
    // fine, and a plain file of that name is caught.
    if (!fs::is_directory(output, ec)) {
        error = output + ": cannot make the folder";
        return false;
    }

    std::vector<std::string> copies, gens, warps;
    for (fs::recursive_directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate error code, since one in ec would end the loop. An entry whose type cannot be
        // found out is skipped, as folders are; their contents still come up in the recursive
        // walk.
        std::error_code fileError;
        if (!it->is_regular_file(fileError))
            continue;
        // Forward slashes on every platform, so that sorting and claims do not depend on the
        // system's separator.
        const std::string relative = it->path().lexically_relative(source).generic_string();
        if (endsWith(relative, ".gen"))
            gens.push_back(relative);
        else if (endsWith(relative, ".warp"))
            warps.push_back(relative);
        else
            copies.push_back(relative);
    }
    // A failed listing also ends the loop, so it is told from a finished one here, before anything
    // is written from a partial list.
    if (ec) {
        error = source + ": cannot list it: " + ec.message();
        return false;
    }
    // Directory iteration has no defined order; sorting gives the same run each time. The
    // comparison is by character, so "a-1.gen" comes before "a/1.gen", as '-' is below '/'.
    std::sort(copies.begin(), copies.end());
    std::sort(gens.begin(), gens.end());
    std::sort(warps.begin(), warps.end());

    // One Output for all three passes: the claims of the copies must still be known when the later
    // passes write.
    Output out(output);
    FontSource fonts(fontPath);
    const auto inSource = [&source](const std::string& relative) { return (fs::path(source) / relative).string(); };
    // Copies go first because package entries and panoramas may name files under the output
    // folder.
    for (const std::string& relative : copies)
        if (!copyFile(inSource(relative), relative, out, error))
            return false;
    for (const std::string& relative : gens)
        if (!runGenFile(inSource(relative), out, fonts, error))
            return false;
    // Panoramas go last, so that their resolver finds pictures made by .gen statements as well as
    // the copies.
    for (const std::string& relative : warps)
        if (!runWarpFile(inSource(relative), relative, out, error))
            return false;
    return true;
}

} // namespace kagen
