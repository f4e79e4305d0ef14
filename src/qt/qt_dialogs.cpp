#include "qt/qt_dialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "mainwindow/about_form.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/help_form.h"
#include "qt/about_window.h"
#include "qt/help_window.h"
#include "qt/screen_fit.h"
#include "qt/text.h"

namespace jov::qt {

namespace {

QString FromUtf8(const std::string& s) { return ToQt(s); }

// File names go through the file-name encoding, text through UTF-8.
std::string PathOf(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString CaseFreePattern(const QString& pattern) {
  if (pattern == QLatin1String("*.*")) return QStringLiteral("*");
  QString out;
  for (const QChar c : pattern) {
    if (c.isLetter() && c.toLower() != c.toUpper()) {
      out += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
    } else {
      out += c;
    }
  }
  return out;
}

// The active window, never the dialog about to be shown (it may still be the active
// one just after its last showing).
QWidget* DialogParent(const QWidget* self = nullptr) {
  QWidget* active = QApplication::activeWindow();
  return active == self ? nullptr : active;
}

}  // namespace

QString QtNameFilter(const FileFilter& filter) {
  QStringList patterns;
  for (const QString& p : FromUtf8(filter.patterns).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    patterns << CaseFreePattern(p.trimmed());
  }
  return FromUtf8(filter.description) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QtDialogs::QtDialogs() = default;
QtDialogs::~QtDialogs() = default;

bool QtDialogs::Execute(TFileDialog& d) {
  std::unique_ptr<QFileDialog>& slot = fileDialogs_[d.Name];
  if (!slot) slot = std::make_unique<QFileDialog>();
  QFileDialog& dlg = *slot;
  dlg.setParent(DialogParent(&dlg), Qt::Dialog);
  dlg.setWindowTitle(FromUtf8(d.Title));
  dlg.setAcceptMode(d.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (d.Save) {
    dlg.setFileMode(QFileDialog::AnyFile);
  } else if (d.MultiSelect) {
    dlg.setFileMode(QFileDialog::ExistingFiles);
  } else {
    dlg.setFileMode(d.MustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  }
  dlg.setOption(QFileDialog::DontConfirmOverwrite, !d.OverwritePrompt);
  dlg.setOption(QFileDialog::HideNameFilterDetails, true);
  QStringList filters;
  for (const FileFilter& f : d.Filters) filters << QtNameFilter(f);
  if (filters.isEmpty()) filters << QStringLiteral("All files (*)");
  dlg.setNameFilters(filters);
  dlg.selectNameFilter(filters.front());
  QString suffix = FromUtf8(d.DefaultExt);
  if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
  dlg.setDefaultSuffix(suffix);
  // An empty initial folder keeps the folder of the last time.
  if (!d.InitialDir.empty()) dlg.setDirectory(QFile::decodeName(QByteArray::fromStdString(d.InitialDir)));
  if (d.FileName.empty()) {
    // selectFile("") keeps the name of the last time; the field starts empty.
    if (auto* name = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->clear();
  } else {
    dlg.selectFile(QFile::decodeName(QByteArray::fromStdString(d.FileName)));
  }

  const bool accepted = dlg.exec() == QDialog::Accepted;
  // The file name's completer may still show its list; as a window of its own it
  // would stay drawn over the main window until the next event there.
  for (QCompleter* completer : dlg.findChildren<QCompleter*>()) {
    if (completer->popup() != nullptr) completer->popup()->hide();
  }
  dlg.setParent(nullptr, Qt::Dialog);
  if (!accepted) return false;
  d.Files.clear();
  for (const QString& f : dlg.selectedFiles()) d.Files.push_back(PathOf(f));
  d.FileName = d.Files.empty() ? std::string() : d.Files.front();
  return true;
}

std::optional<std::string> QtDialogs::InputBox(const std::string& caption, const std::string& prompt,
                                               const std::string& value) {
  QInputDialog dlg(DialogParent());
  dlg.setWindowTitle(FromUtf8(caption));
  dlg.setLabelText(FromUtf8(prompt));
  dlg.setInputMode(QInputDialog::TextInput);
  dlg.setTextValue(FromUtf8(value));
  // The edit takes the width the text needs (a long path shows whole), up to the
  // screen's: the dialog's margins and frame stay on it.
  if (auto* edit = dlg.findChild<QLineEdit*>()) {
    const int needed =
        edit->fontMetrics().horizontalAdvance(dlg.textValue()) + 4 * edit->fontMetrics().averageCharWidth();
    const int room = AvailableArea(dlg).width() - 80;
    edit->setMinimumWidth(std::max(edit->sizeHint().width(), std::min(needed, room)));
  }
  if (dlg.exec() != QDialog::Accepted) return std::nullopt;
  return FromQt(dlg.textValue());
}

void QtDialogs::MessageBox(const std::string& title, const std::string& text, BoxKind kind) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (kind) {
    case BoxKind::kError:
      icon = QMessageBox::Critical;
      break;
    case BoxKind::kInformation:
      icon = QMessageBox::Information;
      break;
    case BoxKind::kWarning:
      icon = QMessageBox::Warning;
      break;
    case BoxKind::kConfirmation:
      icon = QMessageBox::Question;
      break;
    case BoxKind::kPlain:
      break;
  }
  QMessageBox box(icon, FromUtf8(title), FromUtf8(text), QMessageBox::Ok, DialogParent());
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

bool QtDialogs::Confirm(const std::string& title, const std::string& text) {
  QMessageBox box(QMessageBox::Question, FromUtf8(title), FromUtf8(text), QMessageBox::Yes | QMessageBox::No,
                  DialogParent());
  box.setTextFormat(Qt::PlainText);
  // Enter keeps the files as they are; Escape and the close box too.
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

void QtDialogs::ShowModal(const std::shared_ptr<TForm>& window) {
  if (auto about = std::dynamic_pointer_cast<TForm2>(window)) {
    AboutWindow view(about, ErrorBox(), DialogParent());
    view.Run();
  }
}

void QtDialogs::ShowModeless(const std::shared_ptr<TForm>& window) {
  if (auto help = std::dynamic_pointer_cast<TForm4>(window)) {
    // Owned by the main window, so it goes with it.
    auto* view = new HelpWindow(help, ErrorBox(), FindWidget("frm_Main"));
    view->show();
  }
}

std::function<void(const std::exception&)> QtDialogs::ErrorBox() {
  return [this](const std::exception& e) { MessageBox(kAppTitle, e.what(), BoxKind::kError); };
}

namespace {
// About 30 paints a second: enough to look live, few enough to cost next to nothing.
constexpr qint64 kPumpBudgetMs = 33;
}  // namespace

void QtDialogs::ProcessMessages() {
  if (sincePump_.isValid() && sincePump_.elapsed() < kPumpBudgetMs) return;
  QCoreApplication::processEvents();
  sincePump_.start();
}

void QtDialogs::KeepAlive() { ProcessMessages(); }

void QtDialogs::Paint() {
  QCoreApplication::processEvents();
  sincePump_.start();
}

QWidget* QtDialogs::FindWidget(const std::string& name) {
  QPointer<QWidget>& cached = widgets_[name];
  if (cached) return cached;
  const QString objectName = FromUtf8(name);
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->objectName() == objectName) return cached = top;
    if (auto* w = top->findChild<QWidget*>(objectName)) return cached = w;
  }
  return nullptr;
}

int QtDialogs::TextWidth(const std::string& control, const std::string& text) {
  QWidget* w = FindWidget(control);
  const QFontMetrics metrics(w != nullptr ? w->font() : QApplication::font());
  return metrics.horizontalAdvance(FromUtf8(text));
}

}  // namespace jov::qt
