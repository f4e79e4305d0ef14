// The program's hints: shown 32 pixels right of and below the mouse cursor for up to
// 32 seconds, on black, at most 200 pixels wide, sized to their own text, painted with
// the program's own ornament (a polygon, an ellipse to a random corner, a flood fill)
// under white bold text, slightly translucent.
#pragma once

#include <QImage>
#include <QPen>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <random>

namespace jov::qt {

// Fills the 4-connected area of start's colour target with fill; nothing when the
// pixel at start has another colour or lies outside.
void FloodFill(QImage& image, QPoint start, QColor target, QColor fill);

class HintWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxWidth = 200;
  static constexpr int kHideTimeoutMs = 32000;
  static constexpr int kOffset = 32;
  static constexpr int kAlpha = 200;

  HintWindow();
  // Shows text for owner with the cursor at cursorPos (screen coordinates).
  void ShowHint(const QString& text, const QPoint& cursorPos, QWidget* owner);
  QWidget* Owner() const { return owner_; }
  const QString& Text() const { return text_; }
  // The window's size for a text: the wrapped text's extent plus the hint's margins.
  QSize SizeFor(const QString& text) const;
  // One painting, as the toolkit asks for it.
  QImage PaintHint();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  QTimer hideTimer_;
  QPointer<QWidget> owner_;
  // The canvas keeps its pen and brush from one painting to the next.
  QPen pen_{QColor(0, 0, 0), 1};
  QBrush brush_{QColor(255, 255, 255)};
  // Never seeded, like the program's own generator.
  std::minstd_rand random_;
};

// Installed on the application: replaces the toolkit's tool tips by the hint window.
// It holds a window, so it must go before the application does.
class HintFilter : public QObject {
 public:
  explicit HintFilter(QObject* parent = nullptr);
  bool eventFilter(QObject* watched, QEvent* event) override;
  HintWindow& Window() { return window_; }

 private:
  HintWindow window_;
};

}  // namespace jov::qt
