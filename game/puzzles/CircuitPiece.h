#pragma once
// A piece of the circuit's board: a T, a straight piece or an elbow that a
// click turns a quarter clockwise. Its connectors follow its type and
// rotation; the circuit's evaluation sets whether current reaches it,
// whether one of its connectors is open and whether it sits in a short.
// It fills the board position that holds it.
#include "foundation/KaString.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaSpriteLayout.h"

class PuzzleCircuit;

class Piece : public KaButtonLayout
{
public:
    // The circuit is the one whose board the piece's clicks re-evaluate.
    Piece(PuzzleCircuit& circuit, int id, const KaString& imagePath, int row, int col, int type, int rotation);
    // Safe at any time: the piece leaves the layout that holds it.
    ~Piece() override;

    // Degrees, clockwise; the connectors follow.
    void setRotation(int degrees);
    void updateConnectors();
    // A quarter turn, then the board evaluated; returns false.
    bool onClicked();
    // Diagnostic: logs whether current reaches the piece.
    void isOn();
    void setShorted(bool b);

    int id;
    KaString imagePath;
    int row;
    int col;
    int rotation;
    // 0 T, 1 straight, 2 elbow; anything else has no connector.
    int type;
    bool left;
    bool up;
    bool right;
    bool down;
    bool lit;
    bool dangling;
    bool shorted;
    KaSpriteLayout sprite;
    bool visited;

private:
    PuzzleCircuit& m_circuit;
};
