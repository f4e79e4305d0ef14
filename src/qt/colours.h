// Colours that stay readable whatever the palette: the contrast of two colours as the
// accessibility guidelines compute it, and the red of the rows in conflict.
#pragma once

#include <QColor>

class QPalette;

namespace jov::qt {

// From 1 (the same) to 21 (black on white).
double Contrast(const QColor& a, const QColor& b);

// The red of a marked row: as near pure red as keeps a contrast of at least 4.5:1
// with the palette's base, darker on a light base and lighter on a dark one.
QColor MarkColour(const QPalette& palette);

}  // namespace jov::qt
