// The tile animations of a panorama: their packages, the description format
// and the tiles' per-frame texture and geometry.
#include "KaWarp3.h"

#include <cstring>
#include <type_traits>

#include <GL/gl.h>

#include "render/Ka3DTexture.h"
#include "codec/KaIVideoCodec.h"
#include "codec/KaImage.h"
#include "foundation/KaLog.h"
#include "core/KaZLibStream.h"

namespace {

// readItems copies stream bytes straight into these arrays and the callers announce 12 and 8 bytes
// per item to readCount, so a padded or larger vector type would shift everything read after it.
static_assert(sizeof(KaVector3f32) == 12 && std::is_trivially_copyable<KaVector3f32>::value,
              "vertices are read as three raw floats");
static_assert(sizeof(KaVector2f32) == 8 && std::is_trivially_copyable<KaVector2f32>::value,
              "texture coordinates are read as two raw floats");

// Smallest records, for the counts that announce them: a tile is a name
// count and a coords count; a coords record four u32; a pick area three u32
// (four with the alpha count of version 2).
const uint32_t g_tileBytes = 8;
// A record is at least its first frame and its vertex, texture coordinate and index counts: 4 x 4
// = 16 bytes. With 40 bytes left, a count of 3 would need 48 and is refused before anything is
// allocated.
const uint32_t g_coordsBytes = 16;
const uint32_t g_pickBytes = 12;
const uint32_t g_pickBytesV2 = 16;
// The tile meshes index their vertices with 16 bits.
const uint32_t g_maxTileVertices = 65536;

// The stream returns the number of bytes read, so anything but 4 means the value was cut short.
bool readU32(KaStream& stream, uint32_t& value)
{
    return stream.readUInt32(value) == 4;
}

// A u32 count of items of itemSize bytes that the stream still holds.
bool readCount(KaStream& stream, uint32_t& count, uint32_t itemSize, const char* what, KaString& error)
{
    if (stream.readCount(count, itemSize))
        return true;
    error.format("the %s count is missing or larger than the file", what);
    return false;
}

// count items of the array's type, read raw into a resized array.
template <class T>
bool readItems(KaStream& stream, KaArray<T>& items, uint32_t count)
{
    // Callers pass a count that readCount has already held against the rest of the stream, so a
    // damaged count fails there and not in this allocation.
    items.resize(count);
    if (count == 0)
        return true;
    const uint32_t bytes = count * uint32_t(sizeof(T));
    return stream.read(items.data(), bytes) == bytes;
}

// k indices, each below the vertex count, three per triangle.
bool readIndices(KaStream& stream, KaArray<unsigned int>& indices, uint32_t vertexCount, KaString& error)
{
    uint32_t count = 0;
    if (!readCount(stream, count, 4, "index", error))
        return false;
    // inView steps through the indices by three, so a count such as 7 is refused here.
    if (count % 3 != 0) {
        error.format("%u indices do not make whole triangles", count);
        return false;
    }
    if (!readItems(stream, indices, count)) {
        error = "the indices are cut short";
        return false;
    }
    const KaArray<unsigned int>& read = indices;
    for (uint32_t i = 0; i < count; ++i) {
        // With 8 vertices, 7 is the last index accepted. inView later uses these indices without
        // checking them, and updateFrame narrows them to 16 bits.
        if (read[i] >= vertexCount) {
            error.format("index %u is not below the vertex count %u", read[i], vertexCount);
            return false;
        }
    }
    return true;
}

bool readVertices(KaStream& stream, KaArray<KaVector3f32>& vertices, uint32_t& count, uint32_t most,
                  KaString& error)
{
    if (!readCount(stream, count, 12, "vertex", error))
        return false;
    // Exactly 65536 vertices pass, since their highest index is 65535. Pick areas keep 32-bit
    // indices and pass UINT32_MAX, which switches this limit off.
    if (count > most) {
        error.format("%u vertices do not fit 16-bit indices", count);
        return false;
    }
    if (!readItems(stream, vertices, count)) {
        error = "the vertices are cut short";
        return false;
    }
    return true;
}

// A u32-counted string, empty when the count is 0.
bool readName(KaStream& stream, KaString& text, KaString& error)
{
    uint32_t count = 0;
    if (!readCount(stream, count, 1, "name", error))
        return false;
    if (count == 0) {
        text = KaString();
        return true;
    }
    KaArray<char> bytes;
    if (!readItems(stream, bytes, count)) {
        error = "the name is cut short";
        return false;
    }
    // The length is passed along because the bytes come from the stream without a terminating
    // zero.
    text = KaString(bytes.data(), count);
    return true;
}

// Room for n more elements, so that the array does not grow one by one.
template <class T>
void reserve(KaArray<T>& array, uint32_t n)
{
    if (n > 0)
        array.privateStorage().reallocate(array.size() + n);
}

} // namespace

