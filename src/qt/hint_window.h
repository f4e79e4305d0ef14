// The program's hints: white bold text on black, at most 200 pixels wide, slightly
// translucent, shown 32 pixels right of and below the mouse cursor for up to 32 seconds.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace jov::qt {

class HintWindow : public QLabel {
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

 private:
  QTimer hideTimer_;
  QPointer<QWidget> owner_;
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
