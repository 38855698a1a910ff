/*
 * Turns a text description into a panorama folder in two separate phases. Parsing splits the text
 * into lines of words, feeds them one by one to a parser that fills a PanoramaDescription, and
 * ends with a check of what is mandatory; picture names are resolved to paths here, but the
 * pictures are not opened. Writing then takes the finished description, builds one package per
 * animation with its media first and its compressed tile description last, and ends with the XML
 * scene. Both phases stop at the first failure and pass its reason up as text.
 */
#include "katools/PanoramaWriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include <png.h>

#include "katools/Description.h"
#include "katools/JpegWriter.h"
#include "katools/PackageWriter.h"
#include "katools/ZlibBlockWriter.h"

namespace katools {

// The ranges and defaults in this text are typed by hand and have to follow Parser::line and the
// member defaults of the description structs, for instance quality 1-100 with 90 when not given.
const char* const panoramaDescriptionHelp =
    "A description is text, one statement a line; '#' starts a comment, words\n"
    "are separated by blanks, a word with blanks is written in double quotes.\n"
    "File names are relative to the description's folder.\n"
    "\n"
    "  warp PATH                   the warp, e.g. 3D/Room: writes 3D/Room/*.wpa\n"
    "                              and 3D/Room.xml (the game enters 3D/Room.wp)\n"
    "  quality N                   JPEG quality of the pictures made (1-100, 90)\n"
    "  face FACE PICTURE           a cube face; all six are needed\n"
    "  animation NAME [frames N] [version 1|2]\n"
    "                              a tile animation (frames 1, version 2); then:\n"
    "    tile FACE U0 V0 U1 V1 PICTURE   a picture on a rectangle of a face\n"
    "    pick FACE U0 V0 U1 V1 [alpha A] a clickable rectangle (alpha 255)\n"
    "    entry FILE                      a file stored as it is (a video's\n"
    "                                    .alpha.ogv companion, say)\n"
    "  object NAME [fps F]         the markers of an animation; then:\n"
    "    marker X Y Z | marker on FACE U V\n"
    "  exit WARP [blocks N]        an exit to another warp, its faces split in\n"
    "                              N x N blocks (1); then:\n"
    "    block FACE COLUMN ROW     a clickable block (from 0: columns from the\n"
    "                              left, rows from the bottom, as U and V run)\n"
    "    camera ANGLEX ANGLEY      the exit's camera angles\n"
    "    marker X Y Z | marker on FACE U V   the exit's marker (one)\n"
    "\n"
    "FACE is 0-5 or up, down, front, back, left, right (y = +500, y = -500,\n"
    "z = -500, z = +500, x = -500, x = +500; the view starts facing front).\n"
    "U and V run from -500 to 500, U to the right and V upwards as seen from\n"
    "inside the cube (on up and down, as seen turning up or down from front).\n"
    "PICTURE is a file (.jpg copied; .png made a JPEG; .ogv, .pvr, .pvr.zlib\n"
    "copied) or: color R G B [side N] (a flat JPEG of N x N pixels, 64).\n"
    "Markers are written as given: X, Y, Z in the cube's space (Y upwards).\n";

namespace {

// The position is the face number: it indexes faces and faceGiven, selects the case in
// panoramaFacePoint and is written as the block's face in the scene. Reordering the names would
// move pictures to other faces.
const char* const g_faceNames[6] = {"up", "down", "front", "back", "left", "right"};

// Takes one statement at a time and writes straight into the caller's description, so a failed
// parse leaves it partly filled. It keeps references to the resolver and the description, and both
// must outlive it.
class Parser
{
public:
    Parser(const PanoramaFileResolver& resolve, PanoramaDescription& out) : m_resolve(resolve), m_out(out) {}

    bool line(const std::vector<std::string>& w);
    bool finish();

