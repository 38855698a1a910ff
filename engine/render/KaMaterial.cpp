/*
 * Translates a material into fixed-function OpenGL state and fills one from a model-file record.
 * apply works in layers: lighting and texture, then the texture environment for the mode, then the
 * colours, and last texture generation, which overrides parts of the earlier layers. read gathers
 * the record in local variables and assigns the members only after the last field has arrived.
 * Both apply and the texture creation in read need a current OpenGL context.
 */
#include "KaMaterial.h"

#include <GL/gl.h>

#include <string>

#include "foundation/KaLog.h"
#include "KaRenderer.h"
#include "foundation/KaStream.h"

namespace {

// Maps bytes 0..255 onto 0..1 in the red, green, blue, alpha order glMaterialfv expects; 51
// becomes 0.2 and 255 becomes 1.0.
void toFloats(const KaColor& c, GLfloat out[4])
{
    out[0] = c.r / 255.0f;
    out[1] = c.g / 255.0f;
    out[2] = c.b / 255.0f;
    out[3] = c.a / 255.0f;
}

void setMaterialColor(GLenum face, GLenum which, const KaColor& c)
{
    GLfloat f[4];
    toFloats(c, f);
    glMaterialfv(face, which, f);
}

void setTextureGeneration(bool on)
{
    static const GLenum coords[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R,
                                     GL_TEXTURE_GEN_Q};
    for (GLenum c : coords) {
        if (on)
            glEnable(c);
        else
            glDisable(c);
    }
}

// Four raw bytes, whatever the stream's mode.
bool readColor(KaStream& stream, KaColor& color)
{
    uint8_t b[4];
    if (stream.read(b, 4) != 4)
        return false;
    color = KaColor(b[0], b[1], b[2], b[3]);
    return true;
}

// The result is always false, so a caller can log and give up in a single return statement.
bool readFailed(const char* what)
{
    KaLog("[KaMaterial::read] Truncated or invalid material record (%s).\n", what);
    return false;
}

} // namespace

KaMaterial::KaMaterial()
    : mode(1),
      ambient(0, 0, 0, 255),
      diffuse(255, 255, 255, 255),
      specular(0, 0, 0, 255),
      emission(0, 0, 0, 255),
      shininess(0.0f),
      lighting(false),
      textureGeneration(false)
{
}

// Delegating first gives the colours and switches their defaults; only texture and mode are then
// replaced.
KaMaterial::KaMaterial(const KaIntrusivePtr<Ka3DTexture>& texture_, int mode_) : KaMaterial()
{
    texture = texture_;
    mode = mode_;
}

KaMaterial::~KaMaterial()
{
}

bool KaMaterial::operator==(const KaMaterial& other) const
{
    // Once both sides are known to be null or non-null together, testing this texture alone is
    // enough before both are dereferenced below.
    if (texture.isNull() != other.texture.isNull())
        return false;
    if (texture && texture->glName() != other.texture->glName())
        return false;
    return ambient == other.ambient && diffuse == other.diffuse && specular == other.specular &&
           emission == other.emission && lighting == other.lighting &&
           shininess == other.shininess && mode == other.mode;
}

void KaMaterial::resetColors()
{
    // Copying from a default-constructed material keeps the constructor as the one place where
    // these values are defined.
    const KaMaterial defaults;
    ambient = defaults.ambient;
    diffuse = defaults.diffuse;
    specular = defaults.specular;
    emission = defaults.emission;
    shininess = defaults.shininess;
    lighting = defaults.lighting;
    textureGeneration = defaults.textureGeneration;
}

