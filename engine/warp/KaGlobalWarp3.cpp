#include "KaGlobalWarp3.h"

#include <cstdio>
#include <cstring>

#include <tinyxml.h>

#include "core/KaXml.h"
#include "foundation/KaLog.h"
#include "KaWarp3.h"
#include "KaWarpAttributes.h"

namespace {

void setNumber(TiXmlElement* element, const char* name, int value)
{
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    element->SetAttribute(name, text);
}

// A saved integer: absent reads as 0; a value that is not a number is
// logged and reads as 0 too.
int savedNumber(const TiXmlElement& element, const char* name, const char* entryName)
{
    int value = 0;
    if (kaReadIntAttribute(element, name, value) == KaAttributeRead::Bad)
        KaLog("KaGlobalWarp3::load: %s %s: %s=\"%s\" is not a number\n", element.Value(), entryName, name,
              element.Attribute(name));
    return value;
}

KaString savedName(const TiXmlElement& element)
{
    const char* name = element.Attribute("name");
    return name ? KaString(name) : KaString();
}

} // namespace

bool KaGlobalWarp3::NameOrder::operator()(const KaString& a, const KaString& b) const
{
    const unsigned int na = a.length();
    const unsigned int nb = b.length();
    const int c = std::memcmp(a.c_str(), b.c_str(), na < nb ? na : nb);
    return c < 0 || (c == 0 && na < nb);
}

KaGlobalWarp3::KaGlobalWarp3() : m_previous(nullptr), m_current(nullptr)
{
    m_markerLayout.setName("KaGlobalWarp");
    m_markerLayout.setSizeType(KaILayout::Percent);
    m_markerLayout.setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
}

KaGlobalWarp3::~KaGlobalWarp3()
{
    unloadWarps();
}

// ------------------------------------------------------------- panoramas

void KaGlobalWarp3::disconnect(KaWarp3* warp)
{
    warp->onObjectHit.remove(this, &KaGlobalWarp3::onWarpObjectHit);
    warp->onAnimationFinished.remove(this, &KaGlobalWarp3::onWarpAnimationFinished);
}

void KaGlobalWarp3::release(KaWarp3*& warp)
{
    if (!warp)
        return;
    disconnect(warp);
    warp->unloadAnimations();
    warp->deleteLater();
    warp = nullptr;
}

void KaGlobalWarp3::loadWarp(const KaString& path)
{
    if (m_current) {
        m_current->unloadAnimations();
        disconnect(m_current);
    }
    // A change started while the previous one still held its panorama.
    if (m_previous)
        m_previous->deleteLater();
    m_previous = m_current;

    m_current = new KaWarp3();
    m_current->init(&m_markerLayout);
    m_current->load(path);
    m_current->onObjectHit.add(this, &KaGlobalWarp3::onWarpObjectHit, 0.0f);
    m_current->onAnimationFinished.add(this, &KaGlobalWarp3::onWarpAnimationFinished, 0.0f);
    m_current->setInteractive(true, false);
}

void KaGlobalWarp3::unloadWarps()
{
    release(m_current);
    release(m_previous);
}

KaWarp3* KaGlobalWarp3::takePreviousWarp()
{
    KaWarp3* warp = m_previous;
    m_previous = nullptr;
    return warp;
}

void KaGlobalWarp3::clear()
{
    m_animations.clear();
    m_markers.clear();
}

void KaGlobalWarp3::restoreWarpState()
{
    if (!m_current)
        return;
    KaWarp3* warp = m_current;
    const KaArray<KaString> names(warp->animationNames);
    for (unsigned int i = 0; i < names.size(); ++i) {
        const KaString& name = names[i];
        const AnimationMap::const_iterator anim = m_animations.find(name);
        if (anim != m_animations.end()) {
            const AnimationState& s = anim->second;
            warp->playAnimation(name, s.frameStart, s.loopNum, s.frameEnd, s.pickable, s.pickAlphaMin);
        }
        const MarkerMap::const_iterator marker = m_markers.find(name);
        if (marker != m_markers.end()) {
            const MarkerState& s = marker->second;
            warp->configMarker(s.type, name, unsigned(s.index), s.visible);
        }
    }
    // An exit's marker is recorded under the warp it leads to, as the scene
    // file writes it: the target without its "3D\".
    for (KaLinkedList<KaWarp3::Exit>::Iterator it = warp->exits.begin(); it != warp->exits.end(); ++it) {
        const KaString& target = it->targetPath;
        const KaString key = target.substr(3, target.length());
        const MarkerMap::const_iterator marker = m_markers.find(key);
        if (marker != m_markers.end()) {
            const MarkerState& s = marker->second;
            warp->configMarker(s.type, key, unsigned(s.index), s.visible);
        }
    }
}