// ------------------------------------------------------------------- Anim

KaWarp3::Anim::Anim(KaWarp3* owner, const KaString& animName)
    : name(animName),
      warp(owner),
      loaded(false),
      pickable(false),
      pickAlphaMin(0)
{
    frameAnim.onFinished.add(this, &Anim::onFrameAnimFinished);
}

// The frame animation stops before the tiles go, because unload leaves it as it is.
KaWarp3::Anim::~Anim()
{
    frameAnim.stop();
    unload();
}

// For the folder "warps/a" and the name "background" this gives "warps/a/background.wpa". The
// folder is asked from the panorama at each call, so it follows the panorama's present path.
KaPath KaWarp3::Anim::packagePath() const
{
    KaPath path(warp->animationDirectory() + "/" + name + ".wpa");
    path.normalize();
    return path;
}

void KaWarp3::Anim::load()
{
    if (loaded) {
        KaLog("[KaWarp3::Anim] load - anim %s already loaded\n", name.c_str());
        return;
    }
    const KaPath packageFile = packagePath();
    // Used in the log messages only; the entry itself is looked up below by its name inside the
    // package.
    const KaString description = KaString(packageFile) + "/" + name + ".anim";
    if (!file.open(packageFile, KaBaseFile::Read)) {
        KaLog("KaWarp3::Anim::load: Can't find anim \"%s\"\n", packageFile.c_str());
        return;
    }
    if (!package.open(&file)) {
        KaLog("KaWarp3::Anim::load: Can't load anim \"%s\"\n", packageFile.c_str());
        // From here on every failure goes through unload, which copes with a half-built animation:
        // it frees what was read so far, then closes the package and the file.
        unload();
        return;
    }

    KaPackage::OpenedFile* entry = package.openEntry(KaPath(name + ".anim"));
    if (!entry)
        entry = package.openEntry(KaPath("anim.anim"));
    KaZLibStream stream;
    const bool opened = entry && stream.open(entry);
    // The entry is deleted whether or not the stream opened, and before the description is read;
    // the stream must therefore not need it after open. Deleting null is harmless when neither
    // name was found.
    delete entry;
    if (!opened) {
        KaLog("KaWarp3::Anim::load: Can't open \"%s\"\n", description.c_str());
        unload();
        return;
    }

    // Starting at 0, a version the current code does not accept, means that a read which stores
    // nothing ends in the refusal below.
    uint8_t version = 0;
    stream.readByte(version);
    if (version != 1 && version != 2) {
        KaLog("KaWarp3::Anim::load: Can't load file %s, this implementation doesn't support version %d, supported versions are 1 and 2\n",
              description.c_str(), int(version));
        unload();
        return;
    }
    // The whole description is read and checked before any medium is
    // opened: a bad file leaves nothing behind.
    KaString error;
    if (!readDescription(stream, version, error)) {
        KaLog("KaWarp3::Anim::load: Can't load file %s, %s\n", description.c_str(), error.c_str());
        unload();
        return;
    }
    // A medium that fails to open does not fail the animation: its tile stays without a decoder
    // and loaded still becomes true. Tiles open in list order, so the last one whose medium loads
    // decides the frame count and rate.
    const KaArray<AnimTile*>& list = tiles;
    for (unsigned int i = 0; i < list.size(); ++i)
        list[i]->openMedium();
    loaded = true;
}

