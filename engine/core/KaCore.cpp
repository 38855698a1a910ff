#include "KaCore.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "KaPlatformSystem.h"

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
    if (!g_core)
        g_core = new KaCore();
    return g_core;
}

void KaCore::deleteInstance()
{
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
    , m_loc(nullptr)
{
    init();
}

KaCore::~KaCore()
{
    // The localisation table belongs to the application.
    m_loc = nullptr;
}

void KaCore::init()
{
    setLanguage(KaGetSystemLanguage());
    landscapeOrientation = true;
    variantsEnabled = false;
    m_loc = nullptr;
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
    if (!kaPlatformUserName(name) || name.empty())
        return KaString("unknown");
    return KaString(name.c_str());
}
