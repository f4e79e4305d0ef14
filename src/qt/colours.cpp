#include "qt/colours.h"

#include <QPalette>
#include <algorithm>
#include <cmath>

namespace jov::qt {

namespace {

double Linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c) {
  return 0.2126 * Linear(c.redF()) + 0.7152 * Linear(c.greenF()) + 0.0722 * Linear(c.blueF());
}

}  // namespace

double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor MarkColour(const QPalette& palette) {
  constexpr double kWanted = 4.5;
  const QColor base = palette.color(QPalette::Base);
  // Towards black on a light base, towards white on a dark one, in small steps of
  // lightness; the red hue is kept all the way.
  const bool darken = Luminance(base) > 0.18;
  for (int lightness = 128; lightness >= 0 && lightness <= 255; lightness += darken ? -4 : 4) {
    const QColor red = QColor::fromHsl(0, 255, lightness);
    if (Contrast(red, base) >= kWanted) return red;
  }
  return darken ? QColor(Qt::black) : QColor(Qt::white);
}

}  // namespace jov::qt
