#pragma once
// The frame buffer as it stands, copied into a sprite: the picture that a
// fade or a wipe lays over what is drawn next.
class KaSpriteLayout;

// The window's size of the frame buffer, from its lower-left corner, on a
// texture of its own that the sprite shows as its one picture. False, the
// sprite left as it was, when the window has no area.
bool captureScreenInto(KaSpriteLayout& sprite);
