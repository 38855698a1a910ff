#include "KaSubtitles.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "core/KaFile.h"
#include "foundation/KaLog.h"
#include "foundation/KaPath.h"
#include "KaFormat.h"
#include "core/KaXml.h"

namespace {

// Reads integers separated by the given characters, as sscanf reads
// "%d<c>%d<c>..." (leading white space before each number skipped). The
// values are 64-bit: no text makes them overflow. Returns how many were read.
int scanIntegers(const char* text, const char* separators, long long* values, int count)
{
    const char* p = text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            if (*p != separators[i - 1])
                return i;
            ++p;
        }
        char* end = nullptr;
        const long long value = std::strtoll(p, &end, 10);
        if (end == p)
            return i;
        values[i] = value;
        p = end;
    }
    return count;
}

// "hh:mm:ss,mmm" in microseconds; missing fields count 0.
double srtTime(const KaString& text)
{
    long long fields[4] = {0, 0, 0, 0};
    scanIntegers(text.c_str(), "::,", fields, 4);
    return (((double(fields[0]) * 60.0 + double(fields[1])) * 60.0 + double(fields[2])) * 1000.0
            + double(fields[3]))
           * 1000.0;
}

// Whole seconds of an XML attribute in microseconds; 0 when absent.
double xmlSeconds(const char* text)
{
    long long seconds = 0;
    if (text)
        scanIntegers(text, "", &seconds, 1);
    return double(seconds) * 1000000.0;
}

// The part of a file name before its first "."; empty without one.
KaString beforeFirstDot(const KaString& fileName)
{
    unsigned dot = 0;
    if (!fileName.find(".", &dot))
        return KaString();
    return fileName.substr(0, dot);
}

} // namespace

KaSubtitles::KaSubtitles() : hideNext(true), nextLine(0)
{
    timer.onAlarm.add(this, &KaSubtitles::step, 0.0f);
}

KaSubtitles::~KaSubtitles()
{
    timer.onAlarm.remove(this, &KaSubtitles::step, 0.0f);
    lines.clear();
}

void KaSubtitles::load(const KaString& path, const KaString& nameSource)
{
    lines.clear();
    if (!KaBaseFile::fileExists(KaPath(path)))
        return;
    filePath = path;
    const KaString fileName = KaPath(filePath).fileName();
    unsigned dot = 0;
    const unsigned from = fileName.find(".", &dot) ? dot + 1 : 1;
    extension = fileName.substr(from, 3);
    name = beforeFirstDot(nameSource.isEmpty() ? fileName : KaPath(nameSource).fileName());
    if (extension == "srt")
        parseSrt();
    else if (extension == "xml")
        parseXml();
}

void KaSubtitles::parseSrt()
{
    KaFile file;
    if (!file.open(filePath, KaBaseFile::Read))
        return;
    int lineNumber = 0;
    auto readLine = [&file, &lineNumber]() {
        ++lineNumber;
        return file.readLine();
    };

    // Blocks are gathered here and added to lines at once, which then
    // grows a single time.
    std::vector<SubtitleLine> read;
    for (;;) {
        if (file.isEnd())
            break;
        KaString line = readLine();
        while (line.isEmpty() && !file.isEnd())
            line = readLine();
        if (file.isEnd())
            break;

        SubtitleLine entry;
        long long number = 0;
        scanIntegers(line.c_str(), "", &number, 1);
        const long long index = number - 1;
        entry.index = int32_t(index < INT32_MIN ? INT32_MIN : (index > INT32_MAX ? INT32_MAX : index));

        if (file.isEnd())
            break;
        const KaString timeLine = readLine();
        const KaArray<KaString> parts = timeLine.split("-->");
        if (parts.size() != 2)
            KaLog("KaSubtitles::parseSrt: srt error on file %s on line %d\n", filePath.c_str(),
                  lineNumber);
        entry.startTime = parts.size() > 0 ? srtTime(parts[0]) : 0.0;
        // Without an end the line is shown for no time.
        entry.endTime = parts.size() > 1 ? srtTime(parts[1]) : entry.startTime;

        // A block without text at the very end is dropped.
        if (file.isEnd())
            break;
        // The text is joined in one growing buffer and made a string once;
        // appended line after line to a string, every line would move all
        // that came before it.
        line = readLine();
        std::string text;
        while (!line.isEmpty()) {
            text.append(line.c_str(), line.length());
            text.append("<br/>");
            if (file.isEnd())
                break;
            line = readLine();
        }
        if (!text.empty())
            entry.text = KaString(text.data(), unsigned(text.size()));
        read.push_back(entry);
    }

    if (read.empty())
        return;
    KaArray<SubtitleLine>::Implementation& storage = lines.privateStorage();
    if (storage.capacity < storage.size + read.size())
        storage.reallocate(unsigned(storage.size + read.size()));
    for (const SubtitleLine& entry : read)
        lines.pushBack(entry);
}

