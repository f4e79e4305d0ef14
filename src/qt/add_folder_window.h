// The view of the Add folder dialog: a modeless tool window over the dialog's state,
// shown and hidden as the state says, with the folder list, the file list of its
// folder, the drive list and the mask; its close box, its activation and the keys no
// control takes go to the dialog's handlers.
#pragma once

#include <QWidget>

#include "mainwindow/add_folder_form.h"

class QComboBox;
class QListWidget;

namespace jov::qt {

class Binder;

class AddFolderWindow : public QWidget {
  Q_OBJECT

 public:
  // owner: the main window, which the dialog is centred on when it is shown.
  AddFolderWindow(TAddFolderForm& form, Binder& binder, QWidget* owner);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Sync();
  // The controls are made when the dialog is first shown: a run that never shows it
  // never loads what they need (the folder icons, the list views).
  void Build();
  void BindFolderList(QListWidget* w);
  void BindFileList(QListWidget* w);
  void BindDriveList(QComboBox* w);
  void BindMask(QComboBox* w);

  TAddFolderForm& form_;
  Binder& binder_;
  bool justShown_ = false;
  bool built_ = false;
};

}  // namespace jov::qt
