#pragma once
// The countdown overlay of the timed puzzles, held by the game controller.
// The saved game keeps it as the element "PuzzleTimer".
//
// Here: the saved element. The countdown, its gauge and its end come with
// the overlay itself.
#include "ui/KaLayout.h"

class TiXmlElement;
class TiXmlNode;

class PuzzleTimer : public KaLayout
{
public:
    PuzzleTimer();
    ~PuzzleTimer() override;

    // Appends the element "PuzzleTimer" to the save document.
    void save(TiXmlNode* parent);
    // Restores the countdown from its saved element.
    void load(const TiXmlElement* element);

private:
    PuzzleTimer(const PuzzleTimer&) = delete;
    PuzzleTimer& operator=(const PuzzleTimer&) = delete;
};