    // Stays empty until something fails. The quality and side checks use this to tell a missing
    // word, which has no reason yet, from a number that was refused with one.
    std::string error;

private:
    bool fail(const std::string& why)
    {
        error = why;
        return false;
    }
    bool number(const std::string& word, float& value, const char* what);
    bool integer(const std::string& word, long& value, long low, long high, const char* what);
    bool face(const std::string& word, int& value);
    bool rect(const std::vector<std::string>& w, size_t at, PanoramaRect& r);
    // A picture from w[at] on; 'next' is the first word after it.
    bool picture(const std::vector<std::string>& w, size_t at, PanoramaPicture& p, size_t& next);
    bool marker(const std::vector<std::string>& w, Vec3& point);
    bool file(const std::string& name, std::string& path);

    // Which kind of parent the indented statements belong to. The parent itself is the last
    // element of the matching vector in the description, so InAnimation, InObject and InExit are
    // set only right after a push_back, and back() is then valid.
    enum Block
    {
        None,
        InAnimation,
        InObject,
        InExit
    };

    const PanoramaFileResolver& m_resolve;
    PanoramaDescription& m_out;
    Block m_block = None;
};

bool Parser::file(const std::string& name, std::string& path)
{
    // Refused before the resolver is called, which may therefore look at the first character. An
    // empty path would also turn the picture into a flat colour, since addPicture tells the two
    // apart by that.
    if (name.empty())
        return fail("a file name is empty");
    return m_resolve(name, path, error);
}

bool Parser::number(const std::string& word, float& value, const char* what)
{
    return parseNumber(word, value, what, error);
}

bool Parser::integer(const std::string& word, long& value, long low, long high, const char* what)
{
    return parseInteger(word, value, low, high, what, error);
}

bool Parser::face(const std::string& word, int& value)
{
    for (int f = 0; f < 6; ++f) {
        // Names match exactly, in lower case, and a number only in its plain form: "2" and "front"
        // both give 2, while "02" and "Front" are refused.
        if (word == g_faceNames[f] || word == std::to_string(f)) {
            value = f;
            return true;
        }
    }
    return fail("no such face: " + word + " (0-5, up, down, front, back, left, right)");
}

bool Parser::rect(const std::vector<std::string>& w, size_t at, PanoramaRect& r)
{
    // Counts only what the rectangle needs and leaves further words to the caller: with at = 1
    // there must be six words, so a tile's picture starts at w[6].
    if (w.size() < at + 5)
        return fail(w[0] + " needs FACE U0 V0 U1 V1");
    if (!face(w[at], r.face) || !number(w[at + 1], r.u0, "U0") || !number(w[at + 2], r.v0, "V0") ||
        !number(w[at + 3], r.u1, "U1") || !number(w[at + 4], r.v1, "V1"))
        return false;
    // Only equal edges are refused. The corners may come in either order: with u0 greater than u1
    // the picture is shown mirrored, because its left edge stays tied to u0.
    if (r.u0 == r.u1 || r.v0 == r.v1)
        return fail("the rectangle has no area");
    return true;
}

bool Parser::picture(const std::vector<std::string>& w, size_t at, PanoramaPicture& p, size_t& next)
{
    if (w.size() <= at)
        return fail(w[0] + " needs a picture (a file, or color R G B)");
    // The word "color" in this place is always the keyword, so a file of exactly that name has to
    // be written another way, such as "./color".
    if (w[at] != "color") {
        next = at + 1;
        return file(w[at], p.file);
    }
    if (w.size() < at + 4)
        return fail("color needs R G B");
    long c[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i)
        if (!integer(w[at + 1 + size_t(i)], c[i], 0, 255, "a colour component"))
            return false;
    p.file.clear();
    p.r = uint8_t(c[0]);
    p.g = uint8_t(c[1]);
    p.b = uint8_t(c[2]);
    // For "tile front -500 -500 0 0 color 255 0 0 side 32" the picture starts at 6, so next
    // becomes 10; "side" stands there and moves it to 12, the word count, and the caller finds
    // nothing left over.
    next = at + 4;
    if (next < w.size() && w[next] == "side") {
        long side = 0;
        // When the word after "side" is absent, integer() was not called and error is still empty,
        // so a reason is supplied here; otherwise the one from integer() is kept.
        if (next + 1 >= w.size() || !integer(w[next + 1], side, 1, 4096, "side"))
            return error.empty() ? fail("side needs a number") : false;
        p.side = uint32_t(side);
        next += 2;
    }
    return true;
}

bool Parser::marker(const std::vector<std::string>& w, Vec3& point)
{
    // Five words with "on" second is the face form, which is converted to a point in the cube's
    // space at once. The description therefore holds only points, and the scene writer need not
    // know which form was used.
    if (w.size() == 5 && w[1] == "on") {
        int f = 0;
        float u = 0.0f, v = 0.0f;
        if (!face(w[2], f) || !number(w[3], u, "U") || !number(w[4], v, "V"))
            return false;
        point = panoramaFacePoint(f, u, v);
        return true;
    }
    if (w.size() != 4)
        return fail("marker needs X Y Z, or on FACE U V");
    return number(w[1], point.x, "X") && number(w[2], point.y, "Y") && number(w[3], point.z, "Z");
}

// Expects at least one word. Each statement checks its word count before it reads by position, and
// adds to the description only after its parts have parsed, apart from face pictures and camera
// angles, which are filled in place. A failure ends the whole parse, so those partial values are
// not used.
bool Parser::line(const std::vector<std::string>& w)
{
    const std::string& key = w[0];
    if (key == "warp") {
        if (w.size() != 2 || w[1].empty())
            return fail("warp needs one path");
        const std::string& path = w[1];
        // The path is joined to the output folder and gets ".xml" appended, so a leading "/" would
        // replace that folder, ".." could climb out of it and a trailing "/" would leave a scene
        // file without a stem. The empty path was refused above, which makes path[0] and back()
        // valid. The search for ".." is plain text, so "a..b" is refused too.
        if (path[0] == '/' || path.find('\\') != std::string::npos || path.find("..") != std::string::npos ||
            path.find(".wp") != std::string::npos || path.back() == '/')
            return fail("the warp is a relative path with \"/\" separators, no \"..\" and no \".wp\": " + path);
        // A later warp statement replaces an earlier one. Like face, it closes the open block, so
        // a tile after it needs a new animation; quality leaves the block open.
        m_out.warp = path;
        m_block = None;
        return true;
    }
    if (key == "quality") {
        long q = 0;
        // With a wrong word count integer() is skipped and error is still empty, which selects the
        // general message.
        if (w.size() != 2 || !integer(w[1], q, 1, 100, "quality"))
            return error.empty() ? fail("quality needs one number") : false;
        m_out.jpegQuality = int(q);
        return true;
    }
    if (key == "face") {
        int f = 0;
        size_t next = 0;
        if (w.size() < 3)
            return fail("face needs FACE PICTURE");
        // The picture goes straight into the face's slot, before the check for a second one below.
        // That is harmless because a repeated face fails the parse.
        if (!face(w[1], f) || !picture(w, 2, m_out.faces[f], next))
            return false;
        if (next != w.size())
            return fail("unexpected words after the picture");
        if (m_out.faceGiven[f])
            return fail(std::string("face ") + g_faceNames[f] + " is given twice");
        m_out.faceGiven[f] = true;
        m_block = None;
        return true;
    }
    if (key == "animation") {
        // Options come in pairs after the two leading words, so the count must be even: "animation
        // fire frames 10" has four words, while "animation fire frames" has three and is refused.
        // This is what makes w[i + 1] valid in the loop below.
        if (w.size() < 2 || w.size() % 2 != 0)
            return fail("animation needs NAME [frames N] [version 1|2]");
        PanoramaAnimation anim;
        anim.name = w[1];
        // The name becomes the file name NAME.wpa inside the warp's folder, so separators, which
        // would lead to another folder, and a leading dot are refused.
        if (anim.name.empty() || anim.name[0] == '.' || anim.name.find('/') != std::string::npos ||
            anim.name.find('\\') != std::string::npos)
            return fail("an animation name is a file name: " + anim.name);
        // background.wpa is written from the six faces, and an animation of this name would
        // replace it. Two animations of one name would likewise share one file, hence the check
        // that follows.
        if (anim.name == "background")
            return fail("\"background\" is made of the faces");
        for (const PanoramaAnimation& a : m_out.animations)
            if (a.name == anim.name)
                return fail("animation " + anim.name + " is given twice");
        // Options may come in either order, and a repeated one takes the last value.
        for (size_t i = 2; i < w.size(); i += 2) {
            long v = 0;
            if (w[i] == "frames") {
                if (!integer(w[i + 1], v, 1, 1000000, "frames"))
                    return false;
                anim.frames = uint32_t(v);
            } else if (w[i] == "version") {
                if (!integer(w[i + 1], v, 1, 2, "version"))
                    return false;
                anim.version = uint8_t(v);
            } else {
                return fail("animation knows frames and version, not " + w[i]);
            }
        }
        // Stored before its tiles are known: the statements that follow fill this copy through
        // back().
        m_out.animations.push_back(anim);
        m_block = InAnimation;
        return true;
    }
    if (key == "tile" || key == "pick" || key == "entry") {
        if (m_block != InAnimation)
            return fail(key + " belongs to an animation");
        PanoramaAnimation& anim = m_out.animations.back();
        if (key == "entry") {
            if (w.size() != 2)
                return fail("entry needs one file");
            std::string path;
            if (!file(w[1], path))
                return false;
            anim.entries.push_back(path);
            return true;
        }
        if (key == "tile") {
            PanoramaTile tile;
            size_t next = 0;
            if (!rect(w, 1, tile.rect) || !picture(w, 6, tile.picture, next))
                return false;
            if (next != w.size())
                return fail("unexpected words after the picture");
            anim.tiles.push_back(tile);
            return true;
        }
        PanoramaPick pick;
        if (!rect(w, 1, pick.rect))
            return false;
        // Eight words with "alpha" seventh is the long form; any other count than six is an error.
        // Without the option, alpha keeps the struct's 255.
        if (w.size() == 8 && w[6] == "alpha") {
            long a = 0;
            if (!integer(w[7], a, 0, 255, "alpha"))
                return false;
            pick.alpha = uint8_t(a);
        } else if (w.size() != 6) {
            return fail("pick needs FACE U0 V0 U1 V1 [alpha A]");
        }
        anim.picks.push_back(pick);
        return true;
    }
    if (key == "object") {
        PanoramaObject object;
        if (w.size() == 4 && w[2] == "fps") {
            if (!number(w[3], object.fps, "fps"))
                return false;
        } else if (w.size() != 2) {
            return fail("object needs NAME [fps F]");
        }
        object.name = w[1];
        m_out.objects.push_back(object);
        m_block = InObject;
        return true;
    }
    if (key == "exit") {
        PanoramaExit exit;
        if (w.size() == 4 && w[2] == "blocks") {
            long n = 0;
            if (!integer(w[3], n, 1, 1000, "blocks"))
                return false;
            exit.blocksPerSide = int(n);
        } else if (w.size() != 2) {
            return fail("exit needs WARP [blocks N]");
        }
        exit.linkedWarp = w[1];
        m_out.exits.push_back(exit);
        m_block = InExit;
        return true;
    }
    if (key == "block" || key == "camera") {
        if (m_block != InExit)
            return fail(key + " belongs to an exit");
        PanoramaExit& exit = m_out.exits.back();
        if (key == "camera") {
            if (w.size() != 3)
                return fail("camera needs ANGLEX ANGLEY");
            // Set before the angles are read, which is harmless since a bad angle fails the parse.
            // A second camera statement in the same exit replaces the first, unlike a second
            // marker, which is refused.
            exit.hasCamera = true;
            return number(w[1], exit.angleX, "ANGLEX") && number(w[2], exit.angleY, "ANGLEY");
        }
        if (w.size() != 4)
            return fail("block needs FACE COLUMN ROW");
        PanoramaExitBlock block;
        long column = 0, row = 0;
        // Positions count from 0, so "blocks 4" allows 0 to 3 and the default of 1 allows only 0.
        // The split comes from the exit statement, so it is known before its first block.
        const long last = exit.blocksPerSide - 1;
        if (!face(w[1], block.face) || !integer(w[2], column, 0, last, "COLUMN") ||
            !integer(w[3], row, 0, last, "ROW"))
            return false;
        block.column = int(column);
        block.row = int(row);
        exit.blocks.push_back(block);
        return true;
    }
    if (key == "marker") {
        Vec3 point = {0.0f, 0.0f, 0.0f};
        if (m_block == InObject) {
            if (!marker(w, point))
                return false;
            m_out.objects.back().markers.push_back(point);
            return true;
        }
        // An object collects any number of markers, while an exit takes one, with hasMarker
        // telling whether it was given.
        if (m_block == InExit) {
            PanoramaExit& exit = m_out.exits.back();
            if (exit.hasMarker)
                return fail("an exit has one marker");
            if (!marker(w, point))
                return false;
            exit.hasMarker = true;
            exit.marker = point;
            return true;
        }
        return fail("marker belongs to an object or an exit");
    }
    return fail("unknown statement: " + key);
}

// Run once after the last line, because the order of the statements is free at the top level. Only
// the warp and the six faces are mandatory; animations, objects and exits may be absent.
bool Parser::finish()
{
    if (m_out.warp.empty())
        return fail("no warp path (warp PATH)");
    for (int f = 0; f < 6; ++f)
        if (!m_out.faceGiven[f])
            return fail(std::string("face ") + g_faceNames[f] + " (" + std::to_string(f) + ") is missing");
    return true;
}

// The name a medium is stored under in its package, and how it is stored.
enum class Medium
{
    Copy,
    PngToJpeg
};

// Works on the name alone and opens nothing. The ending is compared in lower case and written back
// in its standard form, while the stem is cut at the first dot: "Sky.v2.PNG" is stored as
// "Sky.jpg". Cutting at the last dot would leave "Sky.v2.jpg", whose text after the first dot is
// no longer a plain "jpg".
bool mediumOf(const std::string& file, std::string& entry, Medium& how, std::string& error)
{
    const std::string name = std::filesystem::path(file).filename().string();
    const std::string low = lowerCase(name);
    // The engine chooses the decoder by everything after the first dot.
    std::string stem = name.substr(0, name.find('.'));
    // A name that starts with a dot, such as ".png", has nothing before it and is stored as
    // "picture.jpg".
    if (stem.empty())
        stem = "picture";
    how = Medium::Copy;
    if (endsWith(low, ".pvr.zlib"))
        entry = stem + ".pvr.zlib";
    else if (endsWith(low, ".pvr"))
        entry = stem + ".pvr";
    else if (endsWith(low, ".ogv"))
        entry = stem + ".ogv";
    else if (endsWith(low, ".jpg") || endsWith(low, ".jpeg"))
        entry = stem + ".jpg";
    else if (endsWith(low, ".png")) {
        entry = stem + ".jpg";
        how = Medium::PngToJpeg;
    } else {
        error = "not a picture or video the panoramas show: " + file;
        return false;
    }
    return true;
}

bool pngToJpeg(const std::string& file, int quality, Bytes& jpeg, std::string& error)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        error = "cannot read the PNG " + file + ": " + image.message;
        return false;
    }
    // Set before the buffer is sized, because PNG_IMAGE_SIZE depends on the format: here three
    // bytes a pixel, which is what encodeJpeg reads.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without padding, top row first, as encodeJpeg expects.
    // With no background given, libpng composites transparent pixels onto what the buffer holds,
    // and the vector starts at zero, so they come out over black.
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        error = "cannot read the PNG " + file + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    jpeg = encodeJpeg(image.width, image.height, rgb.data(), quality);
    if (jpeg.empty()) {
        error = "cannot encode " + file + " as JPEG";
        return false;
    }
    return true;
}

