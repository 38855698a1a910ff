/*
 * Keeps one constant array with the address of each puzzle's static entry and hands it out with
 * its length. PuzzleTable's constructor walks the array once and builds a screen for each element,
 * so moving a line here changes the build order as well as the saved order and the stacking. An
 * entry can be looked up later only by its address, which has to be one of those listed.
 */
#include "PuzzleCatalogue.h"

#include "puzzles/PuzzleBasRelief.h"
#include "puzzles/PuzzleBibliotheque.h"
#include "puzzles/PuzzleBoussole.h"
#include "puzzles/PuzzleBras.h"
#include "puzzles/PuzzleCadenas.h"
#include "puzzles/PuzzleCaisse.h"
#include "puzzles/PuzzleChambreForte.h"
#include "puzzles/PuzzleCircuit.h"
#include "puzzles/PuzzleColonne.h"
#include "puzzles/PuzzleCrochetage.h"
#include "puzzles/PuzzleDalles.h"
#include "puzzles/PuzzleDataBase.h"
#include "puzzles/PuzzleDiapo.h"
#include "puzzles/PuzzleEngrenage.h"
#include "puzzles/PuzzleGeiger.h"
#include "puzzles/PuzzleGueridon.h"
#include "puzzles/PuzzleKaragoz.h"
#include "puzzles/PuzzleMonteCharge.h"
#include "puzzles/PuzzleMonteChargeCommande.h"
#include "puzzles/PuzzlePasseur.h"
#include "puzzles/PuzzlePentacle.h"
#include "puzzles/PuzzlePhoto.h"
#include "puzzles/PuzzlePistonsSang.h"
#include "puzzles/PuzzlePorte.h"
#include "puzzles/PuzzlePulverisateur.h"
#include "puzzles/PuzzleSang.h"
#include "puzzles/PuzzleSerrureCoffre.h"
#include "puzzles/PuzzleTableEcoute.h"
#include "puzzles/PuzzleTelephone.h"
#include "puzzles/PuzzleTorche.h"
#include "puzzles/PuzzleTurner.h"

namespace {

// The compass lies above the viewfinder and stays usable over it.
const PuzzleEntry* const kCatalogue[] = {
    &PuzzlePhoto::entry,
    &PuzzleTurner::entry,
    &PuzzleTableEcoute::entry,
    &PuzzleTelephone::entry,
    &PuzzleBibliotheque::entry,
    &PuzzleEngrenage::entry,
    &PuzzleCircuit::entry,
    &PuzzlePorte::entry,
    &PuzzleChambreForte::entry,
    &PuzzleDiapo::entry,
    &PuzzleSerrureCoffre::entry,
    &PuzzleCaisse::entry,
    &PuzzleCrochetage::entry,
    &PuzzleGueridon::entry,
    &PuzzleKaragoz::entry,
    &PuzzleBras::entry,
    &PuzzleBasRelief::entry,
    &PuzzleBoussole::entry,
    &PuzzleColonne::entry,
    &PuzzlePentacle::entry,
    &PuzzleDataBase::entry,
    &PuzzleSang::entry,
    &PuzzleGeiger::entry,
    &PuzzleDalles::entry,
    &PuzzleMonteCharge::entry,
    &PuzzleMonteChargeCommande::entry,
    &PuzzleCadenas::entry,
    &PuzzlePistonsSang::entry,
    &PuzzlePulverisateur::entry,
    &PuzzleTorche::entry,
    &PuzzlePasseur::entry,
};

} // namespace

// The array lives as long as the program, so the caller may keep the pointer and must not free it.
// Whatever count held before is overwritten.
const PuzzleEntry* const* puzzleCatalogue(size_t& count)
{
    // Dividing the sizes makes the count follow the list: 31 pointers of 8 bytes give 248 / 8 =
    // 31.
    count = sizeof kCatalogue / sizeof kCatalogue[0];
    return kCatalogue;
}
