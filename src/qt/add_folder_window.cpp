/*
 * Keeps a dialog's form state and its Qt widgets in step in both directions. Followers registered
 * with the binder copy state into the widgets, and what the user does runs through Binder::Act on
 * the form's controls, whose changes come back through the same followers. Sync turns the form's
 * visible state into showing or hiding the window, and has Build create the controls on the first
 * showing. The form and the binder are held by reference, so both must outlive the window.
 */
#include "qt/add_folder_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "qt/binder.h"
#include "qt/keys.h"
#include "qt/screen_fit.h"
#include "qt/text.h"

namespace jov::qt {

namespace {

QString Q(const std::string& s) { return ToQt(s); }

QFont BoldTahoma() {
  QFont f;
  f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
  f.setPointSize(8);
  f.setBold(true);
  return f;
}

// The keys that the folder list handles itself (opening and moving the highlight)
// go to its control only, not also to the list widget's own navigation.
class FolderKeys : public QObject {
 public:
  // Parented to the list widget, the filter is deleted along with it.
  FolderKeys(TDirectoryListBox& c, const Binder& binder, QObject* parent) : QObject(parent), c_(c), binder_(binder) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool own = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right ||
                     key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    if (!own) return false;
    if (c_.OnKeyDown) {
      const std::string name = KeyName(*static_cast<QKeyEvent*>(event));
      binder_.Act([&] { c_.OnKeyDown(name); });
    }
    // The key is swallowed even when the control has no handler, so the list widget never moves
    // its highlight by itself.
    return true;
  }

 private:
  TDirectoryListBox& c_;
  const Binder& binder_;
};

// A drop-down that tells when its list closes.
class DriveCombo : public QComboBox {
 public:
  explicit DriveCombo(QWidget* parent) : QComboBox(parent) {}
  std::function<void()> onHidePopup;
  void hidePopup() override {
    // The base call comes first, so the list is already closed when the callback changes the
    // control's state.
    QComboBox::hidePopup();
    if (onHidePopup) onHidePopup();
  }
};

}  // namespace

AddFolderWindow::AddFolderWindow(TAddFolderForm& form, Binder& binder, QWidget* owner)
    : QWidget(owner, Qt::Dialog), form_(form), binder_(binder) {
  setObjectName(Q(form_.Name()));
  QFont f;
  f.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
  f.setPointSize(8);
  setFont(f);
  // A width of zero or less in the form falls back to 455; the height is taken as it is.
  resize(form_.Width() > 0 ? form_.Width() : 455, form_.Height);
  setMinimumSize(form_.MinWidth, form_.MinHeight);
  // Comes last because Follow calls Sync at once: a form that is already visible is built and
  // shown from within this constructor.
  binder_.Follow(form_, [this] { Sync(); });
}

void AddFolderWindow::Build() {
  // Set before any binding, so a Sync that arrives while the controls are being made cannot build
  // them twice.
  built_ = true;
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(6, 6, 6, 6);
  v->setSpacing(4);
  auto* curdir = new QLabel(this);
  curdir->setFont(BoldTahoma());
  curdir->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  curdir->setMinimumWidth(1);  // a long folder is cut, the window keeps its width
  binder_.Label(form_.curdir, curdir);
  v->addWidget(curdir);

  auto* lists = new QHBoxLayout;
  auto* dirbox = new QListWidget(this);
  dirbox->setFont(BoldTahoma());
  auto* files = new QListWidget(this);
  lists->addWidget(dirbox, 1);
  lists->addWidget(files, 1);
  v->addLayout(lists, 1);
  BindFolderList(dirbox);
  BindFileList(files);

  auto* grid = new QGridLayout;
  auto* drives = new DriveCombo(this);
  auto* maskLabel = new QLabel(this);
  auto* mask = new QComboBox(this);
  maskLabel->setBuddy(mask);
  grid->addWidget(drives, 0, 0, 1, 2);
  grid->addWidget(maskLabel, 1, 0);
  grid->addWidget(mask, 1, 1);
  grid->setColumnStretch(1, 1);
  v->addLayout(grid);
  // BindDriveList casts its argument to DriveCombo, so it must be given this class and not a plain
  // QComboBox.
  BindDriveList(drives);
  binder_.Label(form_.Label1, maskLabel);
  BindMask(mask);

  auto* recurse = new QCheckBox(this);
  binder_.CheckBox(form_.cfgFolderRecurse, recurse);
  v->addWidget(recurse);

  auto* buttons = new QHBoxLayout;
  auto* add = new QPushButton(this);
  auto* finish = new QPushButton(this);
  auto* cancel = new QPushButton(this);
  // The window is a QWidget, not a QDialog, so Qt does not press the default button from other
  // controls; keyPressEvent passes Enter on to the form instead.
  add->setDefault(true);
  buttons->addWidget(add);
  buttons->addStretch(1);
  buttons->addWidget(finish);
  buttons->addWidget(cancel);
  v->addLayout(buttons);
  binder_.Button(form_.AddButton, add);
  binder_.Button(form_.FinishButton, finish);
  binder_.Button(form_.CancelButton, cancel);

  // The drive list comes first although it is created after the two lists; without these calls Tab
  // would follow the order of creation.
  setTabOrder(drives, dirbox);
  setTabOrder(dirbox, files);
  setTabOrder(files, mask);
  setTabOrder(mask, recurse);
  setTabOrder(recurse, add);
  setTabOrder(add, finish);
  setTabOrder(finish, cancel);
}

