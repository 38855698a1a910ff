#include "CircuitPiece.h"

#include <cmath>

#include "PuzzleCircuit.h"
#include "foundation/KaLog.h"
#include "foundation/KaPath.h"
#include "foundation/KaQuaternion.h"

Piece::Piece(PuzzleCircuit& circuit, int pieceId, const KaString& image, int pieceRow, int pieceCol, int pieceType,
             int degrees)
    : id(pieceId),
      imagePath(image),
      row(pieceRow),
      col(pieceCol),
      rotation(0),
      type(pieceType),
      left(false),
      up(false),
      right(false),
      down(false),
      // The first evaluation, run at every start, sets all three.
      lit(false),
      dangling(true),
      shorted(true),
      visited(false),
      m_circuit(circuit)
{
    setSizeType(KaILayout::Percent);
    setSize(KaVector3f32(1.0f, 1.0f, userSize().z));
    updateConnectors();
    if (!image.isEmpty())
        sprite.load(KaPath(image));
    sprite.setSizeType(KaILayout::Percent);
    sprite.setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
    addChild(&sprite);
    setRotation(degrees);
}

Piece::~Piece()
{
    removeChild(&sprite);
}

void Piece::setRotation(int degrees)
{
    rotation = degrees;
    const float a = float(degrees) * 3.1415927f / 180.0f;
    // Clockwise on screen, the picture with it.
    KaButtonLayout::setRotation(KaQuaternion(0.0f, 0.0f, -std::sin(a / 2.0f), std::cos(a / 2.0f)));
    updateConnectors();
}

void Piece::updateConnectors()
{
    left = up = right = down = false;
    if (type < 0 || type > 2)
        return;
    // The connectors at rotation 0, in the order left, up, right, down.
    static const bool kAtRest[3][4] = {
        {true, true, true, false},
        {true, false, true, false},
        {true, true, false, false},
    };
    // Only the four play rotations have a shape; any other value (a turn
    // left off a quarter, 360, a negative one) connects every side.
    if (rotation != 0 && rotation != 90 && rotation != 180 && rotation != 270) {
        left = up = right = down = true;
        return;
    }
    // Each quarter clockwise moves every connector one step: left to up,
    // up to right, right to down, down to left.
    const int steps = rotation / 90;
    bool* const sides[4] = {&left, &up, &right, &down};
    for (int k = 0; k < 4; ++k)
        *sides[(k + steps) % 4] = kAtRest[type][k];
}

bool Piece::onClicked()
{
    setRotation((rotation + 90) % 360);
    m_circuit.updateCircuit();
    return false;
}

void Piece::isOn()
{
    if (lit)
        KaLog("[Piece] isOn - piece %d (%dx%d) is ON\n", id, row, col);
    else
        KaLog("[Piece] isOn - piece %d (%dx%d) is OFF\n", id, row, col);
}

void Piece::setShorted(bool b)
{
    shorted = b;
}
