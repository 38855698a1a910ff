/*
 * Loads a picture into a shared texture and draws it, or one frame of it, as a quad. load and
 * loadFromImage look in the resource registry first and make a texture only when none is found;
 * takeTextureSize then derives the size and the frame fields from it. setPosition registers draw
 * with the main window, so a sprite must be positioned before it shows. Each draw advances a
 * playing sequence through updateFrame and builds the quad anew from the present frame, colour and
 * opacity.
 */
#include "KaSprite.h"

#include <cmath>

#include <tinyxml.h>

#include "codec/KaIVideoCodec.h"
#include "ui/KaMainWindow.h"
#include "core/KaPathResolver.h"
#include "render/KaRenderer.h"
#include "core/KaResource.h"
#include "ui/KaScreen.h"
#include "KaXmlValue.h"

namespace {

KaPath textureName(const KaString& name)
{
    KaPath path(name);
    path.append(".3dtex");
    return path;
}

KaIntrusivePtr<Ka3DTexture> registeredTexture(const KaPath& name)
{
    // A resource of another type under this name counts as none, since the cast gives null.
    KaResource* found = KaResourceManager::instance()->find(name);
    return KaIntrusivePtr<Ka3DTexture>(dynamic_cast<Ka3DTexture*>(found));
}

float worldZ(Ka3DObject& object)
{
    return (object.worldTransformationMatrix() * KaVector3f32(0.0f, 0.0f, 0.0f)).z;
}

// Reads a component with "%lf"; false (the value untouched) when it does not
// parse.
bool readComponent(const TiXmlElement* element, const char* name, float& value)
{
    return KaXmlReadReal(element->Attribute(name), name, value);
}

} // namespace

KaSprite::KaSprite(KaScreen* screen)
    : visible(true),
      animated(false),
      playing(false),
      currentFrame(0),
      firstFrame(0),
      lastFrame(0),
      frameCount(1),
      frameWidth(0),
      frameHeight(0),
      framesPerColumn(1),
      fps(0.0f),
      loopCount(0),
      loopsDone(0),
      reverse(false),
      color(255, 255, 255, 255)
{
    setTag(reinterpret_cast<uintptr_t>(screen));
}

KaSprite::~KaSprite()
{
    // The signal would otherwise call draw on a destroyed sprite. The main window must still exist
    // at this point.
    KaMainWindow::instance()->onAfterDraw.remove(this, &KaSprite::draw);
}

KaIntrusivePtr<KaCamera>& KaSprite::sharedCamera2D()
{
    static KaIntrusivePtr<KaCamera> camera = [] {
        KaIntrusivePtr<KaCamera> c(new KaCamera());
        c->projectionType = 4;
        return c;
    }();
    return camera;
}

void KaSprite::setPosition(const KaVector3f32& position)
{
    Ka3DObject::setPosition(position);
    // Removed first so that the sprite is registered once. The priority is worked out now: a
    // parent that moves in z later affects the draw order only when setPosition runs again.
    KaSignal0Param& afterDraw = KaMainWindow::instance()->onAfterDraw;
    afterDraw.remove(this, &KaSprite::draw);
    afterDraw.add(this, &KaSprite::draw, -worldZ(*this));
}

void KaSprite::takeTextureSize()
{
    if (!texture)
        return;
    visible = true;
    // Widened to int64_t so that the borders are subtracted as signed numbers. A texture of 128 by
    // 64 with a right border of 28 and a top border of 14 gives a sprite of 100 by 50 with 64 / 50
    // = 1 frame per column. A frame grid must be set after loading, as this resets the frame size.
    const Ka3DTexture& t = *texture;
    setSize(KaVector3f32(float(int64_t(t.width()) - t.leftBorder - t.rightBorder),
                         float(int64_t(t.height()) - t.bottomBorder - t.topBorder), 0.0f));
    const KaVector3f32 s = size();
    frameWidth = int(s.x);
    frameHeight = int(s.y);
    framesPerColumn = frameHeight > 0 ? t.height() / uint32_t(frameHeight) : 0;
}

