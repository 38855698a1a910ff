#pragma once
// One line of the dosage page: up to three medicine pictures joined by plus
// signs, an equals sign hung on the last of them, and the effect on health.
// Built from "Posology/PosologyLine.lua"; the page owns and deletes it.
#include <cstdint>

#include "foundation/KaArray.h"
#include "foundation/KaString.h"
#include "ui/KaLayout.h"
#include "ui/KaLuaGUI.h"
#include "Combination.h"

class PosologyLine : public KaLayout
{
public:
    // The line's GUI has pictures for this many medicines; more are not
    // shown.
    static constexpr unsigned int maxShown = 3;

    // Fills its parent; its pictures loaded.
    explicit PosologyLine(const Combination& combination);
    ~PosologyLine() override;

    // The plus signs, the equals sign and the effect text.
    void setCombination();

    KaArray<KaString> names;
    int32_t value;
    bool posology;
    KaLuaGUI gui;

private:
    PosologyLine(const PosologyLine&) = delete;
    PosologyLine& operator=(const PosologyLine&) = delete;

    unsigned int shownCount() const;
};
