// The view of the page control: a tab widget whose tabs have the width the page
// control holds, whose current page is the page control's active page, and whose tab
// switches by the user open the page with the events of the page control.
#pragma once

#include <QTabWidget>

#include "controls/controls.h"

namespace jov::qt {

class Binder;

class PageControlView : public QTabWidget {
  Q_OBJECT

 public:
  // onResize runs on every resize, before the tab width is read from the control.
  PageControlView(TPageControl& control, Binder& binder, std::function<void()> onResize, QWidget* parent = nullptr);

  // Adds the view of one of the control's pages, in the control's order.
  void AddPage(TTabSheet& sheet, QWidget* page);
  int TabWidth() const;
  // The tab lit up under the mouse, -1 for none.
  int HoveredTab() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Sync();
  void ApplyTabWidth();

  TPageControl& control_;
  Binder& binder_;
  std::function<void()> onResize_;
  bool syncing_ = false;
};

}  // namespace jov::qt
