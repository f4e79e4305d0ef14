#include "qt/splash_window.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

#include "qt/binder.h"
#include "qt/screen_fit.h"

namespace jov::qt {

SplashWindow::SplashWindow(Tfrm_SplashScreen& splash, Binder& binder)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), splash_(splash), vText_(new QLabel(this)) {
  setObjectName(QString::fromStdString(splash_.Name()));
  // Painted, so on a small screen it shrinks to the room there is.
  const QPoint corner(Tfrm_SplashScreen::kLeft, Tfrm_SplashScreen::kTop);
  const QRect area = AvailableAreaAt(corner);
  setFixedSize(FitInside(QSize(Tfrm_SplashScreen::kClientWidth, Tfrm_SplashScreen::kClientHeight), {}, area));
  move(FitCorner(corner, size(), {}, area));
  setWindowOpacity(Tfrm_SplashScreen::kAlphaBlendValue / 255.0);

  QFont small;
  small.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")});
  small.setPointSize(8);
  vText_->setFont(small);
  vText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // White on the backdrop, nothing filled behind it; a palette rather than a style
  // sheet, which would bring up Qt's whole style sheet machinery for one label.
  vText_->setAttribute(Qt::WA_TranslucentBackground);
  vText_->setAutoFillBackground(false);
  QPalette white = vText_->palette();
  white.setColor(QPalette::WindowText, Qt::white);
  vText_->setPalette(white);
  vText_->setGeometry(width() - 150 - 16, height() - 40, 150, 16);
  binder.Label(splash_.vText, vText_);
  binder.Follow(splash_, [this] {
    setWindowTitle(QString::fromStdString(splash_.Caption()));
    setVisible(splash_.Visible() && !splash_.Released());
  });
}

void SplashWindow::paintEvent(QPaintEvent*) {
  // The backdrop: a plain picture drawn in place of a bitmap.
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, height());
  sky.setColorAt(0, QColor(20, 40, 90));
  sky.setColorAt(1, QColor(5, 10, 30));
  p.fillRect(rect(), sky);
  p.setPen(QPen(QColor(90, 140, 220), 2));
  for (int i = 0; i < 6; ++i) p.drawEllipse(QPoint(width() / 2, height() + 40), 120 + 40 * i, 90 + 40 * i);
  QFont title(QStringLiteral("DejaVu Sans"), 40, QFont::Bold);
  p.setFont(title);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 90, width(), 70), Qt::AlignCenter, QStringLiteral("Jovaro"));
  QFont sub(QStringLiteral("DejaVu Sans"), 10);
  p.setFont(sub);
  p.setPen(QColor(200, 215, 240));
  p.drawText(QRect(0, 160, width(), 24), Qt::AlignCenter, QStringLiteral("batch file renamer"));
}

}  // namespace jov::qt