// Stores a picture in the package under a name made from 'fallback' for a
// colour; the entry's name comes back in 'entry'.
bool addPicture(PackageWriter& package, const PanoramaPicture& picture, const std::string& fallback, int quality,
                std::string& entry, std::string& error)
{
    Bytes bytes;
    // An empty file name is the mark of a flat colour.
    if (picture.file.empty()) {
        entry = fallback + ".jpg";
        bytes = solidJpeg(picture.side, picture.side, picture.r, picture.g, picture.b, quality);
        if (bytes.empty()) {
            error = "cannot encode the colour picture " + entry;
            return false;
        }
    } else {
        Medium how = Medium::Copy;
        if (!mediumOf(picture.file, entry, how, error))
            return false;
        // Asked before the file is read, so a picture shown on several tiles is read, converted
        // and stored once, and each tile refers to the same entry.
        if (package.has(entry))
            return true;
        if (how == Medium::PngToJpeg) {
            if (!pngToJpeg(picture.file, quality, bytes, error))
                return false;
        } else if (!readFile(picture.file, bytes)) {
            error = "cannot read " + picture.file;
            return false;
        }
    }
    if (!package.has(entry))
        package.add(entry, bytes);
    return true;
}

// Corners run (u0, v0), (u1, v0), (u1, v1), (u0, v1), around the rectangle. The texture
// coordinates use the same order, and the index list used for tiles and picks relies on it; the
// three have to change together.
void rectCorners(const PanoramaRect& r, std::vector<Vec3>& corners)
{
    corners = {panoramaFacePoint(r.face, r.u0, r.v0), panoramaFacePoint(r.face, r.u1, r.v0),
               panoramaFacePoint(r.face, r.u1, r.v1), panoramaFacePoint(r.face, r.u0, r.v1)};
}

