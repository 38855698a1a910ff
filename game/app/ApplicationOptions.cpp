// The options of the active profile ("Profile<n>/options.xml") and the
// record of which profile is active ("options.xml" at the root of the save
// folder). Both are documents without a root element: top-level elements
// whose values are attributes. The files are the user's to edit, so every
// value read is checked before it is used.
#include "Application.h"

#include <tinyxml.h>

#include "base/ProfileFiles.h"
#include "base/Volumes.h"
#include "base/WholeNumber.h"
#include "core/KaCore.h"
#include "core/KaDirectory.h"
#include "core/KaPathResolver.h"
#include "core/KaSaveFile.h"
#include "foundation/KaLog.h"
#include "foundation/KaMathUtil.h"
#include "media/KaSoundManager.h"
#include "platform/KaPlatformWindow.h"
#include "ui/KaMainWindow.h"
#include "ui/KaScreen.h"

namespace {

const int kProfileCount = 5;

// The channels whose volumes the file keeps, with their keys.
struct VolumeKey
{
    const char* element;
    const char* channel;
};
const VolumeKey kVolumes[] = {
    {"SFXVolume", "sfx"}, {"MusicVolume", "music"}, {"DialogVolume", "dialog"}, {"VideoVolume", "video"}};

// A whole number of an attribute; one that is there but no number is
// logged with what happens instead, and read as missing.
bool wholeAttribute(const TiXmlElement& element, const char* name, int& value, const char* who, const char* instead)
{
    const KaAttributeRead read = readWholeAttribute(element, name, value);
    if (read == KaAttributeRead::Bad)
        KaLog("[%s] %s %s \"%s\" is no number: %s\n", who, element.Value(), name, element.Attribute(name), instead);
    return read == KaAttributeRead::Read;
}

// The integer of the attribute "value"; 0 when it is missing or not a number.
int intValue(const TiXmlElement* element)
{
    int value = 0;
    if (!wholeAttribute(*element, "value", value, "Application::readOptions", "0"))
        value = 0;
    return value;
}

TiXmlElement* valueElement(const char* name, const KaString& value)
{
    TiXmlElement* element = new TiXmlElement(name);
    element->SetAttribute("value", value.c_str());
    return element;
}

TiXmlElement* valueElement(const char* name, int value)
{
    TiXmlElement* element = new TiXmlElement(name);
    element->SetAttribute("value", value);
    return element;
}

TiXmlElement* volumeElement(const char* name, float volume)
{
    KaString text;
    text.format("%f", double(volume));
    return valueElement(name, text);
}

void addComment(TiXmlDocument& document, const char* text)
{
    TiXmlComment comment;
    comment.SetValue(text);
    document.InsertEndChild(comment);
}

// Whether the text is well-formed UTF-8. A file without a declaration is
// read byte by byte, but the file written back declares itself and is read
// as UTF-8, where a stray lead byte swallows the closing quote: such a text
// would make the whole written file unreadable.
bool isUtf8(const char* text)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        int more = 0;
        if (*p < 0x80)
            more = 0;
        else if (*p >= 0xC2 && *p <= 0xDF)
            more = 1;
        else if (*p >= 0xE0 && *p <= 0xEF)
            more = 2;
        else if (*p >= 0xF0 && *p <= 0xF4)
            more = 3;
        else
            return false;
        ++p;
        for (; more > 0; --more, ++p)
            if ((*p & 0xC0) != 0x80)
                return false;
    }
    return true;
}

// A debug key: its "value" when the element and attribute exist and the
// value can be written back.
bool debugValue(const TiXmlDocument& document, const char* name, KaString& value)
{
    const TiXmlElement* element = document.FirstChildElement(name);
    const char* text = element ? element->Attribute("value") : nullptr;
    if (!text)
        return false;
    if (!isUtf8(text)) {
        KaLog("[Application::readOptions] %s is not UTF-8: ignored\n", name);
        return false;
    }
    value = text;
    return true;
}

// A folder below the working directory: relative, and never up a level.
bool isPlainFolder(const char* folder)
{
    const KaPath path(folder);
    if (path.beginsWith("/"))
        return false;
    const KaArray<KaString> parts = path.split("/");
    for (unsigned i = 0; i < parts.size(); ++i)
        if (parts[i] == "..")
            return false;
    return true;
}

} // namespace

bool Application::isOversizedProfileFile(const KaPath& path)
{
    return isOversizedFile(path, kMaxProfileFileSize, "[Application]");
}

bool Application::loadProfileFile(TiXmlDocument& document, const KaString& name)
{
    KaBackup* backup = KaBackup::instance();
    if (!backup->exists(name))
        return false;
    if (isOversizedProfileFile(KaGetBackupPath(name)))
        return false;
    return backup->load(document, name);
}

