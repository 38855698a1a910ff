#pragma once
// The engine core: the first object the program makes and the last it
// deletes. It keeps the program path, the application name and save-folder
// template, the named tags (language, platform, edition part, display
// definition), the file-activity record and the registered localisation
// table.
#include <map>
#include <memory>

#include "foundation/KaLog.h"
#include "foundation/KaPath.h"
#include "foundation/KaString.h"
#include "KaThread.h"

class LocFile;
class TiXmlDocument;

// Language code of the user's locale, such as "en" or "fr"; "en" when the
// locale names no language.
KaString KaGetSystemLanguage();

class KaCore
{
public:
    // Get-or-create accessor of the one core.
    static KaCore* instance();
    // Deletes the core and nulls the global pointer; the next instance()
    // builds a fresh one. Called by the program entry at shutdown.
    static void deleteInstance();

    KaCore();
    virtual ~KaCore();

    // Stores argv[0] as the program path and makes the program's folder the
    // working directory (unchanged when the path has no folder part).
    void setProgramPath(int argc, char* argv[]);
    void setProgramPath(const KaPath& path);
    KaPath programPath() const { return m_programPath; }

    KaString appName() const { return m_appName; }
    void setAppName(const KaString& name) { m_appName = name; }
    KaString backupPathTemplate() const { return m_backupPathTemplate; }
    void setBackupPathTemplate(const KaString& pathTemplate) { m_backupPathTemplate = pathTemplate; }

    // The tag's value; an unset tag reads as the empty string (and is
    // entered with that value).
    KaString getTag(const KaString& name);
    // Sets a tag, logging "Switched tag" when its value changes.
    void setTag(const KaString& name, const KaString& value);
    void setLanguage(const KaString& language) { setTag("language", language); }
    KaString language() { return getTag("language"); }
    // True when some tag currently holds this value (never for "").
    bool hasTagValue(const KaString& value) const;
    // True when the tag has been entered, whatever its value (the game tests
    // "HD" and "SD" this way). Unlike getTag it enters nothing.
    bool hasTag(const KaString& name) const { return m_tags.find(name) != m_tags.end(); }

    // Registers the localisation table (not owned).
    void addLoc(LocFile* loc);
    LocFile* loc() const { return m_loc; }

    // Login name of the user; "unknown" when the system cannot tell.
    KaString userName() const;

    // File-activity record: while recording is on, every attempt of the
    // native file layer to open a file is appended to activityDocument, and
    // the whole document is rewritten to "<activityPath>/<user>.xml" every
    // 5 seconds of activity-timer time. Switching on starts the timer;
    // switching while on saves at once; switching off stops and resets it.
    void setActivityRecording(bool on);
    // The folder of the record (created when missing; relative to the
    // working directory, never mapped into the save folder).
    void setActivityPath(const KaPath& folder);
    // One "File" element; nothing while recording is off.
    void recordFileActivity(const KaString& relativePath, const KaString& realPath,
                            const KaString& mode, bool opened);
    // Saves the record and arms the next save 5 seconds on. Returns false.
    bool onActivityTimer();
    // Runs onActivityTimer when the armed save is due. The engine's frame
    // step (KaTimer::updateAll) calls it once a frame; nothing happens
    // without a core.
    static void updateActivityTimer();

    // Turned by the application when false.
    bool landscapeOrientation;
    // When true, missing files are searched in tag-named variant folders.
    bool variantsEnabled;

    // The core sits below the game-time timers: the period of the activity
    // saves runs on a clock of its own, paused at zero while stopped, and the
    // save is due when its elapsed time reaches activityAlarm.
    KaRealTimer activityTimer;
    bool activityRecording;
    KaPath activityPath;
    // Its value is the name of the file it is saved to. Held by pointer so
    // that this header, included nearly everywhere, does not bring TinyXML.
    const std::unique_ptr<TiXmlDocument> activityDocument;
    // Microseconds of activityTimer time; meaningful while armed.
    double activityAlarm;
    bool activityAlarmArmed;

    // Timer time between two saves of the activity record.
    static constexpr double activityPeriod = 5000000.0;

private:
    KaCore(const KaCore&) = delete;
    KaCore& operator=(const KaCore&) = delete;

    void init();
    void saveActivity();
    void armActivityAlarm();

    // Key order of strcmp on the texts.
    struct TextLess {
        bool operator()(const KaString& a, const KaString& b) const;
    };
    typedef std::map<KaString, KaString, TextLess> TagMap;

    KaPath m_programPath;
    KaString m_appName;
    KaString m_backupPathTemplate;
    TagMap m_tags;
    LocFile* m_loc;
};
