#pragma once
// The options page with the pages it leads to, built as the application
// builds them: each refers to the others.
#include "menus/Credits.h"
#include "menus/OptionsAudioMenu.h"
#include "menus/OptionsGameMenu.h"
#include "menus/OptionsMenu.h"

namespace katest {

struct OptionsPages
{
    OptionsPages(GameContext& context, MenuTransition& transition, GlobalMenu& background)
        : options(context, transition, background, game, audio, credits),
          game(context, transition, background, options),
          audio(context, transition, background, options),
          credits(context, options)
    {
    }

    OptionsMenu options;
    OptionsGameMenu game;
    OptionsAudioMenu audio;
    Credits credits;
};

} // namespace katest