void KaMaterial::apply() const
{
    KaRenderer* renderer = KaRenderer::instance();
    if (lighting)
        glEnable(GL_LIGHTING);
    else
        glDisable(GL_LIGHTING);

    if (texture) {
        renderer->enableTexture();
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        texture->bind();
    }

    // Switched off first so that the test does not carry over from the previous material; only
    // modes other than 0 and 1 switch it on again.
    glDisable(GL_ALPHA_TEST);
    if (mode == 0) {
        static const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, white);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
        // The fragment's alpha is taken from the primary colour alone, so a texel with alpha 0
        // under a colour with alpha 1 still gives alpha 1.
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PRIMARY_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    } else {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        if (mode != 1) {
            glEnable(GL_ALPHA_TEST);
            // The test sees texture alpha times colour alpha. With an opaque colour, a texel alpha
            // of 127 (0.498) is dropped and 128 (0.502) is kept.
            glAlphaFunc(GL_GREATER, 0.5f);
        }
    }

    setMaterialColor(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    setMaterialColor(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    setMaterialColor(GL_FRONT_AND_BACK, GL_EMISSION, emission);
    glMaterialf(GL_FRONT, GL_SHININESS, shininess);
    setMaterialColor(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);

    // With lighting off, OpenGL ignores the material colours and draws with the current colour, so
    // diffuse is set there as well.
    renderer->setCurrentColor(diffuse);

    // Must come after the steps above because it replaces their results: lighting and the alpha
    // test go off, the environment becomes modulate whatever the mode, and diffuse takes the place
    // of the other three colours.
    if (textureGeneration) {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        setTextureGeneration(true);
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        glDisable(GL_ALPHA_TEST);
        renderer->enableTexture();
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        setMaterialColor(GL_FRONT_AND_BACK, GL_AMBIENT, diffuse);
        setMaterialColor(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
        setMaterialColor(GL_FRONT_AND_BACK, GL_SPECULAR, diffuse);
        setMaterialColor(GL_FRONT_AND_BACK, GL_EMISSION, diffuse);
    } else {
        // Without this, coordinates would still be generated for a part drawn after one that uses
        // texture generation.
        setTextureGeneration(false);
    }
}

bool KaMaterial::read(KaStream& stream, const KaPath& textureFolder)
{
    uint32_t nameLength = 0;
    if (!stream.readCount(nameLength, 1))
        return readFailed("texture name");
    // Read in pieces: a stream that cannot tell its size may end early,
    // and nothing is allocated for bytes that never come.
    std::string nameBytes;
    char buffer[256];
    // A name of 600 bytes, for example, is read as 256, 256 and 88.
    for (uint32_t left = nameLength; left;) {
        const uint32_t chunk = left < sizeof buffer ? left : uint32_t(sizeof buffer);
        if (stream.read(buffer, chunk) != chunk)
            return readFailed("texture name");
        nameBytes.append(buffer, chunk);
        left -= chunk;
    }
    const KaString name(nameBytes.data(), unsigned(nameBytes.size()));
    // The name is padded so that the next field starts on a multiple of 4.
    const uint32_t padding = (4u - stream.tell() % 4u) % 4u;
    // The padding follows from the stream position, not the name length: at position 13 it is 3
    // bytes, at 16 the outer remainder turns 4 into 0. It never exceeds 3, the size of the buffer.
    if (padding) {
        char skipped[3];
        if (stream.read(skipped, padding) != padding)
            return readFailed("padding");
    }

    uint32_t readMode = 0;
    const uint32_t modeBytes = stream.readUInt32(readMode);
    // A number in text form has no fixed length, so any non-zero byte count passes there; the
    // binary form must give exactly 4 bytes.
    if (stream.textMode ? modeBytes == 0 : modeBytes != 4)
        return readFailed("mode");

    KaColor readAmbient, readDiffuse, readSpecular, readEmission;
    // The order of the calls is the order in the record. Emission has to be read too, or shininess
    // would be taken from its bytes.
    if (!readColor(stream, readAmbient) || !readColor(stream, readDiffuse) ||
        !readColor(stream, readSpecular) || !readColor(stream, readEmission))
        return readFailed("colours");

    float readShininess = 0.0f;
    const uint32_t shininessBytes = stream.readFloat(readShininess);
    if (stream.textMode ? shininessBytes == 0 : shininessBytes != 4)
        return readFailed("shininess");

    // The emission of the record is not used.
    (void)readEmission;
    // Done only after every read has succeeded, so a broken record neither creates a texture nor
    // changes the old one. An empty name clears the texture.
    if (name.length() != 0) {
        KaPath path(textureFolder + "/" + name);
        path.normalize();
        texture = Ka3DTexture::makeTexture(path, Ka3DTexture::sameAsUpload);
    } else {
        texture = nullptr;
    }
    // The mode is stored without a range check; apply treats any value other than 0 and 1 as the
    // alpha-tested case. Emission, lighting and textureGeneration keep the values they had before
    // the call.
    mode = int(readMode);
    ambient = readAmbient;
    diffuse = readDiffuse;
    specular = readSpecular;
    shininess = readShininess;
    return true;
}