AnimCoords tileCoords(const PanoramaRect& r)
{
    AnimCoords c;
    c.firstFrame = 0;
    rectCorners(r, c.vertices);
    Vec2 t[4];
    panoramaRectTexCoords(t);
    c.texCoords.assign(t, t + 4);
    // Two triangles that share the diagonal from corner 0 to corner 2 and cover the rectangle.
    c.indices = {0, 1, 2, 0, 2, 3};
    return c;
}

// Last step for a package: the media are already in it, and the description, which names them, is
// added as one more entry before the whole is written. The package is changed, so this is called
// once for each.
bool writePackage(const std::string& path, const std::string& name, const Anim& anim, PackageWriter& package,
                  std::string& error)
{
    const Bytes description = zlibBlock(writeAnim(anim));
    if (description.empty()) {
        error = "cannot compress the description of " + name;
        return false;
    }
    package.add(name + ".anim", description);
    if (!updateFile(path, package.bytes())) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// XML attribute text: markup characters and control bytes as references.
std::string xmlText(const std::string& text)
{
    std::string out;
    // Read as unsigned char so that bytes from 0x80 up, the accented letters of Latin-1, stay
    // above 0x20 and are copied as they are; as negative values they would fall into the control
    // branch.
    for (unsigned char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            if (c < 0x20) {
                // The longest reference, such as "&#x1F;", has six characters, so with the
                // terminator seven of the eight are used.
                char ref[8];
                std::snprintf(ref, sizeof ref, "&#x%02X;", c);
                out += ref;
            } else {
                out += char(c);
            }
        }
    }
    return out;
}

