/*
 * Holds program-wide state behind one lazily built object: a map of named tags, the program path
 * with the working directory taken from it, and an XML document recording file opens.
 * KaBaseFile::nativeOpen feeds that document through recordFileActivity, and updateActivityTimer
 * writes it out when the armed alarm is due. Saving needs two calls, in either order:
 * setActivityPath gives the document its file name, and setActivityRecording starts the clock and
 * lets entries in.
 */
#include "KaCore.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include <tinyxml.h>

#include "KaDirectory.h"
#include "platform/KaPlatformSystem.h"
#include "KaXml.h"

KaString KaGetSystemLanguage()
{
    std::string code;
    if (!kaPlatformLocaleLanguage(code))
        return KaString("en"); // the language every resource falls back on
    return KaString(code.c_str());
}

namespace {
KaCore* g_core = nullptr;
}

KaCore* KaCore::instance()
{
    // g_core is assigned only once the constructor has returned, so nothing reached from KaCore()
    // may call instance(): it would find null and start another construction.
    if (!g_core)
        g_core = new KaCore();
    return g_core;
}

void KaCore::deleteInstance()
{
    // The pointer is cleared after the destructor has run, so code reached by the final save still
    // gets this object from instance() instead of a new one.
    delete g_core;
    g_core = nullptr;
}

bool KaCore::TextLess::operator()(const KaString& a, const KaString& b) const
{
    return strcmp(a.c_str(), b.c_str()) < 0;
}

KaCore::KaCore()
    : landscapeOrientation(true)
    , variantsEnabled(false)
    , activityRecording(false)
    , activityDocument(new TiXmlDocument())
    , activityAlarm(0.0)
    , activityAlarmArmed(false)
    , m_loc(nullptr)
{
    init();
}

KaCore::~KaCore()
{
    if (activityRecording)
        saveActivity();
    // The localisation table belongs to the application.
    m_loc = nullptr;
}

void KaCore::init()
{
    setLanguage(KaGetSystemLanguage());
    landscapeOrientation = true;
    variantsEnabled = false;
    m_loc = nullptr;
    // An XML declaration has to precede the root element, so it is linked first. The document owns
    // both nodes from here on.
    activityDocument->LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
    activityDocument->LinkEndChild(new TiXmlElement("Activities"));
}

// ------------------------------------------------------------ file activity

void KaCore::saveActivity()
{
    // A failed save changes nothing and is not reported; the next one
    // rewrites the whole record anyway.
    const char* name = activityDocument->Value();
    if (name && *name)
        KaXmlWriteFile(*activityDocument, name);
}

void KaCore::armActivityAlarm()
{
    // Counted from now, not from the previous alarm: at 7,000,000 elapsed the next save is due at
    // 12,000,000, and a late frame causes no burst of catch-up saves.
    activityAlarm = activityTimer.timeElapsed() + activityPeriod;
    activityAlarmArmed = true;
}

void KaCore::setActivityRecording(bool on)
{
    // Tests the old state, before the flag changes, so switching off still saves the last entries.
    if (activityRecording)
        saveActivity();
    activityRecording = on;
    if (on) {
        activityTimer.start();
        armActivityAlarm();
    } else {
        // Stopped: paused, every mark back to zero.
        activityTimer.pause();
        activityTimer = KaRealTimer();
        activityAlarm = 0.0;
        activityAlarmArmed = false;
    }
}

void KaCore::setActivityPath(const KaPath& folder)
{
    activityPath = folder;
    KaString name;
    // Folder "logs" and user "anna" give "logs/anna.xml". Entries already recorded stay in the
    // document and go to the new file.
    name.format("%s/%s.xml", activityPath.c_str(), userName().c_str());
    // A folder that cannot be made shows at the save, which fails quietly.
    KaDirectory::makeDirectories(activityPath);
    activityDocument->SetValue(name.c_str());
}

void KaCore::recordFileActivity(const KaString& relativePath, const KaString& realPath,
                                const KaString& mode, bool opened)
{
    if (!activityRecording)
        return;
    TiXmlElement* file = new TiXmlElement("File");
    file->SetAttribute("relativePath", relativePath.c_str());
    file->SetAttribute("realPath", realPath.c_str());
    file->SetAttribute("mode", mode.c_str());
    char flag[64];
    std::snprintf(flag, sizeof flag, "%d", opened);
    file->SetAttribute("opened", flag);

    TiXmlElement* activities = activityDocument->FirstChildElement("Activities");
    if (!activities)
        activities = activityDocument->LinkEndChild(new TiXmlElement("Activities"))->ToElement();
    TiXmlElement* record = activities->FirstChildElement("KaFileActivity");
    if (!record)
        record = activities->LinkEndChild(new TiXmlElement("KaFileActivity"))->ToElement();
    record->LinkEndChild(file);
}

bool KaCore::onActivityTimer()
{
    saveActivity();
    armActivityAlarm();
    return false;
}

void KaCore::updateActivityTimer()
{
    KaCore* core = g_core;
    if (!core || !core->activityRecording || !core->activityAlarmArmed)
        return;
    if (core->activityTimer.timeElapsed() < core->activityAlarm)
        return;
    // Disarmed before the save, which arms it again; an update reached from inside the save would
    // return early.
    core->activityAlarmArmed = false;
    core->onActivityTimer();
}

void KaCore::setProgramPath(int argc, char* argv[])
{
    if (argc < 1 || !argv || !argv[0]) {
        setProgramPath(KaPath());
        return;
    }
    setProgramPath(KaPath(argv[0]));
}

void KaCore::setProgramPath(const KaPath& path)
{
    // Kept as given: a relative path still refers to the directory the process was in before the
    // change below.
    m_programPath = path;
    const KaPath folder = m_programPath.directory();
    // Failure leaves the working directory as it was; nothing to report.
    if (folder.length() > 0)
        kaPlatformChangeDirectory(folder.c_str());
}

KaString KaCore::getTag(const KaString& name)
{
    return m_tags[name];
}

void KaCore::setTag(const KaString& name, const KaString& value)
{
    TagMap::iterator it = m_tags.find(name);
    if (it == m_tags.end()) {
        KaLog("Switched tag \"%s\" from \"\" to \"%s\"\n", name.c_str(), value.c_str());
        m_tags.insert(TagMap::value_type(name, value));
        return;
    }
    // A reference into the map: the log line must run before the assignment, or it would print the
    // new value twice.
    const KaString& old = it->second;
    if (old.length() == value.length() && memcmp(old.c_str(), value.c_str(), value.length()) == 0)
        return;
    KaLog("Switched tag \"%s\" from \"%s\" to \"%s\"\n", name.c_str(), old.c_str(), value.c_str());
    it->second = value;
}

bool KaCore::hasTagValue(const KaString& value) const
{
    // An unset tag reads as "", which names no variant folder.
    if (value.c_str()[0] == '\0')
        return false;
    for (TagMap::const_iterator it = m_tags.begin(); it != m_tags.end(); ++it)
        if (strcmp(it->second.c_str(), value.c_str()) == 0)
            return true;
    return false;
}

void KaCore::addLoc(LocFile* loc)
{
    if (m_loc)
        KaLog("KaCore::addLoc: There is already a loc\n");
    m_loc = loc;
}

KaString KaCore::userName() const
{
    std::string name;
    // An empty name counts as a failure, so setActivityPath never builds a file called just
    // ".xml".
    if (!kaPlatformUserName(name) || name.empty())
        return KaString("unknown");
    return KaString(name.c_str());
}
