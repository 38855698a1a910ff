#pragma once
// The engine core: the first object the program makes and the last it
// deletes. It keeps the program path, the application name and save-folder
// template, the named tags (language, platform, edition part, display
// definition) and the registered localisation table.
#include <map>

#include "KaLog.h"
#include "KaPath.h"
#include "KaString.h"

class LocFile;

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

    // Turned by the application when false.
    bool landscapeOrientation;
    // When true, missing files are searched in tag-named variant folders.
    bool variantsEnabled;

private:
    KaCore(const KaCore&) = delete;
    KaCore& operator=(const KaCore&) = delete;

    void init();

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