std::string xmlNumber(float value)
{
    char text[32];
    // Nine significant digits are enough to read back the same float: 500 is written as "500", and
    // 0.1 as "0.100000001".
    std::snprintf(text, sizeof text, "%.9g", double(value));
    return text;
}

std::string xmlMarker(const Vec3& p)
{
    return "<marker x=\"" + xmlNumber(p.x) + "\" y=\"" + xmlNumber(p.y) + "\" z=\"" + xmlNumber(p.z) + "\" />";
}

std::string sceneText(const PanoramaDescription& d)
{
    std::ostringstream out;
    // Names are bytes of the data's encoding, which is Latin-1.
    out << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n";
    // 1.1: the markers' y is written upwards, as given.
    out << "<FileFormatVersion major=\"1\" minor=\"1\" />\n";
    for (const PanoramaObject& o : d.objects) {
        out << "<object name=\"" << xmlText(o.name) << "\" fps=\"" << xmlNumber(o.fps) << "\">\n";
        for (const Vec3& m : o.markers)
            out << "    " << xmlMarker(m) << "\n";
        out << "</object>\n";
    }
    for (const PanoramaExit& e : d.exits) {
        out << "<exit linkedWarp=\"" << xmlText(e.linkedWarp) << "\" nbWarpBlock=\"" << e.blocksPerSide << "\">\n";
        // Marker and camera are written only when the description gave them, so an exit without a
        // camera statement has no camera element instead of one with zero angles.
        if (e.hasMarker)
            out << "    " << xmlMarker(e.marker) << "\n";
        if (e.hasCamera)
            out << "    <camera angleX=\"" << xmlNumber(e.angleX) << "\" angleY=\"" << xmlNumber(e.angleY)
                << "\" />\n";
        for (const PanoramaExitBlock& b : e.blocks)
            out << "    <block face=\"" << b.face << "\" offsetX=\"" << b.column << "\" offsetY=\"" << b.row
                << "\" />\n";
        out << "</exit>\n";
    }
    return out.str();
}

} // namespace

