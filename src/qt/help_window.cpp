#include "qt/help_window.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "qt/text.h"

namespace jov::qt {

HelpWindow::HelpWindow(std::shared_ptr<TForm4> form, Binder::ErrorSink onError, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      form_(std::move(form)),
      binder_(std::move(onError)) {
  TForm4& f = *form_;
  setObjectName(ToQt(f.Name()));
  QFont font;
  font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
  font.setPointSize(8);
  setFont(font);
  resize(TForm4::kClientWidth, TForm4::kClientHeight);

  auto* memo = new QPlainTextEdit(this);
  binder_.Common(f.Memo1, memo, false);
  memo->setReadOnly(true);
  memo->setFrameStyle(QFrame::NoFrame);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setFocusPolicy(Qt::ClickFocus);  // focused at start, never reached with Tab
  QPalette p = memo->palette();
  p.setColor(QPalette::Base, p.color(QPalette::Window));
  memo->setPalette(p);
  QStringList lines;
  for (const std::string& line : f.Memo1.Lines()) lines << ToQt(line);
  memo->setPlainText(lines.join(QLatin1Char('\n')));
  memo->viewport()->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(memo);
  memo->setFocus();

  move(f.Left, f.Top);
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
    deleteLater();
  }
}

bool HelpWindow::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    binder_.Act([this] { form_->Memo1.UserClick(); });
    return true;
  }
  return false;
}

void HelpWindow::closeEvent(QCloseEvent* event) {
  binder_.Act([this] { form_->Close(); });
  if (!closing_) {
    closing_ = true;
    deleteLater();
  }
  event->accept();
}

}  // namespace jov::qt
