// The view of the main window: its four pages and status bar laid out as designed,
// every widget bound to the control of the same name, the caption and translucency of
// the form, the default button, and the shutdown of the form when the window closes.
#pragma once

#include <QWidget>

#include "mainwindow/frm_main.h"
#include "qt/binder.h"

class QLabel;

namespace jov::qt {

class AddFolderWindow;
class PageControlView;

class MainWindowView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDesignWidth = 466;
  static constexpr int kDesignHeight = 522;

  // When the Preview and Undo pages are made: with the window, or each when it is
  // first opened (the program's way: a run that never opens one never pays for its
  // widgets). The Setup page is always made with the window: it is the largest, and
  // the pages scroll on a small screen by the room the largest needs.
  enum class PageBuild { AtOnce, WhenOpened };

  // The form must outlive the view.
  explicit MainWindowView(Tfrm_Main& form, PageBuild pages = PageBuild::AtOnce);
  ~MainWindowView() override;

  Tfrm_Main& Form() { return form_; }
  PageControlView* Pages() const { return pages_; }
  AddFolderWindow* AddFolder() const { return addFolder_; }
  // Runs Cleanup once; the window's close does it.
  void Shutdown();
  // Gives the window its design size as an outer size once the frame is known (before
  // the window manager framed it, the frame the program expects); place: also moves
  // the window into the screen when its frame lies off it.
  void FitOuterSize(bool place = false);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildFilesPage();
  QWidget* BuildPreviewPage();
  QWidget* BuildSetupPage();
  QWidget* BuildUndoPage();
  QWidget* BuildStatusBar();
  void SyncForm();
  void KeepFrameOnScreen();

  Tfrm_Main& form_;
  Binder binder_;
  PageControlView* pages_ = nullptr;
  AddFolderWindow* addFolder_ = nullptr;
  bool shutDown_ = false;
  QSize frame_;  // invalid until the window is first shown
  bool fitting_ = false;
  bool framed_ = false;  // the window manager's frame was seen and the size fitted to it
};

}  // namespace jov::qt
