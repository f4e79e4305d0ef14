// The view of the splash window: a borderless, translucent window at its designed
// place, with a picture and the version label, shown while the splash is visible.
#pragma once

#include <QWidget>
#include <memory>

#include "mainwindow/splash.h"

class QLabel;

namespace jov::qt {

class Binder;

class SplashWindow : public QWidget {
  Q_OBJECT

 public:
  // The splash and the binder must outlive the window.
  SplashWindow(Tfrm_SplashScreen& splash, Binder& binder);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Tfrm_SplashScreen& splash_;
  QLabel* vText_;
};

}  // namespace jov::qt