// Maps face coordinates so that neighbouring faces meet without a gap or a turn. The right edge of
// front (face 2), u = 500, is (500, v, -500), and so is the left edge of right (face 5), u = -500.
// The signs on down, back and left come from this, since u must run to the right as seen from
// inside. Any number outside 0-4 is taken as face 5; the parser lets only 0-5 through.
Vec3 panoramaFacePoint(int face, float u, float v)
{
    switch (face) {
    case 0:
        return {u, 500.0f, v};
    case 1:
        return {u, -500.0f, -v};
    case 2:
        return {u, v, -500.0f};
    case 3:
        return {-u, v, 500.0f};
    case 4:
        return {-500.0f, v, -u};
    default:
        return {500.0f, v, u};
    }
}

void panoramaRectTexCoords(Vec2 corners[4])
{
    // The engine's textures hold the picture's last row at t = 0: the low v
    // side, the bottom of the picture.
    corners[0] = {0.0f, 0.0f};
    corners[1] = {1.0f, 0.0f};
    corners[2] = {1.0f, 1.0f};
    corners[3] = {0.0f, 1.0f};
}

bool parsePanoramaDescription(const std::string& text, const PanoramaFileResolver& resolve,
                              PanoramaDescription& out, int& errorLine, std::string& error)
{
    // Starts from the defaults, so nothing from an earlier parse of the same object remains,
    // neither faceGiven nor animations.
    out = PanoramaDescription();
    std::vector<DescriptionLine> lines;
    if (!splitDescription(text, lines, errorLine, error))
        return false;
    Parser parser(resolve, out);
    for (const DescriptionLine& line : lines) {
        if (!parser.line(line.words)) {
            errorLine = line.number;
            error = parser.error;
            return false;
        }
    }
    // What is missing concerns no single line, hence 0 as the line number.
    if (!parser.finish()) {
        errorLine = 0;
        error = parser.error;
        return false;
    }
    return true;
}

