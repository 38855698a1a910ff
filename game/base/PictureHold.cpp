/*
 * Looks up a sprite's layout by name and passes its surface's tiled texture to the hold.
 */
#include "PictureHold.h"

#include "scene/KaTiledSurface.h"
#include "ui/KaSpriteLayout.h"

void keepPicture(KaResourceHold& hold, const KaLuaGUI& gui, const KaString& sprite)
{
    const KaSpriteLayout* layout = gui.spriteLayout(sprite);
    if (layout && layout->surface)
        hold.keep(layout->surface->tiledTexture().get());
}