void AddFolderWindow::BindFolderList(QListWidget* w) {
  TDirectoryListBox& c = form_.dirbox1;
  // With false the general key forwarder is left out: the control's handler gets just the keys
  // FolderKeys picks, and other keys stay with the list widget.
  binder_.Common(c, w, false);
  w->installEventFilter(new FolderKeys(c, binder_, w));
  const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
  binder_.Follow(c, [&c, w, open, closed] {
    const auto& items = c.Items();
    QStringList paths;
    for (const auto& item : items) paths << Q(item);
    // The tree is drawn again only when the folder changed, not for a new highlight.
    bool same = w->count() == paths.size();
    // Compares the full paths kept in UserRole, as the visible text is indented and holds the last
    // part of the path alone.
    for (int i = 0; same && i < w->count(); ++i) same = w->item(i)->data(Qt::UserRole).toString() == paths[i];
    // Clearing and selecting below would otherwise emit currentRowChanged and be sent back to the
    // control as a user's choice.
    const QSignalBlocker block(w);
    if (!same) {
      w->clear();
      for (int i = 0; i < paths.size(); ++i) {
        // Items up to CurrentIndex are the chain of open folders, each one level deeper; those
        // after it are all one level below the current folder. With CurrentIndex 2 and five items
        // the depths are 0, 1, 2, 3, 3, so the indents are 0, 2, 4, 6 and 6 spaces.
        const bool along = i <= c.CurrentIndex();
        const int depth = along ? i : c.CurrentIndex() + 1;
        // "/usr/share" gives "share"; the root gives an empty name and is shown as "/".
        QString name = paths[i].section(QLatin1Char('/'), -1);
        if (name.isEmpty()) name = QStringLiteral("/");
        auto* item = new QListWidgetItem(along ? open : closed, QString(depth * 2, QLatin1Char(' ')) + name, w);
        item->setData(Qt::UserRole, paths[i]);
      }
    }
    w->setCurrentRow(c.ItemIndex());
  });
  QObject::connect(w, &QListWidget::currentRowChanged, w, [this, &c](int row) {
    // Row -1 means no current row, and a row equal to ItemIndex is already known to the control;
    // neither is passed on.
    if (row >= 0 && row != c.ItemIndex()) binder_.Act([&] { c.SetItemIndex(row); });
  });
  // A double click opens the folder, as in the system's folder list.
  QObject::connect(w, &QListWidget::itemDoubleClicked, w, [this, &c, w](QListWidgetItem* item) {
    // The row is read before the action, since opening a folder can refill the list and delete the
    // item.
    const int row = w->row(item);
    binder_.Act([&] {
      c.SetItemIndex(row);
      c.OpenCurrent();
    });
  });
}

void AddFolderWindow::BindFileList(QListWidget* w) {
  TFileListBox& c = form_.FileListBox1;
  binder_.Common(c, w);
  w->setSelectionMode(QAbstractItemView::SingleSelection);
  binder_.Follow(c, [&c, w] {
    w->clear();
    QStringList names;
    for (const auto& name : c.Items()) names << Q(name);
    w->addItems(names);
  });
}

