/*
 * Turns the catalogue into rows of entry, screen and optional puzzle, then drives them through the
 * optional function pointers of each entry. The constructor fills the rows once; layOut and
 * takeDown attach and detach the same screens, and the destructor alone deletes them. Saving and
 * loading also consult the time records to decide which puzzles count.
 */
#include "PuzzleTable.h"

#include <tinyxml.h>

#include "PuzzleCatalogue.h"
#include "puzzlekit/PuzzleTimeHandler.h"
#include "ui/KaLuaGUI.h"

// Each build gets this table as its builder. A screen it asks for through built() is found only if
// its row is already in, so an entry must come after those it depends on.
PuzzleTable::PuzzleTable(GameContext& gameContext, PuzzleTimeHandler& records) : PuzzleBuilder(gameContext, records)
{
    size_t count = 0;
    const PuzzleEntry* const* entries = puzzleCatalogue(count);
    for (size_t i = 0; i < count; ++i) {
        const PuzzleEntry& entry = *entries[i];
        KaLayout* layout = entry.build(*this);
        // The puzzle pointer is obtained from the layout and is not owned separately.
        m_rows.pushBack({&entry, layout, entry.puzzle ? entry.puzzle(*layout) : nullptr});
    }
}

PuzzleTable::~PuzzleTable()
{
    // The test comes before the decrement, so three rows go 2, 1, 0 and an empty table stops at
    // once.
    for (unsigned int i = m_rows.size(); i-- > 0;)
        delete m_rows[i].layout;
}

KaLayout* PuzzleTable::screen(const PuzzleEntry& entry) const
{
    // Entries match by address, not by content.
    for (unsigned int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].entry == &entry)
            return m_rows[i].layout;
    return nullptr;
}

void PuzzleTable::layOut(const KaLuaGUI& screen)
{
    for (unsigned int i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        const PuzzleEntry& entry = *row.entry;
        if (entry.loadGui)
            entry.loadGui(*row.layout);
        KaLayout* parent = dynamic_cast<KaLayout*>(screen.layout(entry.place.parent));
        // Inserted before the named sibling, the screen lies under it; otherwise it goes on top.
        if (entry.place.below)
            parent->addChildBefore(row.layout, screen.layout(entry.place.below));
        else
            parent->addChild(row.layout);
        // The order matters: newGame runs last, so what it sets stands over what close and reset
        // leave.
        if (entry.close)
            entry.close(*row.layout);
        if (row.puzzle)
            row.puzzle->reset();
        if (entry.newGame)
            entry.newGame(*row.layout);
    }
}

void PuzzleTable::takeDown()
{
    for (unsigned int i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        // An entry's unloadGui stands in for its close; only one of them runs.
        if (row.entry->unloadGui)
            row.entry->unloadGui(*row.layout);
        else if (row.entry->close)
            row.entry->close(*row.layout);
        // A screen without a parent is skipped. Detached ones stay owned here, ready for the next
        // layOut.
        if (KaI3DObject2* holder = row.layout->parent())
            holder->removeChild(row.layout);
    }
}

bool PuzzleTable::recordTried(const char* recordName) const
{
    // A name without a record counts as untried.
    const PuzzleTimeHandler::PuzzleTimeData* record = timeHandler.findRecord(recordName);
    return record && record->tries > 0;
}

void PuzzleTable::save(TiXmlNode* document) const
{
    for (unsigned int i = 0; i < m_rows.size(); ++i) {
        const PuzzleEntry& entry = *m_rows[i].entry;
        KaLayout& layout = *m_rows[i].layout;
        if (entry.keeps == PuzzleEntry::KeepsAlways) {
            entry.save(layout, document);
        } else if (entry.keeps == PuzzleEntry::KeepsWhenTried) {
            // One element, named after the first of its records tried.
            for (const char* name : entry.elements) {
                // Null slots are passed over, not taken as the end. With names A (0 tries) and B
                // (2 tries), one element is written, for B.
                if (!name || !recordTried(name))
                    continue;
                if (entry.nameElement)
                    entry.nameElement(layout, name);
                entry.save(layout, document);
                break;
            }
        }
    }
}

// The time records must be restored before this runs: an element whose record still has no try is
// ignored, unless the entry always keeps its state.
void PuzzleTable::load(const TiXmlNode& document) const
{
    for (unsigned int i = 0; i < m_rows.size(); ++i) {
        const PuzzleEntry& entry = *m_rows[i].entry;
        KaLayout& layout = *m_rows[i].layout;
        if (entry.keeps == PuzzleEntry::KeepsNothing)
            continue;
        // Each element present under its own record; a later one wins.
        for (const char* name : entry.elements) {
            if (!name)
                continue;
            const TiXmlElement* element = document.FirstChildElement(name);
            if (element && (entry.keeps == PuzzleEntry::KeepsAlways || recordTried(name)))
                entry.load(layout, element);
        }
    }
}

bool PuzzleTable::holdsKey(bool inventoryKey) const
{
    for (unsigned int i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        const PuzzleEntry::Holds holds = row.entry->holds;
        // HoldsScreen blocks both keys, HoldsBagKey only the bag's.
        const bool held = holds == PuzzleEntry::HoldsScreen || (inventoryKey && holds == PuzzleEntry::HoldsBagKey);
        if (held && row.entry->isRunning(*row.layout))
            return true;
    }
    return false;
}

bool PuzzleTable::passesKeysOverOverlay() const
{
    for (unsigned int i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        if (row.entry->holds == PuzzleEntry::HoldsNothingOverItsOverlay && row.entry->isRunning(*row.layout))
            return true;
    }
    return false;
}
