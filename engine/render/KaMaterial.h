#pragma once
// The surface of one part of a mesh: texture, blend mode, four colours,
// shininess and two switches. Applying it sets the fixed-function state the
// part is drawn with.
#include "Ka3DTexture.h"
#include "foundation/KaColor.h"
#include "foundation/KaIntrusivePtr.h"
#include "foundation/KaPath.h"

class KaStream;

class KaMaterial
{
public:
    KaMaterial();
    KaMaterial(const KaIntrusivePtr<Ka3DTexture>& texture, int mode);
    virtual ~KaMaterial();

    // Textures compare by GL name; textureGeneration is not compared.
    bool operator==(const KaMaterial& other) const;
    bool operator!=(const KaMaterial& other) const { return !(*this == other); }

    // Colours, shininess and both switches back to their construction values;
    // the texture and the mode stay.
    void resetColors();

    // Lighting, texture, texture environment by mode, material colours and
    // the current colour (through the renderer's cache), texture generation.
    void apply() const;

    // One material record of a model file. The texture, when named, is the
    // one of textureFolder + "/" + name. Every count and size is checked
    // against what the stream still holds; a short or inconsistent record is
    // logged, returns false and leaves the material as it was.
    bool read(KaStream& stream, const KaPath& textureFolder);

    KaIntrusivePtr<Ka3DTexture> texture;
    // 0 combine (texture colour tinted, alpha from the colour), 1 modulate,
    // anything else modulate with the alpha test at 0.5.
    int mode;
    KaColor ambient;
    KaColor diffuse;
    KaColor specular;
    KaColor emission;
    float shininess;
    bool lighting;
    bool textureGeneration;
};