bool KaSprite::load(const KaString& path)
{
    // Looked up before the current texture goes, so that loading the same
    // picture again keeps its texture.
    KaIntrusivePtr<Ka3DTexture> shared = registeredTexture(textureName(path));
    texture = nullptr;
    mesh.clear();
    texture = shared;
    if (!texture) {
        KaIVideoCodec* codec = KaIVideoCodec::create(KaPath(path));
        if (!codec)
            return false;
        if (codec->loadFile(KaPath(path))) {
            KaImage image;
            bool made = true;
            if (codec->format() != KaImage::None)
                made = image.create(codec->format(), codec->width(), codec->height());
            if (made && codec->update(0, image))
                loadFromImage(image);
        }
        delete codec;
    }
    if (!texture)
        return false;
    // Needed for a texture found in the registry; after loadFromImage it only repeats the same
    // result.
    takeTextureSize();
    return true;
}

void KaSprite::loadFromImage(const KaImage& image)
{
    const KaPath name = textureName(image.resourcePath());
    KaIntrusivePtr<Ka3DTexture> shared = registeredTexture(name);
    texture = nullptr;
    mesh.clear();
    texture = shared;
    // A texture already registered under the image's path is used as it is, and the pixels of this
    // image are ignored.
    if (!texture) {
        texture = KaIntrusivePtr<Ka3DTexture>(new Ka3DTexture());
        texture->loadImage(image);
        texture->setPath(name);
        KaResourceManager::instance()->addResource(texture.get());
    }
    takeTextureSize();
}

void KaSprite::loadXml(const TiXmlElement* element, const KaString& folder)
{
    if (!element)
        return;
    if (const TiXmlElement* center = element->FirstChildElement("scaleCenter")) {
        // Starting from the present centre lets a component that is missing or does not parse keep
        // its value.
        KaVector3f32 c = scaleCenter();
        readComponent(center, "x", c.x);
        readComponent(center, "y", c.y);
        readComponent(center, "z", c.z);
        setScaleCenter(c);
    }
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
        const KaString name = KaString(a->Name()).lowerCased();
        if (name == "file") {
            if (!load(KaJoinPath(folder, a->Value())))
                KaLog("[KaSprite::loadXml] No picture in %s\n", KaJoinPath(folder, a->Value()).c_str());
        } else if (name == "visible") {
            visible = KaXmlInteger(a->Value(), "visible") > 0;
        }
    }
}

void KaSprite::unload()
{
    texture = nullptr;
    // The quad's material holds the texture too: without this a new picture
    // under the same name would find the old texture still registered.
    mesh.clear();
    setSize(KaVector3f32(0.0f, 0.0f, 0.0f));
}

void KaSprite::updateFrame()
{
    // The elapsed time counts in microseconds: 500000 at 10 fps gives 5. The negated test also
    // turns NaN into 0, and the upper limit keeps the conversion to uint32_t defined.
    double frames = timer.timeElapsed() * double(fps) / 1000000.0;
    if (!(frames > 0.0))
        frames = 0.0;
    if (frames > 4294967295.0)
        frames = 4294967295.0;
    const uint32_t n = uint32_t(frames);
    currentFrame = n;

    // In 64 bits because frames 0 to 4294967295 would wrap a 32-bit span to 0, the divisor below.
    // Frames 2 to 5 give a span of 4; with n at 9, two passes are complete and the frame is 2 + 1
    // = 3, or the last frame, 5, if loopCount is 2.
    const uint64_t span =
        lastFrame >= firstFrame ? uint64_t(lastFrame) - firstFrame + 1 : uint64_t(1);
    if (loopCount != 0) {
        // Passes completed, not steps spent on the last frame: a long frame
        // must not count several times.
        loopsDone = uint32_t(n / span);
        if (loopsDone >= loopCount) {
            // Cleared before the call so that a handler can set it again. When draw is the caller,
            // the handler runs with the matrices pushed.
            playing = false;
            currentFrame = lastFrame;
            onFinished.call();
            return;
        }
    }
    currentFrame = uint32_t(firstFrame + n % span);
}

