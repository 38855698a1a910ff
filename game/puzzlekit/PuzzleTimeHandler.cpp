#include "PuzzleTimeHandler.h"

#include <algorithm>
#include <vector>

#include <tinyxml.h>

#include "base/GuiLookup.h"
#include "warp/KaWarpAttributes.h"

PuzzleTimeHandler::PuzzleTimeHandler()
{
}

PuzzleTimeHandler::~PuzzleTimeHandler()
{
}

void PuzzleTimeHandler::leave()
{
    if (gui.loaded) {
        const char* const slides[] = {"skipDownFull", "skipDown", "skipUp"};
        for (const char* name : slides)
            if (KaLuaGUI::PositionAnimation* slide = guiPositionAnimation(gui, name))
                slide->stop();
    }
    setVisible(false);
    skipTimer.clearAlarm();
    popupTimer.clearAlarm();
    skipTimer.stop();
    popupTimer.stop();
    gui.unload();
}

void PuzzleTimeHandler::save(TiXmlNode* parent)
{
    TiXmlElement* element = new TiXmlElement("PuzzleTimeHandler");
    for (unsigned int i = 0; i < records.size(); ++i) {
        const PuzzleTimeData& record = records[i];
        TiXmlElement* puzzle = new TiXmlElement("Puzzle");
        puzzle->SetAttribute("name", record.name.c_str());
        puzzle->SetAttribute("played", record.played);
        puzzle->SetAttribute("try", record.tries);
        puzzle->SetAttribute("skip", record.skipped ? 1 : 0);
        puzzle->SetAttribute("win", record.won ? 1 : 0);
        element->LinkEndChild(puzzle);
    }
    parent->LinkEndChild(element);
}

void PuzzleTimeHandler::load(const TiXmlElement* element)
{
    records.clear();
    for (const TiXmlElement* puzzle = element->FirstChildElement("Puzzle"); puzzle;
         puzzle = puzzle->NextSiblingElement("Puzzle")) {
        PuzzleTimeData record;
        record.name = KaString(puzzle->Attribute("name"));
        int played = record.played;
        int tries = record.tries;
        int skipped = 0;
        int won = 0;
        kaReadIntAttribute(*puzzle, "played", played);
        kaReadIntAttribute(*puzzle, "try", tries);
        kaReadIntAttribute(*puzzle, "skip", skipped);
        kaReadIntAttribute(*puzzle, "win", won);
        record.played = played;
        record.tries = tries;
        record.skipped = skipped != 0;
        record.won = won != 0;
        records.pushBack(record);
    }
}

PuzzleTimeHandler::PuzzleTimeData* PuzzleTimeHandler::findRecord(const KaString& name)
{
    for (unsigned int i = 0; i < records.size(); ++i)
        if (records[i].name == name)
            return &records[i];
    return nullptr;
}

int PuzzleTimeHandler::nbPuzzleWon(int limit) const
{
    int count = 0;
    for (unsigned int i = 0; i < records.size(); ++i)
        if (records[i].won && (limit == -1 || records[i].played <= limit))
            ++count;
    return count;
}

int PuzzleTimeHandler::nbPuzzleWonInTime(int limit) const
{
    const int won = nbPuzzleWon(limit);
    if (won < 2)
        return won;
    std::vector<int32_t> times;
    for (unsigned int i = 0; i < records.size(); ++i)
        if (records[i].won)
            times.push_back(records[i].played);
    std::sort(times.begin(), times.end());
    // Summed in 64 bits: played seconds come from the save.
    int64_t total = 0;
    int count = 0;
    for (int32_t seconds : times) {
        total += seconds;
        if (total > limit)
            break;
        ++count;
    }
    return count;
}
