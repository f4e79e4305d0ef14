#include "qt/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include "mainwindow/add_folder_form.h"
#include "qt/add_folder_window.h"
#include "qt/grid_view.h"
#include "qt/log_view.h"
#include "qt/page_control.h"
#include "qt/qt_platform.h"
#include "qt/screen_fit.h"
#include "qt/text.h"
#include "qt/updown_widget.h"

namespace jov::qt {

namespace {

QFont DesignFont(const QString& family, int points, bool bold = false, bool italic = false) {
  QFont f;
  // Where the design's font is missing, a font of the same kind stands in.
  f.setFamilies({family, QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
  f.setPointSize(points);
  f.setBold(bold);
  f.setItalic(italic);
  return f;
}

QFont Tahoma8() {
  QFont f = DesignFont(QStringLiteral("Tahoma"), 8);
  // Tahoma is narrow; a condensed face keeps the captions within the design widths.
  f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans Narrow"),
                 QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
  return f;
}
QFont Verdana8() { return DesignFont(QStringLiteral("Verdana"), 8); }

QLabel* TitleLabel(const QString& text, QWidget* parent, bool selectionColours) {
  auto* l = new QLabel(text, parent);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  if (selectionColours) {
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, p.color(QPalette::Highlight));
    p.setColor(QPalette::WindowText, p.color(QPalette::HighlightedText));
    l->setPalette(p);
  }
  return l;
}

// A status panel whose text never widens it: a text longer than the panel ends in
// "…" and shows whole in its tooltip, so the panel keeps its frame inside the window.
class PanelLabel : public QLabel {
 public:
  explicit PanelLabel(QWidget* parent) : QLabel(parent) {}
  QSize minimumSizeHint() const override {
    QSize s = QLabel::minimumSizeHint();
    s.setWidth(std::min(s.width(), 4 * fontMetrics().averageCharWidth()));
    return s;
  }
  QSize sizeHint() const override { return minimumSizeHint(); }
  bool Elided() const { return fontMetrics().horizontalAdvance(text()) > TextRect().width(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    drawFrame(&p);
    const QRect r = TextRect();
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(r, static_cast<int>(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
  }
  bool event(QEvent* e) override {
    if (e->type() == QEvent::ToolTip) {
      if (Elided()) {
        QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), text(), this);
      } else {
        QToolTip::hideText();
      }
      return true;
    }
    return QLabel::event(e);
  }

 private:
  QRect TextRect() const { return contentsRect().adjusted(2, 0, -2, 0); }
};

void ChainTabOrder(const std::vector<QWidget*>& order) {
  for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

}  // namespace

MainWindowView::MainWindowView(Tfrm_Main& form, PageBuild pages)
    : QWidget(nullptr), form_(form), binder_([&form](const std::exception& e) { form.ShowException(e); }) {
  setObjectName(QString::fromStdString(form_.Name()));
  // No maximize button: the window manager is asked for the others only.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  setFont(Tahoma8());
  // Every window of the program shows the program's icon.
  if (QApplication::windowIcon().isNull()) QApplication::setWindowIcon(ProgramIcon());
  setWindowIcon(QApplication::windowIcon());
  // Until the frame is known, the design size as the inside size, within the screen.
  const QSize inside = FitInside(QSize(kDesignWidth, kDesignHeight), FrameOf(*this), AvailableArea(*this));
  setMinimumSize(inside);
  resize(inside);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  pages_ = new PageControlView(
      form_.PageControl1, binder_, [this] { form_.fixTabWidths(frameGeometry().width()); }, this);
  // On a screen smaller than the design the pages scroll; the status bar stays in view.
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("pagesScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->setWidgetResizable(true);
  scroll->setWidget(pages_);
  layout->addWidget(scroll, 1);
  pages_->AddPage(form_.TabSheet1, BuildFilesPage());
  if (pages == PageBuild::WhenOpened) {
    pages_->AddPage(form_.TabSheet3, [this] { return BuildPreviewPage(); });
    pages_->AddPage(form_.TabSheet2, BuildSetupPage());
    pages_->AddPage(form_.TabSheet4, [this] { return BuildUndoPage(); });
  } else {
    pages_->AddPage(form_.TabSheet3, BuildPreviewPage());
    pages_->AddPage(form_.TabSheet2, BuildSetupPage());
    pages_->AddPage(form_.TabSheet4, BuildUndoPage());
  }
  layout->addWidget(BuildStatusBar());

  if (form_.AddFolderForm) addFolder_ = new AddFolderWindow(*form_.AddFolderForm, binder_, this);
  // Asked before the first showing (the form's state shows the window), so the window
  // appears at its outer size at once instead of changing it a moment later.
  RememberFrame(RequestFrameExtents(*this, 250));
  FitOuterSize();
  binder_.Follow(form_, [this] { SyncForm(); });
  // Escape must reach the Dupe check while it runs, wherever the focus went when
  // its button was greyed.
  qApp->installEventFilter(this);
}

MainWindowView::~MainWindowView() = default;

bool MainWindowView::eventFilter(QObject* watched, QEvent* event) {
  if (form_.StepRunning) {
    // The step paints the window now and then; of the input meanwhile only Escape
    // counts, and nothing of this window or of the Add folder dialog (whose scan may be
    // the step) may run inside the step.
    const auto* w = qobject_cast<QWidget*>(watched);
    const QWidget* window = w != nullptr ? w->window() : nullptr;
    if (window == nullptr || (window != this && window != addFolder_)) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
          binder_.Act([this] { form_.checkabort("Escape"); });
        return true;
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::Drop:
        return true;
      default:
        return QWidget::eventFilter(watched, event);
    }
  }
  if (event->type() == QEvent::KeyPress && form_.DupeCheckRunning &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    const auto* w = qobject_cast<QWidget*>(watched);
    if (w != nullptr && w->window() == this && form_.DupeCheckButton.OnKeyDown) {
      binder_.Act([this] { form_.DupeCheckButton.OnKeyDown("Escape"); });
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

QWidget* MainWindowView::BuildFilesPage() {
  Tfrm_Main& f = form_;
  auto* page = new QWidget;
  page->setFont(Verdana8());
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(6, 6, 6, 6);
  v->setSpacing(4);

  v->addWidget(TitleLabel(QStringLiteral(" F I L E S :  "), page, false));
  auto* fnamelist = new GridView(f.fnamelist, binder_, 16, page);
  fnamelist->BindTopRow([&f] { return f.fnamelistTopRow; }, [&f](int row) { f.fnamelistTopRow = row; });
  v->addWidget(fnamelist, 1);

  auto* addFiles = new QPushButton(page);
  auto* addFolder = new QPushButton(page);
  auto* clearList = new QPushButton(page);
  auto* dupeCheck = new QPushButton(page);
  auto* fileButtons = new QHBoxLayout;
  fileButtons->addWidget(addFiles);
  fileButtons->addWidget(addFolder);
  fileButtons->addWidget(clearList);
  fileButtons->addStretch(1);
  fileButtons->addWidget(dupeCheck);
  v->addLayout(fileButtons);
  binder_.Button(f.AddFilesButton, addFiles);
  binder_.Button(f.AddFolderButton, addFolder);
  binder_.Button(f.ClearListButton, clearList);
  binder_.Button(f.DupeCheckButton, dupeCheck);
  addFiles->setDefault(true);  // drawn as the default button; keyPressEvent does the rest

  v->addWidget(TitleLabel(QStringLiteral(" F I L T E R S :  "), page, false));
  auto* typeRow = new QHBoxLayout;
  auto* typeLabel = new QLabel(QStringLiteral("Select a conversion &type:"), page);
  auto* convType = new QComboBox(page);
  convType->setEditable(false);
  QFont bold = Verdana8();
  bold.setBold(true);
  convType->setFont(bold);
  convType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  typeLabel->setBuddy(convType);
  auto* help = new QPushButton(page);
  help->setFixedSize(23, 15);
  help->setCursor(Qt::WhatsThisCursor);
  typeRow->addWidget(typeLabel);
  typeRow->addWidget(convType, 1);
  typeRow->addWidget(help);
  v->addLayout(typeRow);
  binder_.ComboBox(f.ConvType, convType);
  binder_.Button(f.ConvHelpButton, help);

  auto* params = new QGridLayout;
  auto* opt1 = new QLabel(page);
  auto* opt2 = new QLabel(page);
  auto* text1 = new QLineEdit(page);
  auto* text2 = new QLineEdit(page);
  text1->setFont(bold);
  text2->setFont(bold);
  opt1->setBuddy(text1);
  opt2->setBuddy(text2);
  // A type without parameters hides the edits and empties the labels: the lower group
  // keeps its height and place, so a click aimed at a button still lands on it.
  for (QWidget* w : std::initializer_list<QWidget*>{opt1, opt2, text1, text2}) {
    QSizePolicy keep = w->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    w->setSizePolicy(keep);
  }
  opt1->setMinimumHeight(opt1->fontMetrics().height());
  opt2->setMinimumHeight(opt2->fontMetrics().height());
  params->addWidget(opt1, 0, 0);
  params->addWidget(opt2, 0, 1);
  params->addWidget(text1, 1, 0);
  params->addWidget(text2, 1, 1);
  v->addLayout(params);
  binder_.Label(f.ConvOpt1, opt1);
  binder_.Label(f.ConvOpt2, opt2);
  binder_.Edit(f.ConvText1, text1);
  binder_.Edit(f.ConvText2, text2);
  // One parameter: the first edit takes the width of both.
  binder_.Follow(f.ConvText2, [params, text1, &f] {
    params->removeWidget(text1);
    params->addWidget(text1, 1, 0, 1, f.ConvText2.Visible() ? 1 : 2);
  });
  // The help window is placed from where the window and these two are when it opens.
  connect(help, &QPushButton::pressed, this, [this, text1, text2] {
    form_.Left = pos().x();
    form_.Top = pos().y();
    form_.ConvText1.Left = text1->x();
    form_.ConvText1.Top = text1->y();
    form_.ConvText2.Left = text2->x();
    form_.ConvText2.Top = text2->y();
  });

  auto* addQueue = new QPushButton(page);
  auto* clearQueue = new QPushButton(page);
  auto* loadFilters = new QPushButton(page);
  auto* saveFilters = new QPushButton(page);
  auto* queueButtons = new QHBoxLayout;
  queueButtons->addWidget(addQueue);
  queueButtons->addWidget(clearQueue);
  queueButtons->addStretch(1);
  queueButtons->addWidget(loadFilters);
  queueButtons->addWidget(saveFilters);
  v->addLayout(queueButtons);
  binder_.Button(f.AddQueueButton, addQueue);
  binder_.Button(f.ClearQueueButton, clearQueue);
  binder_.Button(f.LoadFiltersButton, loadFilters);
  binder_.Button(f.SaveFiltersButton, saveFilters);

  auto* convq = new GridView(f.convq, binder_, 16, page);
  convq->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  convq->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  convq->setShowGrid(true);
  convq->setFixedHeight(5 * 16 + 2 * convq->frameWidth());
  v->addWidget(convq);

  auto* renchk = new QCheckBox(page);
  renchk->setFont(DesignFont(QStringLiteral("Verdana"), 8, false, true));
  auto* about = new QPushButton(page);
  auto* go = new QPushButton(page);
  go->setFont(DesignFont(QStringLiteral("Verdana"), 10));
  auto* runRow = new QHBoxLayout;
  runRow->addWidget(renchk);
  runRow->addStretch(1);
  runRow->addWidget(about);
  runRow->addWidget(go);
  v->addLayout(runRow);
  binder_.CheckBox(f.renchk, renchk);
  binder_.Button(f.aboutButton, about);
  binder_.Button(f.gobutton, go);

  ChainTabOrder({fnamelist, addFiles, addFolder, clearList, dupeCheck, help, convType, text1, text2, addQueue,
                 clearQueue, loadFilters, saveFilters, renchk, go, about, convq});
  return page;
}

QWidget* MainWindowView::BuildPreviewPage() {
  Tfrm_Main& f = form_;
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(6, 6, 6, 6);
  v->setSpacing(4);

  auto* showchanged = new QCheckBox(page);
  auto* showlocation = new QCheckBox(page);
  auto* options = new QHBoxLayout;
  options->addWidget(showlocation);
  options->addStretch(1);
  options->addWidget(showchanged);
  v->addLayout(options);
  binder_.CheckBox(f.showchanged, showchanged);
  binder_.CheckBox(f.showlocation, showlocation);

  auto* sides = new QHBoxLayout;
  sides->setSpacing(0);
  auto* original = TitleLabel(QStringLiteral(" Original names: "), page, false);
  sides->addWidget(original);
  sides->addWidget(TitleLabel(QStringLiteral(" Converted names: "), page, false), 1);
  v->addLayout(sides);
  auto* preview = new GridView(f.FilesPreview, binder_, 18, page);
  // The new names take the room; the third column is never written.
  preview->SetStretchColumn(1);
  v->addWidget(preview, 1);
  // Each title stays above its column as the preview sizes the columns.
  auto placeTitles = [original, preview] {
    const int w = preview->horizontalHeader()->sectionSize(0) + preview->frameWidth();
    original->setFixedWidth(std::max(w, original->sizeHint().width()));
  };
  connect(preview->horizontalHeader(), &QHeaderView::sectionResized, original, placeTitles);
  placeTitles();

  auto* stats = new QGridLayout;
  stats->setHorizontalSpacing(6);
  const QFont number = DesignFont(QStringLiteral("Tahoma"), 8, true);
  const std::pair<TLabel*, const char*> lines[] = {{&f.statsProcessed, "file(s) processed"},
                                                   {&f.statsChanged, "file(s) changed"},
                                                   {&f.statsRemainedSame, "file(s) remained same"},
                                                   {&f.statsReadOnly, "file(s) were Read-Only"}};
  int i = 0;
  for (const auto& [control, text] : lines) {
    auto* value = new QLabel(page);
    value->setFont(number);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setMinimumWidth(48);
    binder_.Label(*control, value);
    stats->addWidget(value, i % 2, (i / 2) * 2);
    stats->addWidget(new QLabel(QString::fromLatin1(text), page), i % 2, (i / 2) * 2 + 1);
    ++i;
  }
  stats->setColumnStretch(1, 1);
  stats->setColumnStretch(3, 1);
  v->addLayout(stats);

  ChainTabOrder({showchanged, showlocation, preview});
  return page;
}

QWidget* MainWindowView::BuildSetupPage() {
  Tfrm_Main& f = form_;
  auto* page = new QWidget;
  page->setFont(Tahoma8());
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(6, 6, 6, 6);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(4);

  // The debug window takes the extra room; the settings keep to the top right.
  auto* debugTitle = new QHBoxLayout;
  debugTitle->addWidget(TitleLabel(QStringLiteral(" Debug window: "), page, true), 1);
  auto* debugclear = new QPushButton(page);
  debugclear->setFixedHeight(18);
  debugTitle->addWidget(debugclear);
  binder_.Button(f.debugclear, debugclear);
  grid->addLayout(debugTitle, 0, 0);
  auto* dbug = new LogView(f.dbug, page);
  binder_.Memo(f.dbug, dbug);
  grid->addWidget(dbug, 1, 0);

  auto* settings = new QVBoxLayout;
  settings->setSpacing(2);
  auto* loadConfig = new QPushButton(page);
  auto* saveConfig = new QPushButton(page);
  auto* configButtons = new QHBoxLayout;
  configButtons->addWidget(loadConfig);
  configButtons->addWidget(saveConfig);
  settings->addLayout(configButtons);
  binder_.Button(f.LoadConfigButton, loadConfig);
  binder_.Button(f.SaveConfigButton, saveConfig);

  settings->addWidget(TitleLabel(QStringLiteral(" Program switches: "), page, true));
  std::vector<QWidget*> switches;
  for (TCheckBox* c :
       {&f.cfgDebug, &f.cfgUndo, &f.cfgAutoSort, &f.cfgCaseSens, &f.cfgRemoveRO, &f.cfgAddtag, &f.cfgAutoFormat,
        &f.cfgTagv2, &f.cfgUpdateFList, &f.cfgAddDupePrefix, &f.cfgAutoSaveConfig, &f.cfgAnyDrive}) {
    auto* box = new QCheckBox(page);
    binder_.CheckBox(*c, box);
    settings->addWidget(box);
    switches.push_back(box);
  }

  auto addEdit = [&](const QString& caption, TEdit& control) {
    auto* label = new QLabel(caption, page);
    auto* edit = new QLineEdit(page);
    label->setBuddy(edit);
    settings->addSpacing(2);
    settings->addWidget(label);
    settings->addWidget(edit);
    binder_.Edit(control, edit);
    return edit;
  };
  QLineEdit* artist = addEdit(QStringLiteral("Unknown &Artist text"), f.unknownArtist);
  QLineEdit* title = addEdit(QStringLiteral("Unknown Trackname text"), f.unknownTitle);
  QLineEdit* comment = addEdit(QStringLiteral("Default ID3 Comment:"), f.defcomment);

  auto* alphaRow = new QHBoxLayout;
  auto* label7 = new QLabel(page);
  auto* alpha = new UpDownWidget(page);
  auto* alphaamt = new QLabel(page);
  alphaamt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  alphaamt->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("100%")) + 4);
  alphaRow->addWidget(label7);
  alphaRow->addStretch(1);
  alphaRow->addWidget(alphaamt);
  alphaRow->addWidget(alpha);
  settings->addSpacing(4);
  settings->addLayout(alphaRow);
  settings->addStretch(1);
  binder_.Label(f.Label7, label7);
  binder_.UpDown(f.alpha, alpha);
  binder_.Label(f.alphaamt, alphaamt);

  auto* settingsBox = new QWidget(page);
  settingsBox->setLayout(settings);
  settings->setContentsMargins(0, 0, 0, 0);
  settingsBox->setFixedWidth(190);
  grid->addWidget(settingsBox, 0, 1, 2, 1, Qt::AlignTop);

  auto* memstatus = new QLabel(page);
  QFont mono;
  mono.setFamilies({QStringLiteral("Courier New"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Monospace")});
  mono.setStyleHint(QFont::Monospace);
  mono.setPointSize(8);
  memstatus->setFont(mono);
  memstatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
  binder_.Label(f.memstatus, memstatus);
  grid->addWidget(memstatus, 2, 0, 1, 2);
  grid->setColumnStretch(0, 1);
  grid->setRowStretch(1, 1);

  std::vector<QWidget*> order{loadConfig, saveConfig, artist, title, debugclear, alpha, dbug, comment};
  order.insert(order.end(), switches.begin(), switches.end());
  ChainTabOrder(order);
  return page;
}

QWidget* MainWindowView::BuildUndoPage() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(6, 6, 6, 6);
  v->setSpacing(4);
  v->addWidget(TitleLabel(QStringLiteral(" - UNDO Database entries: - "), page, true));
  auto* undo = new GridView(form_.undo, binder_, 16, page);
  undo->setShowGrid(true);
  v->addWidget(undo, 1);
  auto* undoRun = new QPushButton(page);
  binder_.Button(form_.UndoRunButton, undoRun);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(undoRun);
  v->addLayout(row);
  return page;
}

QWidget* MainWindowView::BuildStatusBar() {
  auto* bar = new QStatusBar(this);
  bar->setFont(Verdana8());
  std::vector<QLabel*> panels;
  const int widths[] = {128, 80, 0};
  const Qt::Alignment align[] = {Qt::AlignCenter, Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter};
  for (int i = 0; i < 3; ++i) {
    auto* panel = new PanelLabel(bar);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setAlignment(align[i]);
    if (widths[i] > 0) panel->setFixedWidth(widths[i]);
    panel->setObjectName(QStringLiteral("status.panel%1").arg(i + 1));
    bar->addWidget(panel, widths[i] > 0 ? 0 : 1);
    panels.push_back(panel);
  }
  binder_.StatusBar(form_.status, bar, panels);
  return bar;
}

void MainWindowView::SyncForm() {
  setWindowTitle(ToQt(form_.Caption()));
  setWindowOpacity(form_.WindowAlpha() / 255.0);
  if (form_.Visible() != isVisible() && !shutDown_) setVisible(form_.Visible());
}

void MainWindowView::keyPressEvent(QKeyEvent* event) {
  // Keys that no control took. Enter works a focused button; from the other controls
  // of the "Files and Filters" page it works the default button, Add Files. The other
  // pages have no default button.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    QWidget* focus = focusWidget();
    QWidget* filesPage = pages_->widget(0);
    if (auto* button = qobject_cast<QPushButton*>(focus)) {
      button->click();
    } else if (focus != nullptr && filesPage->isAncestorOf(focus) && pages_->currentWidget() == filesPage) {
      binder_.Act([this] { form_.AddFilesButton.Click(); });
    }
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void MainWindowView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FitOuterSize();
  // The window manager frames the window a moment after it is shown and tells the
  // frame's size without an event to the window: look again a few times.
  for (int ms : {50, 200, 500, 1000}) QTimer::singleShot(ms, this, [this] { FitOuterSize(true); });
}

void MainWindowView::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // The window manager tells the frame's size only once it has framed the window.
  FitOuterSize();
}

void MainWindowView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitOuterSize();
}

void MainWindowView::FitOuterSize(bool place) {
  // Maximized, full screen or minimized, the window manager gives the size, and the
  // frame it draws meanwhile (often none) says nothing about the normal one: the
  // normal state comes back with the frame and size it had.
  if ((windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) != 0 || fitting_) return;
  // The design sizes are outer sizes, frame included; Qt sizes the inside.
  const QSize measured = frameGeometry().size() - size();
  QSize frame = measured;
  if (measured.isNull() && !isFullScreen()) {
    // Not framed yet: the frame the window manager said it will draw, so the window
    // does not change its size once it is framed.
    const QMargins expected = FrameOf(*this);
    frame = QSize(expected.left() + expected.right(), expected.top() + expected.bottom());
  }
  if (frame == frame_ || framed_) {
    // Once framed, a later change of the frame comes with a change of state that the
    // window manager may tell after the new size (maximized, full screen): the window
    // manager sizes the window then, and a request from here would become its normal
    // size and place.
    frame_ = frame;
    if (!measured.isNull()) framed_ = true;
    if (place) KeepFrameOnScreen();
    return;
  }
  const QSize before = frame_;
  // Recorded before the resize, which comes back here at once with the same frame.
  frame_ = frame;
  fitting_ = true;
  const QMargins margins = FrameOf(*this);
  RememberFrame(margins);
  const QRect area = AvailableArea(*this);
  // Where the design does not fit the screen, the window takes the room there is and
  // its pages scroll.
  const QSize inside = FitInside(QSize(kDesignWidth, kDesignHeight) - frame, margins, area);
  setMinimumSize(inside);
  // The first time the design size; later (the frame came or changed) the same outer
  // size as before.
  resize(before.isValid() ? FitInside(size() - (frame - before), margins, area) : inside);
  KeepFrameOnScreen();
  framed_ = !measured.isNull();
  fitting_ = false;
}

void MainWindowView::KeepFrameOnScreen() {
  // Only while the window is being framed: a window the user drags later is left
  // where the user puts it.
  const QRect area = AvailableArea(*this);
  const QPoint corner = FitCorner(frameGeometry().topLeft(), size(), FrameOf(*this), area);
  if (corner != frameGeometry().topLeft()) MoveFrameTo(*this, corner);
}

void MainWindowView::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  // Cleanup also runs what is done at exit (saving the configuration when asked).
  binder_.Act([this] { form_.Cleanup(); });
}

void MainWindowView::closeEvent(QCloseEvent* event) {
  if (form_.StepRunning) {
    // Closed in the middle of a step: the step stops first, at a file.
    form_.checkabort("Escape");
    event->ignore();
    return;
  }
  Shutdown();
  if (addFolder_ != nullptr) addFolder_->hide();
  event->accept();
}

}  // namespace jov::qt
