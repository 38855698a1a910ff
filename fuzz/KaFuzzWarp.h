#pragma once
// What the two panorama animation targets share: a panorama "Room.wp" in
// the process's scratch folder whose animation "door" is read from
// Room/door.wpa, the road a played animation takes (loaded, checked, stepped
// through frames in two view directions and picked), and the media and
// descriptions their seeds are made of, written with katools.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "../tests/engine/codec/KaTheoraEncoder.h"
#include "KaFuzz.h"
#include "foundation/KaQuaternion.h"
#include "warp/KaWarp3.h"
#include "katools/AnimWriter.h"
#include "katools/JpegWriter.h"

namespace kafuzz {

typedef std::vector<std::pair<std::string, katools::Bytes>> WarpMedia;

// The panorama's path; its animation folder is made on the first call.
inline const std::string& warpPath()
{
    static const std::string path = [] {
        const std::string file = scratchFile(nullptr, 0, "wp");
        const std::string folder = file.substr(0, file.rfind('/'));
        std::filesystem::create_directories(folder + "/Room");
        return folder + "/Room.wp";
    }();
    return path;
}

// What a loaded animation holds, whatever its file said.
inline void checkLoaded(const KaWarp3::Anim& a)
{
    for (unsigned int t = 0; t < a.tiles.size(); ++t) {
        const KaArray<KaWarp3::AnimTileCoords*>& coords = a.tiles[t]->coords;
        for (unsigned int r = 0; r < coords.size(); ++r) {
            const KaWarp3::AnimTileCoords& c = *coords[r];
            if (c.vertices.size() > 65536u || c.texCoords.size() != c.vertices.size() || c.indices.size() % 3)
                std::abort();
            for (unsigned int k = 0; k < c.indices.size(); ++k)
                if (c.indices[k] >= c.vertices.size())
                    std::abort();
        }
    }
    for (unsigned int p = 0; p < a.pickAreas.size(); ++p) {
        const KaWarp3::AnimPickCoords& c = *a.pickAreas[p];
        if (c.indices.size() % 3)
            std::abort();
        for (unsigned int k = 0; k < c.indices.size(); ++k)
            if (c.indices[k] >= c.vertices.size())
                std::abort();
    }
}

// The package as the animation "door" of the panorama, played: loaded, then
// frames 0, 2 and the last one shown and picked, looking at face 2 and
// then the other way. One that does not load keeps no tile or pick area.
inline void playWarpAnimation(const katools::Bytes& package)
{
    const std::string path = warpPath();
    {
        std::ofstream out(path.substr(0, path.size() - 3) + "/door.wpa", std::ios::binary);
        out.write(reinterpret_cast<const char*>(package.data()), std::streamsize(package.size()));
    }
    KaWarp3 warp;
    warp.load(KaString(path.c_str()));
    warp.init(nullptr);
    warp.setViewport(KaVector2f32(32, 32));
    warp.setFieldOfView(90.0f);
    warp.playAnimation("door", 0, 1, 5, true, 0);
    KaWarp3::Anim* a = warp.getOrCreateAnim("door");
    if (!a->loaded) {
        if (a->tiles.size() != 0 || a->pickAreas.size() != 0)
            std::abort();
        return;
    }
    checkLoaded(*a);
    const int last = a->frameAnim.frameCount > 0 ? int(a->frameAnim.frameCount - 1) : 0;
    for (const KaQuaternion& view : {KaQuaternion(), KaQuaternion(0.0f, 1.0f, 0.0f, 0.0f)}) {
        warp.setCameraOrientation(view);
        for (int frame : {0, 2, last}) {
            a->frameAnim.currentFrame = frame;
            warp.updateAnimations();
            warp.pickObject();
        }
    }
}

// ---------------------------------------------------------------- seeds

// A square of side 2 * half on face 2 (z = -500, ahead of the default view)
// or face 3 (z = +500, behind it).
inline katools::AnimCoords warpQuad(bool ahead, float half, uint32_t firstFrame = 0)
{
    const float z = ahead ? -500.0f : 500.0f;
    katools::AnimCoords c;
    c.firstFrame = firstFrame;
    c.vertices = {{-half, -half, z}, {half, -half, z}, {half, half, z}, {-half, half, z}};
    c.texCoords = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    c.indices = {0, 1, 2, 0, 2, 3};
    return c;
}

inline katools::AnimPick warpPick(float half, uint8_t alpha, uint32_t firstFrame = 0)
{
    const katools::AnimCoords quad = warpQuad(true, half);
    katools::AnimPick pick;
    pick.firstFrame = firstFrame;
    pick.vertices = quad.vertices;
    pick.indices = quad.indices;
    pick.alpha = {alpha, alpha};
    return pick;
}

// A picture, a picture with an alpha companion, a video with its alpha
// companion and a plain video.
inline const WarpMedia& warpMedia()
{
    static const WarpMedia media = [] {
        katest::TheoraVideo video;
        video.width = 32;
        video.height = 16;
        video.frames = 4;
        katest::TheoraVideo alpha = video;
        alpha.serial = 0x616C;
        alpha.sample = [](uint32_t k, int, int) { return katest::YCbCr{uint8_t(16 + 50 * k), 128, 128}; };
        return WarpMedia{{"t.jpg", katools::solidJpeg(16, 16, 10, 20, 30)},
                         {"p.rgb.jpg", katools::solidJpeg(16, 8, 200, 40, 40)},
                         {"p.alpha.jpg", katools::solidJpeg(16, 8, 128, 128, 128)},
                         {"v.ogv", katest::encodeTheora(video)},
                         {"v.alpha.ogv", katest::encodeTheora(alpha)},
                         {"w.ogv", katest::encodeTheora(video)}};
    }();
    return media;
}

// Descriptions over those media: one picture tile, every kind of medium
// with geometry changing over the frames, and a version 1 file whose tile
// has no decoder.
inline std::vector<std::pair<std::string, katools::Anim>> warpAnims()
{
    katools::Anim picture;
    picture.frameCount = 1;
    katools::AnimTile t;
    t.fileName = "t.jpg";
    t.coords = {warpQuad(true, 100.0f)};
    picture.tiles = {t};
    picture.picks = {warpPick(100.0f, 200)};

    katools::Anim all;
    all.frameCount = 4;
    katools::AnimTile p;
    p.fileName = "p.jpg";
    p.coords = {warpQuad(true, 50.0f), warpQuad(true, 80.0f, 2)};
    katools::AnimTile v;
    v.fileName = "v.ogv";
    v.coords = {warpQuad(true, 20.0f, 1)};
    katools::AnimTile w;
    w.fileName = "w.ogv";
    w.coords = {warpQuad(false, 300.0f)};
    all.tiles = {t, p, v, w};
    all.picks = {warpPick(100.0f, 255), warpPick(40.0f, 10, 3)};

    katools::Anim old;
    old.version = 1;
    old.frameCount = 5;
    katools::AnimTile u;
    u.fileName = "u.xyz";
    u.coords = {warpQuad(true, 10.0f), warpQuad(false, 10.0f, 4)};
    old.tiles = {u};
    old.picks = {warpPick(10.0f, 0)};

    return {{"picture", picture}, {"every-medium", all}, {"version1", old}};
}

} // namespace kafuzz
