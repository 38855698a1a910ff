#include "PuzzleTable.h"

#include <tinyxml.h>

#include "ui/KaLuaGUI.h"

PuzzleTable::PuzzleTable(GameContext& gameContext, PuzzleTimeHandler& records)
    : context(gameContext), timeHandler(records)
{
}

void PuzzleTable::add(const Row& row)
{
    m_rows.pushBack(row);
}

void PuzzleTable::layOut(const KaLuaGUI& screen)
{
    for (unsigned int i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        if (row.loadGui)
            row.loadGui(*row.layout);
        KaLayout* parent = dynamic_cast<KaLayout*>(screen.layout(row.place.parent));
        if (row.place.below)
            parent->addChildBefore(row.layout, screen.layout(row.place.below));
        else
            parent->addChild(row.layout);
        if (!row.loadGui)
            row.close(*row.layout);
        if (row.puzzle)
            row.puzzle->reset();
        if (row.newGame)
            row.newGame(*row.layout);
    }
}

void PuzzleTable::takeDown()
{
    for (unsigned int i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        if (row.unloadGui)
            row.unloadGui(*row.layout);
        else
            row.close(*row.layout);
        if (KaI3DObject2* holder = row.layout->parent())
            holder->removeChild(row.layout);
    }
}

KaArray<Puzzle*> PuzzleTable::savedPuzzles() const
{
    KaArray<Puzzle*> saved;
    for (unsigned int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].saved)
            saved.pushBack(m_rows[i].puzzle);
    return saved;
}

void PuzzleTable::loadOwnElements(const TiXmlNode& document) const
{
    for (unsigned int i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        if (!row.loadElement)
            continue;
        if (const TiXmlElement* e = document.FirstChildElement(row.element))
            row.loadElement(*row.layout, e);
    }
}

bool PuzzleTable::holdsKey(bool inventoryKey) const
{
    for (unsigned int i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        const bool holds = row.holds == HoldsScreen || (inventoryKey && row.holds == HoldsBagKey);
        if (holds && row.isRunning(*row.layout))
            return true;
    }
    return false;
}

bool PuzzleTable::passesKeysOverOverlay() const
{
    for (unsigned int i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        if (row.holds == HoldsNothingOverItsOverlay && row.isRunning(*row.layout))
            return true;
    }
    return false;
}