bool KaWarp3::Anim::readDescription(KaStream& stream, uint8_t version, KaString& error)
{
    uint32_t frameCount = 0;
    if (!readU32(stream, frameCount)) {
        error = "the frame count is missing";
        return false;
    }
    uint32_t tileCount = 0;
    if (!readCount(stream, tileCount, g_tileBytes, "tile", error))
        return false;
    reserve(tiles, tileCount);
    for (uint32_t t = 0; t < tileCount; ++t) {
        AnimTile* tile = new AnimTile();
        // The tile joins the list before it is read, so that unload finds and deletes it when its
        // record turns out to be bad.
        tiles.pushBack(tile);
        KaString tileError;
        if (!tile->update(stream, this, tileError)) {
            error.format("tile %u: %s", t, tileError.c_str());
            return false;
        }
    }

    uint32_t pickCount = 0;
    if (!readCount(stream, pickCount, version == 2 ? g_pickBytesV2 : g_pickBytes, "pick area", error))
        return false;
    reserve(pickAreas, pickCount);
    for (uint32_t p = 0; p < pickCount; ++p) {
        KaString pickError;
        if (!readPickArea(stream, version, pickError)) {
            error.format("pick area %u: %s", p, pickError.c_str());
            return false;
        }
    }
    // The tiles' decoders may replace it when they open.
    frameAnim.frameCount = frameCount;
    return true;
}

bool KaWarp3::Anim::readPickArea(KaStream& stream, uint8_t version, KaString& error)
{
    uint32_t firstFrame = 0;
    if (!readU32(stream, firstFrame)) {
        error = "the first frame is missing";
        return false;
    }
    AnimPickCoords* area = new AnimPickCoords();
    // In the list before its data is read, so a failure below leaves it to unload. This list owns
    // the areas; framePickAreas only points at them, possibly many times for one area.
    pickAreas.pushBack(area);
    // The first area is used from frame 0 on, whatever its first frame.
    if (!framePickAreas.isEmpty())
        framePickAreas.padTo(firstFrame, framePickAreas.last());
    // Example: areas with first frames 3 and 6. The first lands at entry 0; the second pads
    // entries 1 to 5 with the first and takes entry 6.
    framePickAreas.pushBack(area);

    uint32_t vertexCount = 0;
    if (!readVertices(stream, area->vertices, vertexCount, UINT32_MAX, error))
        return false;
    if (!readIndices(stream, area->indices, vertexCount, error))
        return false;
    if (version == 2) {
        uint32_t alphaCount = 0;
        if (!readCount(stream, alphaCount, 1, "alpha", error))
            return false;
        if (!readItems(stream, area->alpha, alphaCount)) {
            error = "the alpha values are cut short";
            return false;
        }
    } else {
        // Version 1 knows no alpha: every triangle answers.
        const uint32_t triangles = area->indices.size() / 3;
        // Six indices make two triangles and so two alpha values of 255, the highest a pick
        // minimum can ask for.
        area->alpha.resize(triangles);
        if (triangles)
            std::memset(area->alpha.data(), 255, triangles);
    }
    return true;
}

// The order matters: tiles go while the package is still open, because closeMedium asks it which
// entries it still holds. The frame tables are emptied along with the lists, as they point at the
// same deleted objects.
void KaWarp3::Anim::unload()
{
    const KaArray<AnimTile*>& list = tiles;
    for (unsigned int i = 0; i < list.size(); ++i) {
        AnimTile* tile = list[i];
        tile->mesh.setVisible(false);
        tile->release();
        delete tile;
    }
    tiles.clear();
    const KaArray<AnimPickCoords*>& areas = pickAreas;
    for (unsigned int i = 0; i < areas.size(); ++i)
        delete areas[i];
    pickAreas.clear();
    framePickAreas.clear();
    package.close();
    // Closed after the package, which was opened on this file.
    file.close();
    loaded = false;
}

void KaWarp3::Anim::draw()
{
    const KaArray<AnimTile*>& list = tiles;
    for (unsigned int i = 0; i < list.size(); ++i)
        list[i]->draw();
}

bool KaWarp3::Anim::onFrameAnimFinished()
{
    // Handlers may delete this animation: nothing of it is touched after.
    onFinished.call(*this);
    return false;
}

KaWarp3::AnimPickCoords* KaWarp3::Anim::pickAreaForFrame(int frame) const
{
    return framePickAreas.forFrame(frame);
}

// --------------------------------------------------------------- AnimTile

KaWarp3::AnimTile::AnimTile() : codec(nullptr), anim(nullptr), lastFrame(-1), m_streams{nullptr, nullptr}
{
}

// After an unload this is the second release of the tile; it does nothing more, since the first
// one left null pointers and empty lists.
KaWarp3::AnimTile::~AnimTile()
{
    release();
}

