/*
 * Shows a help form's fixed memo text in a small window. The constructor builds the text view,
 * picks a font that fits and places the window, then has the binder run Sync on the form's
 * changes. A click or the close box only passes the request to the form. Sync and closeEvent share
 * closing_, so the view schedules its own deletion once.
 */
#include "qt/help_window.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "qt/screen_fit.h"
#include "qt/text.h"

namespace jov::qt {

namespace {

// The design's font, 8 point; where a stand-in is wider, a little smaller, so that
// the whole text fits the window as designed.
QFont FittingFont(const QStringList& lines, QSize room) {
  QFont font;
  font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans"),
                    QStringLiteral("DejaVu Sans")});
  // Nine sizes are tried at most, 8.0 down to 6.0. If none fits, the font stays at 6.0 and the
  // text overflows.
  for (double points = 8.0; points >= 6.0; points -= 0.25) {
    font.setPointSizeF(points);
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
    if (widest <= room.width() && metrics.lineSpacing() * static_cast<int>(lines.size()) <= room.height()) break;
  }
  return font;
}

}  // namespace

HelpWindow::HelpWindow(std::shared_ptr<TForm4> form, Binder::ErrorSink onError, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      form_(std::move(form)),
      binder_(std::move(onError)) {
  // Taken from form_, because the parameter form was moved from in the initialiser list.
  TForm4& f = *form_;
  setObjectName(ToQt(f.Name()));
  resize(TForm4::kClientWidth, TForm4::kClientHeight);

  auto* memo = new QPlainTextEdit(this);
  binder_.Common(f.Memo1, memo, false);
  memo->setReadOnly(true);
  memo->setFrameStyle(QFrame::NoFrame);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->document()->setDocumentMargin(2);
  memo->setFocusPolicy(Qt::ClickFocus);  // focused at start, never reached with Tab
  QPalette p = memo->palette();
  p.setColor(QPalette::Base, p.color(QPalette::Window));
  memo->setPalette(p);
  QStringList lines;
  for (const std::string_view line : f.Memo1.Lines()) lines << ToQt(line);
  // The room comes from the design size set above, so this must run before FitInside can shrink
  // the window.
  setFont(FittingFont(lines, size() - QSize(8, 30)));
  memo->setPlainText(lines.join(QLatin1Char('\n')));
  // Mouse events of a scroll area arrive at its viewport, so the filter sits there and not on the
  // memo.
  memo->viewport()->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(memo);
  memo->setFocus();

  // Beside the edits, within the screen: on a small one it takes the room there is and
  // its text scrolls.
  const QRect area = AvailableAreaAt(QPoint(f.Left, f.Top));
  const QMargins frame = FrameOf(*this);
  // Size first, since FitCorner works from the size the window ends up with.
  resize(FitInside(size(), frame, area));
  move(FitCorner(QPoint(f.Left, f.Top), size(), frame, area));
  binder_.Follow(f, [this] { Sync(); });
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::Sync() {
  setWindowTitle(ToQt(form_->Caption()));
  if (form_->Visible()) {
    if (!isVisible() && !closing_) show();
  } else if (!closing_) {
    closing_ = true;
    hide();
    // Deferred, as Sync can run inside a call from the form that still uses this window.
    deleteLater();
  }
}

bool HelpWindow::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    binder_.Act([this] { form_->Memo1.UserClick(); });
    // The release stops here; the press before it still reached the text view.
    return true;
  }
  return false;
}

void HelpWindow::closeEvent(QCloseEvent* event) {
  binder_.Act([this] { form_->Close(); });
  // Closing the form may already have run Sync, which then has set closing_ and scheduled the
  // deletion.
  if (!closing_) {
    closing_ = true;
    deleteLater();
  }
  event->accept();
}

}  // namespace jov::qt