void KaSubtitles::parseXml()
{
    TiXmlDocument document;
    if (!KaXmlLoadFile(document, filePath, "KaSubtitles::parseXml"))
        return;
    KaXmlReleaseBuffer();

    const TiXmlElement* set = document.FirstChildElement("KINEMATIC_SUBTITLES_SET");
    const TiXmlElement* first = set ? set->FirstChildElement("KINEMATIC_SUBTITLES") : nullptr;
    for (const TiXmlElement* subtitles = first; subtitles;
         subtitles = subtitles->NextSiblingElement()) {
        const char* setName = subtitles->Attribute("name");
        if (name != (setName ? setName : ""))
            continue;
        for (const TiXmlElement* element = subtitles->FirstChildElement("SUBTITLE_TEXT"); element;
             element = element->NextSiblingElement()) {
            SubtitleLine entry;
            entry.startTime = xmlSeconds(element->Attribute("start"));
            entry.endTime = xmlSeconds(element->Attribute("end"));
            const TiXmlNode* child = element->FirstChild();
            if (child && child->ToText())
                entry.text = child->Value();
            lines.pushBack(entry);
        }
    }
}

void KaSubtitles::start()
{
    nextLine = 0;
    hideNext = true;
    timer.start();
    timer.timeFromLastTimeElapsed();
    step();
}

void KaSubtitles::stop()
{
    timer.stop();
}

void KaSubtitles::setAlarmIn(double delay)
{
    // Also NaN: anything not ahead fires at the next update.
    if (!(delay > 0.0))
        delay = 0.0;
    const double never = 9.0e18;
    timer.setAlarm(delay >= never ? uint64_t(never) : uint64_t(delay));
}

bool KaSubtitles::step()
{
    const double elapsed = timer.peekTimeFromLastTimeElapsed();
    const bool lineLeft = nextLine >= 0 && unsigned(nextLine) < lines.size();
    if (hideNext) {
        hideNext = false;
        if (lineLeft)
            setAlarmIn(lines[unsigned(nextLine)].startTime - elapsed);
        else
            stop();
        onTextChanged.call(KaString());
        return false;
    }

    hideNext = true;
    if (!lineLeft) {
        // The lines were replaced while the track ran.
        stop();
        onTextChanged.call(KaString());
        return false;
    }
    const SubtitleLine& line = lines[unsigned(nextLine)];
    const KaString text = formatText(line.text);
    setAlarmIn(line.endTime - elapsed);
    ++nextLine;
    onTextChanged.call(text);
    return false;
}

double KaSubtitles::timeToNextLine() const
{
    if (nextLine < 0 || unsigned(nextLine) >= lines.size())
        return 0.0;
    if (nextLine == 0)
        return lines[0].startTime;
    return lines[unsigned(nextLine)].startTime - lines[unsigned(nextLine) - 1].endTime;
}

KaString KaSubtitles::formatText(const KaString& text) const
{
    return KaFillFormat(textFormat, text);
}