bool Application::saveProfileFile(TiXmlDocument& document, const KaString& name)
{
    const KaPath path = KaGetBackupPath(name);
    if (path.length() != 0)
        KaDirectory::makeDirectories(path.directory());
    return KaBackup::instance()->save(document, name);
}

void Application::resetOptions()
{
    m_options = GameOptions();
    KaMainWindow* window = KaMainWindow::instance();
    window->setFullscreen(true);
    const KaVector2s32 desktop = KaMainWindow::desktopSize();
    window->setSize(KaVector3f32(float(desktop.x), float(desktop.y), 0.0f));
}

void Application::applyDebugResolution(const TiXmlDocument& document)
{
    const TiXmlElement* element = document.FirstChildElement("DebugResolution");
    if (!element)
        return;
    const KaVector2s32 desktop = KaMainWindow::desktopSize();
    int side[2] = {desktop.x, desktop.y};
    // A window beyond what the display offers shows nothing more, and its
    // frames cost what the file asked for.
    int largest[2] = {0, 0};
    kaPlatformLargestDisplaySize(largest[0], largest[1]);
    static const char* const names[2] = {"x", "y"};
    for (int i = 0; i < 2; ++i) {
        int value = 0;
        if (!wholeAttribute(*element, names[i], value, "Application::readOptions", "ignored"))
            continue;
        // Without the display's size to bound it, no side from the file is
        // taken.
        if (value < 1 || largest[i] < 1) {
            KaLog("[Application::readOptions] DebugResolution %s=%d ignored\n", names[i], value);
            continue;
        }
        if (value > largest[i]) {
            KaLog("[Application::readOptions] DebugResolution %s=%d is more than the display offers: %d\n",
                  names[i], value, largest[i]);
            value = largest[i];
        }
        side[i] = value;
    }
    KaMainWindow::instance()->setSize(KaVector3f32(float(side[0]), float(side[1]), 0.0f));
    m_options.debugResolutionSet = true;
}

void Application::readOptions(const KaString& fileName)
{
    // A profile's debug keys stay with that profile.
    m_debugLanguage = KaString();
    m_debugPlatform = KaString();
    m_debugPart = KaString();
    resetOptions();

    // A profile is opened by reading its options: what a save cut short
    // left in its folder goes then.
    if (m_currentProfileIndex >= 0)
        removeUnfinishedSaves(m_currentProfileIndex);

    TiXmlDocument document;
    if (!loadProfileFile(document, profileFileName(m_currentProfileIndex, fileName)))
        return;

    applyDebugResolution(document);
    if (const TiXmlElement* element = document.FirstChildElement("DebugFullScreen")) {
        int value = 0;
        if (wholeAttribute(*element, "value", value, "Application::readOptions", "ignored")) {
            KaMainWindow::instance()->setFullscreen(value > 0);
            m_options.debugFullScreenSet = true;
        }
    }

    struct FlagKey
    {
        const char* element;
        bool GameOptions::*field;
    };
    static const FlagKey flags[] = {
        {"Difficulty", &GameOptions::difficulty},
        {"Subtitles", &GameOptions::subtitles},
        {"DragMouse", &GameOptions::dragMouse},
        {"ContextualCursor", &GameOptions::contextualCursor},
        {"PermanentHelp", &GameOptions::markers},
        {"InverseLook", &GameOptions::inverseLook},
        {"compassLook", &GameOptions::compassLook}};
    KaSoundManager* sound = KaSoundManager::instance();
    for (const TiXmlElement* e = document.FirstChildElement(); e; e = e->NextSiblingElement()) {
        const KaString name(e->Value());
        for (const FlagKey& flag : flags)
            if (name == flag.element)
                m_options.*flag.field = intValue(e) > 0;
        for (const VolumeKey& volume : kVolumes)
            if (name == volume.element)
                sound->setChannelVolume(volume.channel, volumeAttribute(*e, "value", 0.0f));
    }

    KaCore* core = KaCore::instance();
    if (debugValue(document, "DebugLanguage", m_debugLanguage))
        core->setLanguage(m_debugLanguage);
    if (debugValue(document, "DebugPlatform", m_debugPlatform))
        core->setTag("platform", m_debugPlatform);
    if (debugValue(document, "DebugPart", m_debugPart))
        core->setTag("part", m_debugPart);

    if (const TiXmlElement* element = document.FirstChildElement("ActivityTracking")) {
        if (element->Attribute("value")) {
            m_options.activityTrackingSet = true;
            // Without a folder the records go into one named by the edition
            // alone, never into the root of the file system.
            const char* folder = element->Attribute("path");
            KaString path;
            if (folder && *folder && (!isUtf8(folder) || !isPlainFolder(folder)))
                KaLog("[Application::readOptions] ActivityTracking path %s refused\n", folder);
            else if (folder && *folder) {
                path = folder;
                path.append("/");
            }
            path.append(core->getTag("part"));
            core->setActivityRecording(intValue(element) != 0);
            core->setActivityPath(KaPath(path));
        }
    }
}

