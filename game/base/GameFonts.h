#pragma once
// The one font of the demo: every font file the game's own code names is
// this free font.

#define GAME_FONT_FILE "Common/Fonts/DejaVuSans.ttf"