bool KaSprite::draw()
{
    // Early returns belong before the first pushMatrix, as each push needs its pop at the end. A
    // hidden sprite does not reach updateFrame, so its sequence cannot finish from here.
    if (!texture || !visible)
        return false;
    KaCamera* camera = sharedCamera2D().get();
    const float textureWidth = float(texture->width());
    const float textureHeight = float(texture->height());
    if (!camera || textureWidth <= 0.0f || textureHeight <= 0.0f)
        return false;

    KaRenderer* renderer = KaRenderer::instance();
    renderer->setMatrixMode(0);
    renderer->pushMatrix();
    renderer->loadIdentity();
    renderer->setMatrixMode(1);
    renderer->pushMatrix();
    renderer->loadIdentity();
    camera->applyProjection();
    camera->applyTransformations();

    if (animated && playing)
        updateFrame();

    renderer->pushMatrix();
    if (KaI3DObject* p = parent())
        renderer->multiplyMatrix(p->worldTransformationMatrix());
    const KaVector3f32 at = position();
    renderer->translate(std::floor(at.x), std::floor(at.y), std::floor(at.z));

    // Both centres are fractions of the size: 0.5 and 0.5 on 100 by 40 put the pivot at (50, 20).
    // The quad is scaled first, then rotated, then moved, the reverse of the order of the calls.
    const KaVector3f32 s = size();
    const float angle = rotation();
    if (angle != 0.0f) {
        const KaVector3f32 c = rotationCenter();
        renderer->translate(std::floor(s.x * c.x), std::floor(s.y * c.y), 0.0f);
        renderer->rotate(angle, 0.0f, 0.0f, 1.0f);
        renderer->translate(std::floor(-c.x * s.x), std::floor(-c.y * s.y), 0.0f);
    }
    const KaVector3f32 k = scale();
    if (k.x != 1.0f || k.y != 1.0f) {
        const KaVector3f32 c = scaleCenter();
        renderer->translate(std::floor(s.x * c.x), std::floor(s.y * c.y), 0.0f);
        renderer->scale(k.x, k.y, 1.0f);
        renderer->translate(std::floor(-s.x * c.x), std::floor(-s.y * c.y), 0.0f);
    }

    KaColor vertexColor = color;
    // An alpha of 200 at opacity 0.5 gives 100. The limits, with NaN taken as 0, keep the
    // conversion to uint8_t defined.
    float alpha = float(color.a) * opacity();
    if (!(alpha > 0.0f))
        alpha = 0.0f;
    if (alpha > 255.0f)
        alpha = 255.0f;
    vertexColor.a = uint8_t(alpha);

    uint32_t f = 0;
    // In reverse, frame 0 of 8 shows frame 7. The numbers are unsigned, so currentFrame must stay
    // below frameCount.
    if (animated)
        f = reverse ? frameCount - currentFrame - 1 : currentFrame;
    // The fallback avoids a division by 0. Frames fill one column before the next: with 4 per
    // column and frames of 32 by 16, frame 6 is in column 1, row 2, so u is 32 and v is 32.
    const uint32_t perColumn = framesPerColumn ? framesPerColumn : 1;
    const float w = float(frameWidth);
    const float h = float(frameHeight);
    const float u = w * float(f / perColumn);
    const float v = h * float(f % perColumn);

    mesh.setup(4, 4, 6, 1, 0);
    // The quad takes the frame's size; size() only places the pivots above.
    mesh.setVertex(0, KaVector3f32(0.0f, 0.0f, 0.0f));
    mesh.setVertex(1, KaVector3f32(w, 0.0f, 0.0f));
    mesh.setVertex(2, KaVector3f32(w, h, 0.0f));
    mesh.setVertex(3, KaVector3f32(0.0f, h, 0.0f));
    mesh.setTextureCoord(0, KaVector2f32(u / textureWidth, v / textureHeight));
    mesh.setTextureCoord(1, KaVector2f32((u + w) / textureWidth, v / textureHeight));
    mesh.setTextureCoord(2, KaVector2f32((u + w) / textureWidth, (v + h) / textureHeight));
    mesh.setTextureCoord(3, KaVector2f32(u / textureWidth, (v + h) / textureHeight));
    for (unsigned int i = 0; i < 4; ++i) {
        mesh.setNormal(i, KaVector3f32(0.0f, 0.0f, 127.0f));
        mesh.setVertexColor(i, vertexColor);
    }
    // The corners are numbered around the quad, so the last two change places to give the order in
    // which a triangle strip covers a rectangle.
    mesh.setIndex(0, 0);
    mesh.setIndex(1, 1);
    mesh.setIndex(2, 3);
    mesh.setIndex(3, 2);
    mesh.defaultMaterial(texture);
    mesh.draw();

    renderer->popMatrix();
    KaCamera::restore();
    renderer->setMatrixMode(0);
    renderer->popMatrix();
    renderer->setMatrixMode(1);
    renderer->popMatrix();
    return false;
}