void Application::writeOptions(const KaString& fileName)
{
    if (m_currentProfileIndex == -1)
        return;

    TiXmlDocument document;
    document.InsertEndChild(TiXmlDeclaration("1.0", "", ""));
    TiXmlElement version("GameVersion");
    version.SetAttribute("major", "1");
    version.SetAttribute("minor", "0");
    document.InsertEndChild(version);

    KaMainWindow* window = KaMainWindow::instance();
    if (m_options.debugResolutionSet) {
        const KaVector3f32 screen = KaScreen::instance()->size;
        TiXmlElement resolution("DebugResolution");
        resolution.SetAttribute("x", KaTruncate(screen.x));
        resolution.SetAttribute("y", KaTruncate(screen.y));
        document.InsertEndChild(resolution);
    } else {
        addComment(document, " <DebugResolution x=\"1024\" y=\"768\"/> ");
    }
    if (m_options.debugFullScreenSet)
        document.LinkEndChild(valueElement("DebugFullScreen", window->isFullscreen() ? 1 : 0));
    else
        addComment(document, " <DebugFullScreen value=\"0\"/> ");

    document.LinkEndChild(valueElement("Difficulty", m_options.difficulty ? 1 : 0));
    document.LinkEndChild(valueElement("Subtitles", m_options.subtitles ? 1 : 0));
    document.LinkEndChild(valueElement("DragMouse", m_options.dragMouse ? 1 : 0));
    document.LinkEndChild(valueElement("ContextualCursor", m_options.contextualCursor ? 1 : 0));
    document.LinkEndChild(valueElement("PermanentHelp", m_options.markers ? 1 : 0));
    document.LinkEndChild(valueElement("InverseLook", m_options.inverseLook ? 1 : 0));
    document.LinkEndChild(valueElement("compassLook", m_options.compassLook ? 1 : 0));
    KaSoundManager* sound = KaSoundManager::instance();
    for (const VolumeKey& volume : kVolumes)
        document.LinkEndChild(volumeElement(volume.element, sound->channelVolume(volume.channel)));

    if (m_debugLanguage.length() != 0)
        document.LinkEndChild(valueElement("DebugLanguage", m_debugLanguage));
    addComment(document, "<DebugLanguage value=\"en\"/> (example values: en, fr, it, es, de, ru, pl ...) ");
    if (m_debugPlatform.length() != 0)
        document.LinkEndChild(valueElement("DebugPlatform", m_debugPlatform));
    addComment(document, "<DebugPlatform value=\"iPad\"/> (example values: iPad, iPhone, PC, MacOSX ...) ");
    if (m_debugPart.length() != 0)
        document.LinkEndChild(valueElement("DebugPart", m_debugPart));
    addComment(document, "<DebugPart value=\"Part1\"/> (example values: Part1, Part2, Part3, Full ...) ");

    if (m_options.activityTrackingSet) {
        KaCore* core = KaCore::instance();
        TiXmlElement* tracking = valueElement("ActivityTracking", core->activityRecording ? 1 : 0);
        tracking->SetAttribute("path", core->activityPath.directory().c_str());
        document.LinkEndChild(tracking);
    }

    saveProfileFile(document, profileFileName(m_currentProfileIndex, fileName));
}

void Application::readActiveProfile(const KaString& fileName)
{
    m_currentProfileIndex = -1;
    // Read once, at start-up: a record cut short while it was written goes.
    removeUnfinishedRootSaves();
    TiXmlDocument document;
    if (!loadProfileFile(document, fileName))
        return;
    const TiXmlElement* element = document.FirstChildElement("ActiveProfile");
    int value = 0;
    if (!element || !wholeAttribute(*element, "value", value, "Application::readActiveProfile", "none is active"))
        return;
    if (value < 0 || value >= kProfileCount) {
        KaLog("[Application::readActiveProfile] no profile %d: none is active\n", value);
        return;
    }
    m_currentProfileIndex = value;
}

void Application::writeActiveProfile(const KaString& fileName)
{
    TiXmlDocument document;
    document.InsertEndChild(TiXmlDeclaration("1.0", "", ""));
    document.LinkEndChild(valueElement("ActiveProfile", m_currentProfileIndex));
    saveProfileFile(document, fileName);
}

void Application::clearActiveProfile()
{
    m_currentProfileIndex = -1;
}