void AddFolderWindow::BindDriveList(QComboBox* combo) {
  TDriveComboBox& c = form_.drivebox1;
  auto* w = static_cast<DriveCombo*>(combo);
  binder_.Common(c, w);
  binder_.Follow(c, [&c, w] {
    const QSignalBlocker block(w);
    QStringList drives;
    for (const auto& d : c.Items()) drives << Q(d);
    bool same = w->count() == drives.size();
    for (int i = 0; same && i < w->count(); ++i) same = w->itemText(i) == drives[i];
    if (!same) {
      w->clear();
      w->addItems(drives);
    }
    // A drive that is not in the list gives -1, which leaves the box with no selection.
    w->setCurrentIndex(static_cast<int>(drives.indexOf(Q(c.Drive()))));
    // The visibility check keeps a refresh from opening a list that is already open. A state that
    // is not dropped down does not close the list here.
    if (c.DroppedDown() && !w->view()->isVisible()) w->showPopup();
  });
  // The folder list moves the current drive.
  binder_.Follow(form_.dirbox1, [&c, w] {
    const QSignalBlocker block(w);
    w->setCurrentIndex(w->findText(Q(c.Drive())));
  });
  QObject::connect(w, &QComboBox::activated, w, [this, &c, w](int index) {
    // Copied before the action, because UserSet may refill the box and change what the index
    // refers to.
    const std::string drive = FromQt(w->itemText(index));
    binder_.Act([&] { c.UserSet(drive); });
  });
  w->onHidePopup = [this, &c] {
    // Without this the state would stay dropped down after the list closes, and the next change of
    // the control would open it again.
    if (c.DroppedDown()) binder_.Act([&] { c.SetDroppedDown(false); });
  };
}

void AddFolderWindow::BindMask(QComboBox* w) {
  TEditComboBox& c = form_.wildcard;
  binder_.Common(c, w);
  w->setEditable(true);
  w->setInsertPolicy(QComboBox::NoInsert);
  // Filled once, outside the follower. The first item added becomes current and lands in the edit
  // field; the follower below runs at once and puts the control's own text there.
  for (const auto& item : c.Items()) w->addItem(Q(item));
  binder_.Follow(c, [&c, w] {
    // While the user types, the control's text already matches; setting it again would throw the
    // cursor to the end.
    if (w->currentText() == Q(c.Text())) return;
    const QSignalBlocker block(w);
    w->setEditText(Q(c.Text()));
  });
  QObject::connect(w->lineEdit(), &QLineEdit::textEdited, w,
                   [this, &c](const QString& text) { binder_.Act([&] { c.UserSet(FromQt(text)); }); });
  QObject::connect(w, &QComboBox::activated, w,
                   [this, &c, w](int index) { binder_.Act([&] { c.UserSet(FromQt(w->itemText(index))); }); });
}

void AddFolderWindow::Sync() {
  setWindowTitle(Q(form_.Caption()));
  // Makes repeated notifications harmless: the window is moved, shown or hidden when the two
  // states differ, not on each change.
  if (form_.Visible() == isVisible()) return;
  if (form_.Visible()) {
    if (!built_) Build();
    // With the owner's centre at (960, 540) and a window of 455 by 400, the corner goes to (733,
    // 340), as 455 / 2 is rounded down to 227.
    if (QWidget* owner = parentWidget()) move(owner->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    // Within the screen; on a small one the minimum gives way.
    KeepOnScreen(*this, size());
    // The state has already run the activation of this showing.
    justShown_ = true;
    // The flag is set before these calls because the activation event can arrive while they run.
    show();
    raise();
    activateWindow();
  } else {
    hide();
  }
}

void AddFolderWindow::closeEvent(QCloseEvent* event) {
  // The dialog's close handler hides it through its state.
  binder_.Act([this] { form_.CloseRequest ? form_.CloseRequest() : form_.Hide(); });
  // Ignoring the event stops Qt from hiding the window itself. If the handler keeps the form
  // visible, or throws before hiding it, Sync finds nothing to change and the window stays.
  event->ignore();
  Sync();
}

bool AddFolderWindow::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate && form_.Visible()) {
    if (justShown_) {
      // The first activation after a showing is used up here; later ones, such as returning from
      // another window, run the form's Activate.
      justShown_ = false;
    } else {
      binder_.Act([this] { form_.Activate(); });
    }
  }
  return QWidget::event(event);
}

void AddFolderWindow::keyPressEvent(QKeyEvent* event) {
  // Keys that no control took: Enter on a focused button presses that button, any
  // other key goes to the dialog (Enter there presses its default button).
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // With no focused widget the cast gives null and the key goes to the form, as does Enter on the
  // check box, which is no QPushButton.
  if (auto* button = qobject_cast<QPushButton*>(focusWidget()); enter && button != nullptr) {
    button->click();
  } else if (form_.OnKeyDown) {
    const std::string key = KeyName(*event);
    binder_.Act([&] { form_.OnKeyDown(key); });
  } else {
    // Without a handler the base class decides whether the key is accepted, hence the return
    // before accept().
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
}

}  // namespace jov::qt
