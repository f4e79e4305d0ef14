#include "qt/page_control.h"

#include <QTabBar>

#include "qt/binder.h"
#include "qt/text.h"

namespace jov::qt {

namespace {

// Tabs of one fixed width.
class FixedTabBar : public QTabBar {
 public:
  explicit FixedTabBar(QWidget* parent) : QTabBar(parent) {}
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
  QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }

 private:
  int width_ = 0;
};

}  // namespace

PageControlView::PageControlView(TPageControl& control, Binder& binder, std::function<void()> onResize, QWidget* parent)
    : QTabWidget(parent), control_(control), binder_(binder), onResize_(std::move(onResize)) {
  auto* bar = new FixedTabBar(this);
  setTabBar(bar);
  bar->setCursor(Qt::PointingHandCursor);
  bar->setExpanding(false);
  bar->setElideMode(Qt::ElideRight);
  bar->setUsesScrollButtons(false);
  bar->setDrawBase(true);
  binder_.Common(control_, this);
  binder_.Follow(control_, [this] { Sync(); });
  connect(this, &QTabWidget::currentChanged, this, [this](int index) {
    if (syncing_ || index < 0 || index >= static_cast<int>(control_.Pages().size())) return;
    TTabSheet* page = control_.Pages()[static_cast<std::size_t>(index)];
    binder_.Act([&] { control_.Open(page); });
    Sync();
  });
  ApplyTabWidth();
}

void PageControlView::AddPage(TTabSheet& sheet, QWidget* page) {
  syncing_ = true;
  addTab(page, ToQt(sheet.Caption()));
  syncing_ = false;
  // The tab widget shows and hides its pages itself, so only the name is bound.
  page->setObjectName(QString::fromStdString(sheet.Name()));
  Sync();
}

int PageControlView::TabWidth() const { return static_cast<FixedTabBar*>(tabBar())->TabWidth(); }

void PageControlView::Sync() {
  const auto& pages = control_.Pages();
  for (std::size_t i = 0; i < pages.size() && static_cast<int>(i) < count(); ++i) {
    if (pages[i] != control_.ActivePage() || currentIndex() == static_cast<int>(i)) continue;
    syncing_ = true;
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
