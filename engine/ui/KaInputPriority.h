#pragma once
// Where a handler stands on the input manager's prioritised pointer signals
// (the higher, the sooner). Widgets stand at their world depth, between
// Drag and AfterWidgets; the game and the screens' plain listeners at 0.
#include <cfloat>

struct KaInputPriority
{
    // Ahead of everything: release bookkeeping every widget reads, the
    // hover reset of each move, and a held object that owns the pointer.
    static constexpr float First = FLT_MAX;
    // A drag in progress: before every widget, so that a release anywhere
    // ends it and no widget takes its moves.
    static constexpr float Drag = 100000.0f;
    // After every widget: the press a widget took has already started
    // what the handler follows, and the panorama hears what no widget took.
    static constexpr float AfterWidgets = -1000.0f;
};
