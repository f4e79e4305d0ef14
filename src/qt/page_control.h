// The view of the page control: a tab widget whose tabs have the width the page
// control holds, whose current page is the page control's active page, and whose tab
// switches by the user open the page with the events of the page control.
#pragma once

#include <QTabWidget>
#include <functional>
#include <vector>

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
  // The same for a page that build makes when it is first opened: a run that never
  // opens it never makes its widgets nor loads their fonts.
  void AddPage(TTabSheet& sheet, std::function<QWidget*()> build);
  int TabWidth() const;
  // The tab lit up under the mouse, -1 for none.
  int HoveredTab() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Sync();
  void ApplyTabWidth();
  void Build(int index);

  TPageControl& control_;
  Binder& binder_;
  std::function<void()> onResize_;
  bool syncing_ = false;
  std::vector<std::function<void()>> builders_;  // by page, until it is built
};

}  // namespace jov::qt
