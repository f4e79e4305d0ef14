/*
 * Shows a page control as a tab widget and keeps the two in step in both directions. A tab the
 * user picks is opened in the control through the binder, and Sync then brings the view to
 * whatever page the control holds as active. While the code itself moves the tabs, syncing_ is set
 * so that the move is not taken for a user's choice. Pages added with a builder start as empty
 * holders, filled the first time their tab becomes current.
 */
#include "qt/page_control.h"

#include <qdrawutil.h>

#include <QMouseEvent>
#include <QPainter>
#include <QTabBar>
#include <QVBoxLayout>

#include "qt/binder.h"
#include "qt/text.h"

namespace jov::qt {

// Tabs of one fixed width, drawn as flat buttons: the open page's tab pressed in, the
// tab under the mouse lit up, the others flat on the window.
class FixedTabBar : public QTabBar {
 public:
  explicit FixedTabBar(QWidget* parent) : QTabBar(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
  }
  int HoveredTab() const { return hovered_; }
  // A width of 0 leaves the tabs at Qt's own widths. The early return matters because every Sync
  // and every resize ends up here, mostly with nothing changed.
  void SetTabWidth(int w) {
    if (w == width_) return;
    width_ = w;
    // Setting the elide mode is the tab bar's public way to lay its tabs out again.
    setElideMode(Qt::ElideRight);
    updateGeometry();
  }
  int TabWidth() const { return width_; }

 protected:
  QSize tabSizeHint(int index) const override {
    QSize s = QTabBar::tabSizeHint(index);
    if (width_ > 0) s.setWidth(width_);
    return s;
  }
  // Equal to the normal hint, so the layout has no smaller size to squeeze a tab to.
  QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }

  void mouseMoveEvent(QMouseEvent* event) override {
    SetHovered(tabAt(event->position().toPoint()));
    QTabBar::mouseMoveEvent(event);
  }
  void leaveEvent(QEvent* event) override {
    SetHovered(-1);
    QTabBar::leaveEvent(event);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QPalette& pal = palette();
    for (int i = 0; i < count(); ++i) {
      // A tab 80 wide gives a panel of 78 and, 4 less on each side, 70 for the text.
      const QRect r = tabRect(i).adjusted(1, 1, -1, -1);
      const bool current = i == currentIndex();
      const bool hot = i == hovered_ && isTabEnabled(i);
      QColor text = pal.color(QPalette::ButtonText);
      if (current) {
        p.fillRect(r, pal.color(QPalette::Midlight));
        qDrawShadePanel(&p, r, pal, true, 1);
      } else if (hot) {
        p.fillRect(r, pal.color(QPalette::Highlight));
        qDrawShadePanel(&p, r, pal, false, 1);
        text = pal.color(QPalette::HighlightedText);
      }
      if (!isTabEnabled(i)) text = pal.color(QPalette::Disabled, QPalette::ButtonText);
      p.setPen(text);
      const QRect textRect = r.adjusted(4, 0, -4, 0);
      p.drawText(textRect, Qt::AlignCenter | Qt::TextShowMnemonic,
                 fontMetrics().elidedText(tabText(i), Qt::ElideRight, textRect.width(), Qt::TextShowMnemonic));
    }
  }

 private:
  void SetHovered(int tab) {
    if (tab == hovered_) return;
    hovered_ = tab;
    update();
  }
  int width_ = 0;
  int hovered_ = -1;
};

PageControlView::PageControlView(TPageControl& control, Binder& binder, std::function<void()> onResize, QWidget* parent)
    : QTabWidget(parent), control_(control), binder_(binder), onResize_(std::move(onResize)) {
  auto* bar = new FixedTabBar(this);
  // Before the tab widget's own handler: the page is made before it is shown, so the
  // focus moves into it as into a page made at start.
  connect(bar, &QTabBar::currentChanged, this, [this](int index) { Build(index); });
  setTabBar(bar);
  bar->setCursor(Qt::PointingHandCursor);
  bar->setExpanding(false);
  bar->setElideMode(Qt::ElideRight);
  bar->setUsesScrollButtons(false);
  bar->setDrawBase(true);
  binder_.Common(control_, this);
  binder_.Follow(control_, [this] { Sync(); });
  connect(this, &QTabWidget::currentChanged, this, [this](int index) {
    // The index is -1 when no tab is current.
    if (syncing_ || index < 0 || index >= static_cast<int>(control_.Pages().size())) return;
    TTabSheet* page = control_.Pages()[static_cast<std::size_t>(index)];
    binder_.Act([&] { control_.Open(page); });
    // If the control ended up on another page than the one clicked, this moves the tab back to it.
    Sync();
  });
  ApplyTabWidth();
}

void PageControlView::AddPage(TTabSheet& sheet, QWidget* page) {
  // Adding the first tab makes it current and emits currentChanged, which must not open the page
  // in the control.
  syncing_ = true;
  addTab(page, ToQt(sheet.Caption()));
  syncing_ = false;
  // The tab widget shows and hides its pages itself, so only the name is bound.
  page->setObjectName(QString::fromStdString(sheet.Name()));
  Sync();
}

void PageControlView::AddPage(TTabSheet& sheet, std::function<QWidget*()> build) {
  auto* holder = new QWidget;
  auto* layout = new QVBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Slots go by tab index: after two ready-made pages the size becomes 3, with 0 and 1 empty. The
  // slot is filled before the tab is added, since adding it may already make it current.
  builders_.resize(static_cast<std::size_t>(count()) + 1);
  builders_.back() = [layout, build = std::move(build)] {
    QWidget* page = build();
    layout->addWidget(page);
    page->show();
  };
  AddPage(sheet, holder);
  // Does nothing if the page was built while its tab was being added.
  if (currentIndex() == count() - 1) Build(count() - 1);
}

void PageControlView::Build(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= builders_.size()) return;
  auto& slot = builders_[static_cast<std::size_t>(index)];
  if (!slot) return;
  // The slot is emptied before the builder runs, so a nested call for the same page finds nothing
  // to do and no page is made twice.
  const std::function<void()> build = std::move(slot);
  slot = nullptr;
  build();
}

int PageControlView::HoveredTab() const { return static_cast<FixedTabBar*>(tabBar())->HoveredTab(); }

int PageControlView::TabWidth() const { return static_cast<FixedTabBar*>(tabBar())->TabWidth(); }

void PageControlView::Sync() {
  const auto& pages = control_.Pages();
  // Pages and tabs are matched by position; the bound on count() covers the time when the control
  // has more pages than tabs added so far.
  for (std::size_t i = 0; i < pages.size() && static_cast<int>(i) < count(); ++i) {
    if (pages[i] != control_.ActivePage() || currentIndex() == static_cast<int>(i)) continue;
    syncing_ = true;
    // The tab bar's own handler still runs here, so a page not yet built is made even when the
    // control does the switching.
    setCurrentIndex(static_cast<int>(i));
    syncing_ = false;
  }
  ApplyTabWidth();
}

void PageControlView::ApplyTabWidth() { static_cast<FixedTabBar*>(tabBar())->SetTabWidth(control_.TabWidth); }

void PageControlView::resizeEvent(QResizeEvent* event) {
  QTabWidget::resizeEvent(event);
  if (onResize_) binder_.Act(onResize_);
  ApplyTabWidth();
}

}  // namespace jov::qt
