#pragma once
// kagen: a data folder made from a folder of text descriptions. The .gen
// files describe pictures, sounds, videos and packages; the .warp files are
// kawarp's panoramas; everything else is copied.
#include <map>
#include <string>

#include "Canvas.h"
#include "katools/ByteWriter.h"

namespace kagen {

// The description formats and the rules of the walk, as `kagen --help`
// shows them.
extern const char* const generatorHelp;

// The output folder, and which statement wrote each of its files.
class Output
{
public:
    explicit Output(const std::string& root) : m_root(root) {}

    const std::string& root() const { return m_root; }
    // The file under the root.
    std::string path(const std::string& relative) const;
    // Takes the relative path for 'by' (a description's FILE:LINE, or the
    // file copied). False with the reason when another took it already.
    bool claim(const std::string& relative, const std::string& by, std::string& error);
    // Claims the path and writes the bytes there (folders made). A file that
    // already holds them is left alone.
    bool write(const std::string& relative, const katools::Bytes& bytes, const std::string& by,
               std::string& error);

private:
    std::string m_root;
    std::map<std::string, std::string> m_claims;
};

// The font the labels are drawn in, loaded when a first label needs it.
class FontSource
{
public:
    explicit FontSource(const std::string& path) : m_path(path) {}

    const std::string& path() const { return m_path; }
    // False with the reason when the font cannot be loaded.
    bool get(Font*& font, std::string& error);

private:
    std::string m_path;
    Font m_font;
};

// Runs the statements of one .gen file in order. False with
// "FILE:LINE: what" at the first mistake or failure.
bool runGenFile(const std::string& file, Output& output, FontSource& font, std::string& error);

// The whole source folder into the output folder. False with the message
// ("FILE:LINE: what", or "FILE: what" for a whole file).
bool generate(const std::string& source, const std::string& output, const std::string& fontPath,
              std::string& error);

} // namespace kagen