bool parsePanoramaDescription(const std::string& text, const std::string& baseFolder, PanoramaDescription& out,
                              std::string& error)
{
    const PanoramaFileResolver inBase = [&baseFolder](const std::string& name, std::string& path, std::string&) {
        // An absolute name is kept, and so is any name when there is no base folder, which makes
        // it relative to the current directory. With base "rooms", "sky.png" becomes
        // "rooms/sky.png". Whether the file exists is not checked here; a missing one shows up
        // when the panorama is written.
        path = name[0] == '/' || baseFolder.empty() ? name : baseFolder + "/" + name;
        return true;
    };
    int line = 0;
    if (!parsePanoramaDescription(text, inBase, out, line, error)) {
        // 0 means the whole text, and then the reason goes out without a line prefix.
        if (line > 0)
            error = "line " + std::to_string(line) + ": " + error;
        return false;
    }
    return true;
}

bool readPanoramaDescription(const std::string& path, PanoramaDescription& out, std::string& error)
{
    Bytes bytes;
    if (!readFile(path, bytes)) {
        error = "cannot read " + path;
        return false;
    }
    // For a bare file name the parent path is empty, which the resolver takes as no base folder.
    const std::string base = std::filesystem::path(path).parent_path().string();
    if (!parsePanoramaDescription(std::string(bytes.begin(), bytes.end()), base, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool writePanorama(const PanoramaDescription& d, const std::string& outputFolder, std::string& error)
{
    const std::filesystem::path root = outputFolder.empty() ? std::filesystem::path(".") : std::filesystem::path(outputFolder);
    const std::filesystem::path folder = root / d.warp;
    std::error_code ec;
    // Makes the parents too: for "3D/Room" this includes "3D", where the scene file Room.xml goes,
    // so no other folder has to be made. The error_code form reports a failure without throwing.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot make " + folder.string() + ": " + ec.message();
        return false;
    }

    // The background: one tile per face, each showing its whole picture.
    {
        Anim anim;
        anim.version = 2;
        anim.frameCount = 1;
        PackageWriter package;
        for (int f = 0; f < 6; ++f) {
            std::string entry;
            if (!addPicture(package, d.faces[f], "face" + std::to_string(f), d.jpegQuality, entry, error))
                return false;
            // A default rectangle runs from -500 to 500 both ways, the full face, so only the face
            // number has to be set.
            PanoramaRect whole;
            whole.face = f;
            AnimTile tile;
            tile.fileName = entry;
            tile.coords.push_back(tileCoords(whole));
            anim.tiles.push_back(tile);
        }
        if (!writePackage((folder / "background.wpa").string(), "background", anim, package, error))
            return false;
    }

    for (const PanoramaAnimation& a : d.animations) {
        Anim anim;
        anim.version = a.version;
        anim.frameCount = a.frames;
        PackageWriter package;
        for (size_t i = 0; i < a.tiles.size(); ++i) {
            std::string entry;
            // The tile's index is part of the fallback name, so flat colours of different tiles
            // get entries of their own: "fire_tile0.jpg", "fire_tile1.jpg".
            if (!addPicture(package, a.tiles[i].picture, a.name + "_tile" + std::to_string(i), d.jpegQuality, entry,
                            error))
                return false;
            AnimTile tile;
            tile.fileName = entry;
            tile.coords.push_back(tileCoords(a.tiles[i].rect));
            anim.tiles.push_back(tile);
        }
        for (const PanoramaPick& p : a.picks) {
            AnimPick pick;
            rectCorners(p.rect, pick.vertices);
            pick.indices = {0, 1, 2, 0, 2, 3};
            pick.alpha = {p.alpha, p.alpha};
            anim.picks.push_back(pick);
        }
        for (const std::string& file : a.entries) {
            Bytes bytes;
            if (!readFile(file, bytes)) {
                error = "cannot read " + file;
                return false;
            }
            // Keeps the full file name, unlike mediumOf, which rebuilds it. A name already in the
            // package, from a tile or an earlier entry, keeps its first bytes.
            const std::string name = std::filesystem::path(file).filename().string();
            if (!package.has(name))
                package.add(name, bytes);
        }
        if (!writePackage((folder / (a.name + ".wpa")).string(), a.name, anim, package, error))
            return false;
    }

    // Written last, after the packages have succeeded. The suffix is added to the warp's text and
    // does not replace an extension, so "3D/Room" gives "3D/Room.xml" beside the folder.
    const std::string scenePath = (root / (d.warp + ".xml")).string();
    const std::string scene = sceneText(d);
    if (!updateFile(scenePath, Bytes(scene.begin(), scene.end()))) {
        error = "cannot write " + scenePath;
        return false;
    }
    return true;
}

} // namespace katools