bool KaWarp3::AnimTile::update(KaStream& stream, Anim* owner, KaString& error)
{
    anim = owner;
    // A transparent tile is drawn at once, in the panorama's order.
    mesh.queueTransparent = false;

    KaString name;
    if (!readName(stream, name, error))
        return false;
    fileName = KaPath(name);
    fileName.normalize();

    uint32_t coordsCount = 0;
    if (!readCount(stream, coordsCount, g_coordsBytes, "coords", error))
        return false;
    reserve(coords, coordsCount);
    for (uint32_t r = 0; r < coordsCount; ++r) {
        uint32_t firstFrame = 0;
        if (!readU32(stream, firstFrame)) {
            error.format("coords %u: the first frame is missing", r);
            return false;
        }
        AnimTileCoords* c = new AnimTileCoords();
        // The list owns the record, so a record that fails below is still freed by release. The
        // frame table only refers to it.
        coords.pushBack(c);
        // Frames before the first record show nothing.
        frameCoords.padTo(firstFrame, frameCoords.last());
        // Example: records with first frames 2 and 5. Entries 0 and 1 are null, 2 to 4 hold the
        // first record, and 5 holds the second.
        frameCoords.pushBack(c);

        KaString recordError;
        uint32_t vertexCount = 0;
        uint32_t texCoordCount = 0;
        bool ok = readVertices(stream, c->vertices, vertexCount, g_maxTileVertices, recordError)
                  && readCount(stream, texCoordCount, 8, "texture coordinate", recordError);
        // updateFrame copies as many texture coordinates as there are vertices, so fewer of them
        // would make it read past the array.
        if (ok && texCoordCount != vertexCount) {
            recordError.format("%u texture coordinates for %u vertices", texCoordCount, vertexCount);
            ok = false;
        }
        if (ok && !readItems(stream, c->texCoords, texCoordCount)) {
            recordError = "the texture coordinates are cut short";
            ok = false;
        }
        if (ok)
            ok = readIndices(stream, c->indices, vertexCount, recordError);
        if (!ok) {
            error.format("coords %u: %s", r, recordError.c_str());
            return false;
        }
    }
    mesh.setVisible(true);
    return true;
}

void KaWarp3::AnimTile::openMedium()
{
    KaPackage& package = anim->package;
    const KaPackageMedium medium = KaIVideoCodec::createForPackageEntry(package, fileName);
    // The tile owns the decoder from here; closeMedium deletes it.
    codec = medium.codec;

    if (!codec) {
        KaLog("KaWarp3::AnimTile::update: unknown format %s\n", fileName.c_str());
    } else {
        for (unsigned int i = 0; i < medium.entryCount; ++i) {
            m_streams[i] = package.openEntry(medium.entries[i]);
            if (!m_streams[i]) {
                KaLog("KaWarp3::AnimTile::update: can't open %s\n", medium.entries[i].c_str());
                // Drops the decoder and any stream opened before this one. The tile keeps its
                // geometry but has no texture yet; updateFrame makes one when the tile is in view.
                closeMedium();
                return;
            }
        }
        if (medium.load(m_streams[0], m_streams[1])) {
            const int frames = codec->frameCount();
            // Replaces the count from the description; a negative count from the decoder becomes 0
            // and does not wrap to a huge unsigned value.
            anim->frameAnim.frameCount = frames > 0 ? uint32_t(frames) : 0u;
            anim->frameAnim.fps = codec->frameRate();
        } else {
            // A decoder that did not load must not be asked for frames.
            KaLog("KaWarp3::AnimTile::update: can't load %s\n", fileName.c_str());
            closeMedium();
        }
    }
    texture = new Ka3DTexture();
    lastFrame = -1;
}

KaWarp3::AnimTileCoords* KaWarp3::AnimTile::coordsForFrame(int frame) const
{
    return frameCoords.forFrame(frame);
}

bool KaWarp3::AnimTile::inView(const AnimTileCoords* c) const
{
    // No geometry counts as out of view. That covers the null entries before a tile's first
    // record, so callers may pass the result of coordsForFrame unchecked.
    if (!c || !anim)
        return false;
    const KaFrustum& frustum = anim->warp->frustum;
    const KaArray<KaVector3f32>& v = c->vertices;
    const KaArray<unsigned int>& i = c->indices;
    // Written as t + 2 < size because the size is unsigned: with no indices, size - 2 would wrap
    // around.
    for (unsigned int t = 0; t + 2 < i.size(); t += 3)
        if (frustum.triangleVisible(v[i[t]], v[i[t + 1]], v[i[t + 2]]))
            return true;
    return false;
}

