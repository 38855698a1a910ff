#pragma once
// What the font and text tests share: the test font (DejaVu Sans, copied
// beside the test programs by the build), FreeType's own answers for it as
// the reference, and a hidden window with a context, a fresh core in English
// and the font loaded through the resource registry.
#include <cstdint>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "core/KaCore.h"
#include "ui/KaFont3.h"
#include "core/KaResource.h"
#include "KaTestCapture.h"
#include "KaTestGl.h"

namespace katest {

inline const char* testFontPath()
{
    return KA_TEST_FONT;
}

// The test font (or another font file) opened by FreeType directly.
class FreeTypeFace
{
public:
    struct Glyph
    {
        int left = 0, top = 0, width = 0, rows = 0, advance = 0;
        // Coverage, row 0 the top row.
        std::vector<uint8_t> coverage;
        uint8_t at(int column, int row) const { return coverage[size_t(row) * size_t(width) + size_t(column)]; }
    };

    explicit FreeTypeFace(const char* path = testFontPath())
    {
        if (FT_Init_FreeType(&m_library) == 0)
            FT_New_Face(m_library, path, 0, &m_face);
    }
    ~FreeTypeFace()
    {
        if (m_face)
            FT_Done_Face(m_face);
        if (m_library)
            FT_Done_FreeType(m_library);
    }
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    bool isOpen() const { return m_face != nullptr; }
    bool hasGlyph(unsigned long code) const { return FT_Get_Char_Index(m_face, code) != 0; }
    unsigned int glyphIndex(unsigned long code) const { return FT_Get_Char_Index(m_face, code); }

    Glyph render(unsigned long code, int size)
    {
        Glyph g;
        FT_Set_Pixel_Sizes(m_face, FT_UInt(size), FT_UInt(size));
        if (FT_Load_Char(m_face, code, FT_LOAD_RENDER) != 0)
            return g;
        const FT_GlyphSlot slot = m_face->glyph;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = int(slot->bitmap.width);
        g.rows = int(slot->bitmap.rows);
        g.advance = int(slot->advance.x >> 6);
        for (int k = 0; k < g.rows; ++k)
            for (int j = 0; j < g.width; ++j)
                g.coverage.push_back(slot->bitmap.buffer[k * slot->bitmap.pitch + j]);
        return g;
    }

    int kerning(unsigned long left, unsigned long right, int size)
    {
        FT_Set_Pixel_Sizes(m_face, FT_UInt(size), FT_UInt(size));
        FT_Vector v;
        FT_Get_Kerning(m_face, FT_Get_Char_Index(m_face, left), FT_Get_Char_Index(m_face, right),
                       FT_KERNING_DEFAULT, &v);
        return int(v.x >> 6);
    }

    int height(int size)
    {
        FT_Set_Pixel_Sizes(m_face, FT_UInt(size), FT_UInt(size));
        return int(m_face->size->metrics.height >> 6);
    }

    int ascender(int size)
    {
        FT_Set_Pixel_Sizes(m_face, FT_UInt(size), FT_UInt(size));
        return int(m_face->size->metrics.ascender >> 6);
    }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

// The texels of a texture, RGBA, row 0 first.
inline std::vector<uint8_t> readTexture(const Ka3DTexture& texture)
{
    std::vector<uint8_t> texels(size_t(texture.textureWidth()) * texture.textureHeight() * 4);
    glBindTexture(GL_TEXTURE_2D, texture.glName());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

// A hidden window with a current context, a fresh core in English and the
// test font from the registry.
class TextGlTest : public GlWindowTest
{
protected:
    explicit TextGlTest(const char* title, int width = 64, int height = 64)
        : GlWindowTest(title, width, height)
    {
    }

    void SetUp() override
    {
        GlWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        quietly([] {
            KaRenderer::instance()->init();
            KaCore::instance()->setLanguage("en");
        });
        font = KaResourceManager::instance()->getResource<KaFont3>(KaPath(testFontPath()));
        ASSERT_TRUE(font && font->isLoaded()) << testFontPath();
    }

    void TearDown() override
    {
        font = KaIntrusivePtr<KaFont3>();
        // The atlas textures go while the context still exists.
        KaResourceManager::deleteInstance();
        KaCore::deleteInstance();
        GlWindowTest::TearDown();
    }

    static void setLanguage(const char* language)
    {
        quietly([language] { KaCore::instance()->setLanguage(language); });
    }

    KaIntrusivePtr<KaFont3> font;
};

} // namespace katest