// --------------------------------------------------------------- records

void KaGlobalWarp3::setAnimation(const KaString& name, int loopNum, int frameStart, int frameEnd, bool pickable,
                                 uint8_t pickAlphaMin)
{
    AnimationState state;
    state.name = name;
    state.loopNum = loopNum;
    state.frameStart = frameStart;
    state.frameEnd = frameEnd;
    state.pickable = pickable;
    state.pickAlphaMin = pickAlphaMin;
    m_animations.erase(name);
    m_animations.emplace(name, state);

    if (!m_current)
        return;
    // Only the panorama's animation files play; other names are recorded.
    const KaArray<KaString> names(m_current->animationNames);
    for (unsigned int i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            m_current->playAnimation(name, frameStart, loopNum, frameEnd, pickable, pickAlphaMin);
            return;
        }
    }
}

void KaGlobalWarp3::startAnimation(const KaString& name, int loopNum, bool pickable, uint8_t pickAlphaMin)
{
    setAnimation(name, loopNum, 0, 2000000000, pickable, pickAlphaMin);
}

void KaGlobalWarp3::putObject(const KaString& name, bool pickable, uint8_t pickAlphaMin)
{
    setAnimation(name, -1, 0, 1, pickable, pickAlphaMin);
}

void KaGlobalWarp3::showAnimationFrame(const KaString& name, int frame, bool pickable, uint8_t pickAlphaMin)
{
    // The end wraps as the int it is when frame is the largest one.
    const int end = int(uint32_t(frame) + 1u);
    setAnimation(name, -1, frame, end, pickable, pickAlphaMin);
}

void KaGlobalWarp3::removeObject(const KaString& name)
{
    m_animations.erase(name);
    if (m_current)
        m_current->unloadAnimation(name);
}

void KaGlobalWarp3::setMarker(const KaString& name, int type, int index, bool visible)
{
    MarkerState state;
    state.name = name;
    state.type = type;
    state.index = index;
    state.visible = visible;
    m_markers.erase(name);
    m_markers.emplace(name, state);
    if (m_current)
        m_current->configMarker(type, name, unsigned(index), visible);
}

void KaGlobalWarp3::forgetMarker(const KaString& name)
{
    m_markers.erase(name);
}

void KaGlobalWarp3::forgetAnimation(const KaString& name)
{
    m_animations.erase(name);
}

KaString KaGlobalWarp3::pickedObjectName()
{
    return m_current ? m_current->pickObject() : KaString();
}

// ------------------------------------------------------------------ save

void KaGlobalWarp3::save(TiXmlNode* parent) const
{
    if (!parent)
        return;
    TiXmlElement* root = new TiXmlElement("KaGlobalWarp");
    TiXmlElement* markers = new TiXmlElement("Markers");
    for (MarkerMap::const_iterator it = m_markers.begin(); it != m_markers.end(); ++it) {
        const MarkerState& s = it->second;
        TiXmlElement* marker = new TiXmlElement("Marker");
        marker->SetAttribute("name", it->first.c_str());
        setNumber(marker, "type", s.type);
        setNumber(marker, "id", s.index);
        setNumber(marker, "visible", s.visible ? 1 : 0);
        markers->LinkEndChild(marker);
    }
    root->LinkEndChild(markers);
    TiXmlElement* animations = new TiXmlElement("Animations");
    for (AnimationMap::const_iterator it = m_animations.begin(); it != m_animations.end(); ++it) {
        const AnimationState& s = it->second;
        TiXmlElement* animation = new TiXmlElement("Animation");
        animation->SetAttribute("name", it->first.c_str());
        setNumber(animation, "loopNum", s.loopNum);
        setNumber(animation, "frameStart", s.frameStart);
        setNumber(animation, "frameEnd", s.frameEnd);
        setNumber(animation, "pickable", s.pickable ? 1 : 0);
        setNumber(animation, "pickAlphaMin", s.pickAlphaMin);
        animations->LinkEndChild(animation);
    }
    root->LinkEndChild(animations);
    parent->LinkEndChild(root);
}