void KaWarp3::AnimTile::updateFrame()
{
    if (!anim || !mesh.worldVisible() || frameCoords.isEmpty())
        return;
    const int frame = anim->frameAnim.currentFrame;
    const AnimTileCoords* c = coordsForFrame(frame);
    if (!inView(c)) {
        // Out of view: the texture memory goes back until the tile returns.
        if (texture && texture->isLoaded())
            texture->unload();
        // The texture lost its image, so the frame must be decoded again on return even if the
        // animation still stands on the same one.
        lastFrame = -1;
        // Without a texture in its material the tile is skipped by draw.
        mesh.defaultMaterial(KaIntrusivePtr<Ka3DTexture>());
        return;
    }

    const KaArray<KaVector3f32>& vertices = c->vertices;
    const KaArray<KaVector2f32>& texCoords = c->texCoords;
    const KaArray<unsigned int>& indices = c->indices;
    const unsigned int vertexCount = vertices.size();
    const unsigned int indexCount = indices.size();
    // Buffers are remade only when a count changes; otherwise the copies below overwrite them in
    // place. Equal counts do not mean equal geometry, so the copying is done every time.
    if (mesh.vertices.size != vertexCount || mesh.indices.size != indexCount) {
        mesh.clear();
        mesh.vertices.resize(vertexCount);
        mesh.textureCoords.resize(vertexCount);
        mesh.colors.resize(vertexCount);
        mesh.indices.resize(indexCount);
        mesh.mode = GL_TRIANGLES;
    }
    if (vertexCount) {
        std::memcpy(mesh.vertices.data, vertices.data(), vertexCount * sizeof(KaVector3f32));
        std::memcpy(mesh.textureCoords.data, texCoords.data(), vertexCount * sizeof(KaVector2f32));
    }
    const KaColor white(255, 255, 255, 255);
    for (unsigned int v = 0; v < vertexCount; ++v)
        mesh.colors.data[v] = white;
    // Every index is below a vertex count of at most 65536.
    for (unsigned int k = 0; k < indexCount; ++k)
        mesh.indices.data[k] = uint16_t(indices[k]);

    if (!texture) {
        texture = new Ka3DTexture();
        lastFrame = -1;
    }
    // A frame that stays current over several updates is decoded once. lastFrame is set before
    // decoding, so a frame that fails is not tried again until the frame changes or the tile
    // leaves the view.
    if (codec && lastFrame != frame) {
        lastFrame = frame;
        KaImage image;
        if (image.create(codec->format(), codec->width(), codec->height())
            && codec->update(uint32_t(frame), image)) {
            if (texture->isLoaded())
                texture->updateImage(image, 0, 0);
            else
                texture->loadImage(image);
        }
    }
    mesh.defaultMaterial(texture);
}

void KaWarp3::AnimTile::draw()
{
    if (!anim || !mesh.worldVisible() || frameCoords.isEmpty())
        return;
    const KaArray<KaMaterial>& materials = mesh.materials;
    // True until updateFrame has first given the mesh its texture, and again while the tile is out
    // of view.
    if (materials.size() == 0 || !materials[0].texture)
        return;
    // Tested again because the camera or the current frame may have changed since updateFrame ran.
    if (!inView(coordsForFrame(anim->frameAnim.currentFrame)))
        return;
    mesh.draw();
}

void KaWarp3::AnimTile::closeMedium()
{
    // The decoder goes before the streams it reads from.
    delete codec;
    codec = nullptr;
    for (KaStream*& stream : m_streams) {
        // The package deletes the entries it still holds when it closes.
        if (stream && anim && anim->package.isOpenEntry(stream))
            delete stream;
        // Cleared even when not deleted: an entry the package no longer holds is already gone, and
        // deleting it here would free it twice.
        stream = nullptr;
    }
}

void KaWarp3::AnimTile::release()
{
    closeMedium();
    texture = KaIntrusivePtr<Ka3DTexture>();
    mesh.defaultMaterial(KaIntrusivePtr<Ka3DTexture>());
    lastFrame = -1;
    const KaArray<AnimTileCoords*>& list = coords;
    for (unsigned int i = 0; i < list.size(); ++i)
        delete list[i];
    coords.clear();
    frameCoords.clear();
    // Last, because closeMedium reaches the package through it. From here updateFrame, draw and
    // inView return early.
    anim = nullptr;
}
