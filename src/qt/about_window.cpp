#include "qt/about_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "qt/about_picture.h"
#include "qt/jpeg_image.h"
#include "qt/screen_fit.h"
#include "qt/text.h"

namespace jov::qt {

namespace {

QFont Verdana8() {
  QFont f;
  f.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
  f.setPointSize(8);
  return f;
}

void YellowText(QPushButton* b) {
  QPalette p = b->palette();
  p.setColor(QPalette::ButtonText, Qt::yellow);
  // A dark face, so the yellow reads on it as it does on the picture.
  p.setColor(QPalette::Button, QColor(48, 36, 84));
  b->setPalette(p);
  b->setFont(Verdana8());
}

}  // namespace

AboutWindow::AboutWindow(std::shared_ptr<TForm2> form, Binder::ErrorSink onError, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form_(std::move(form)),
      binder_(std::move(onError)) {
  TForm2& f = *form_;
  setObjectName(ToQt(f.Name()));
  setModal(true);
  // The picture, the text and the buttons on a canvas of the design size; on a screen
  // too small for it the window takes the room there is and the canvas scrolls.
  auto* canvas = new QWidget;
  canvas->setFixedSize(TForm2::kClientWidth, TForm2::kClientHeight);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->setWidget(canvas);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);
  setFixedSize(FitInside(canvas->size(), FrameOf(parent != nullptr ? *parent : *this),
                         AvailableArea(parent != nullptr ? *parent : *this)));
  // Where the canvas fits, no scroll bar may take room from it.
  if (width() >= canvas->width()) scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  if (height() >= canvas->height()) scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  auto* picture = new QLabel(canvas);
  picture->setObjectName(ToQt(f.Image1.Name()));
  picture->setGeometry(0, 0, TForm2::kClientWidth, TForm2::kClientHeight);
  picture->setPixmap(QPixmap::fromImage(DecodeJpeg(kAboutPicture, kAboutPictureSize)));

  auto* memo = new QPlainTextEdit(canvas);
  binder_.Common(f.Memo1, memo, false);
  memo->setReadOnly(true);
  memo->setFrameStyle(QFrame::NoFrame);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Long lines wrap within the picture instead of running off its edge.
  memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memo->setGeometry(6, 32, TForm2::kClientWidth - 12, 441);
  memo->setFont(Verdana8());
  memo->viewport()->setAutoFillBackground(false);
  // A dark panel behind the words keeps them readable over the pale moon.
  memo->setStyleSheet(
      QStringLiteral("QPlainTextEdit { background: rgba(12, 10, 36, 175); border-radius: 6px; "
                     "color: rgb(205, 255, 100); }"));
  // The selection stays visible when the text loses the focus.
  QPalette mp = memo->palette();
  for (auto role : {QPalette::Highlight, QPalette::HighlightedText}) {
    mp.setColor(QPalette::Inactive, role, mp.color(QPalette::Active, role));
  }
  memo->setPalette(mp);
  QStringList lines;
  for (const std::string_view line : f.Memo1.Lines()) lines << ToQt(line);
  memo->setPlainText(lines.join(QLatin1Char('\n')));

  auto* ok = new QPushButton(canvas);
  auto* toggle = new QPushButton(canvas);
  binder_.Button(f.Button1, ok);
  binder_.Button(f.Button2, toggle);
  YellowText(ok);
  YellowText(toggle);
  ok->setGeometry(TForm2::kClientWidth - 217 - 4, TForm2::kClientHeight - 20 - 4, 217, 20);
  toggle->setGeometry(4, TForm2::kClientHeight - 20 - 4, 145, 20);
  ok->setDefault(true);
  ok->setAutoDefault(true);
  toggle->setAutoDefault(false);
  ok->setFocus();

  binder_.Follow(f, [this] { Sync(); });
}

AboutWindow::~AboutWindow() = default;

void AboutWindow::Sync() {
  setWindowTitle(ToQt(form_->Caption()));
  if (!form_->Visible() && isVisible()) done(form_->ModalResult == 1 ? QDialog::Accepted : QDialog::Rejected);
}

void AboutWindow::Run() {
  if (QWidget* owner = parentWidget()) {
    // Centred on the main window, within the screen.
    move(FitCorner(owner->frameGeometry().center() - QPoint(width() / 2, height() / 2), size(), FrameOf(*this),
                   AvailableArea(*owner)));
  }
  if (form_->Visible()) exec();
}

void AboutWindow::closeEvent(QCloseEvent* event) {
  binder_.Act([this] { form_->Close(); });
  event->accept();
}

void AboutWindow::keyPressEvent(QKeyEvent* event) {
  // Escape is the close box; Enter the default button (QDialog's own handling).
  if (event->key() == Qt::Key_Escape) {
    binder_.Act([this] { form_->Close(); });
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace jov::qt