void KaGlobalWarp3::load(const TiXmlElement* element)
{
    m_markers.clear();
    m_animations.clear();
    if (!element)
        return;
    for (const TiXmlNode* node = element->FirstChild(); node; node = node->NextSibling()) {
        if (KaXmlIsElement(node, "Markers"))
            loadMarkers(*node->ToElement());
        else if (KaXmlIsElement(node, "Animations"))
            loadAnimations(*node->ToElement());
    }
}

void KaGlobalWarp3::loadMarkers(const TiXmlElement& markers)
{
    for (const TiXmlNode* node = markers.FirstChild(); node; node = node->NextSibling()) {
        if (!KaXmlIsElement(node, "Marker"))
            continue;
        const TiXmlElement& e = *node->ToElement();
        MarkerState state;
        state.name = savedName(e);
        const char* name = state.name.c_str();
        state.type = savedNumber(e, "type", name);
        state.index = savedNumber(e, "id", name);
        state.visible = savedNumber(e, "visible", name) == 1;
        // The first entry of a name wins.
        m_markers.emplace(state.name, state);
    }
}

void KaGlobalWarp3::loadAnimations(const TiXmlElement& animations)
{
    for (const TiXmlNode* node = animations.FirstChild(); node; node = node->NextSibling()) {
        if (!KaXmlIsElement(node, "Animation"))
            continue;
        const TiXmlElement& e = *node->ToElement();
        AnimationState state;
        state.name = savedName(e);
        const char* name = state.name.c_str();
        state.loopNum = savedNumber(e, "loopNum", name);
        state.frameStart = savedNumber(e, "frameStart", name);
        state.frameEnd = savedNumber(e, "frameEnd", name);
        state.pickable = savedNumber(e, "pickable", name) == 1;
        // Only the low byte of the number is kept.
        state.pickAlphaMin = uint8_t(uint32_t(savedNumber(e, "pickAlphaMin", name)) & 0xFFu);
        m_animations.emplace(state.name, state);
    }
}

// -------------------------------------------------------------- handlers

bool KaGlobalWarp3::onWarpObjectHit(const KaString& name)
{
    onObjectHit.call(name);
    return false;
}

bool KaGlobalWarp3::onWarpAnimationFinished(const KaString& name)
{
    onAnimationFinished.call(name);
    return false;
}

// ------------------------------------------------------------ conveniences

void KaGlobalWarp3::draw()
{
    if (m_current)
        m_current->draw();
}

bool KaGlobalWarp3::markersVisible() const
{
    return m_current && m_current->markersShown;
}

void KaGlobalWarp3::setFieldOfView(float degrees)
{
    if (m_current)
        m_current->setFieldOfView(degrees);
}

void KaGlobalWarp3::showMarkers()
{
    if (m_current)
        m_current->showMarkers();
}

void KaGlobalWarp3::setMarkersVisible(bool value)
{
    if (m_current)
        m_current->setMarkersVisible(value);
}

KaMarker3* KaGlobalWarp3::markerByName(const KaString& name) const
{
    return m_current ? m_current->markerByName(name) : nullptr;
}

void KaGlobalWarp3::setViewport(const KaVector2f32& size)
{
    if (m_current)
        m_current->setViewport(size);
}

void KaGlobalWarp3::releaseMarkerButtons()
{
    if (m_current)
        m_current->releaseMarkerButtons();
}

void KaGlobalWarp3::onMouseUp()
{
    if (m_current)
        m_current->onMouseUp();
}
