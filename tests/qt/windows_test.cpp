// The About and help windows and the hint window: what they show, and how their
// buttons, clicks and close boxes reach their forms.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "mainwindow/about_form.h"
#include "mainwindow/help_form.h"
#include "qt/about_window.h"
#include "qt/colours.h"
#include "qt/help_window.h"
#include "qt/hint_window.h"
#include "qt/jpeg_image.h"
#include "qt/main_window.h"
#include "qt/qt_dialogs.h"
#include "support/test_window.h"

namespace jov::qt {
namespace {

QStringList MemoLines(const QWidget& window) {
  return window.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText().split(QLatin1Char('\n'));
}

TEST(AboutWindow, ModalWithItsPictureAndTheCreditsToggledByButton2) {
  test::TestWindow t;
  MainWindowView view(*t.form);
  view.show();
  QtDialogs dialogs;
  t.form->aboutButtonClick();  // the core's part; the Qt dialogs then show the window
  std::shared_ptr<TForm2> form = t.form->Form2;
  ASSERT_TRUE(form->Visible());

  bool looked = false;
  QTimer::singleShot(0, [&] {
    auto* about = qobject_cast<AboutWindow*>(QApplication::activeModalWidget());
    ASSERT_NE(about, nullptr);
    looked = true;
    EXPECT_EQ(about->windowTitle(), "..: About Orrin Jovaro :..");
    EXPECT_EQ(about->size(), QSize(360, 523));
    const QPixmap picture = about->findChild<QLabel*>(QStringLiteral("Image1"))->pixmap();
    EXPECT_EQ(picture.size(), QSize(360, 523));
    EXPECT_TRUE(MemoLines(*about).join(' ').contains("the Jovaro developers"));

    auto* memo = about->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    auto* toggle = about->findChild<QPushButton*>(QStringLiteral("Button2"));
    EXPECT_EQ(toggle->text(), "Support public nudity");
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(memo->isVisible());
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(memo->isVisible());
    QTest::mouseClick(about->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
  });
  dialogs.ShowModal(form);  // returns once Button1 has closed it
  EXPECT_TRUE(looked);
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(form->ModalResult, 1);

  // The close box hides it too, without an OK.
  t.form->aboutButtonClick();
  EXPECT_NE(t.form->Form2, form);  // a new window each time
  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
  dialogs.ShowModal(t.form->Form2);
  EXPECT_FALSE(t.form->Form2->Visible());
  EXPECT_EQ(t.form->Form2->ModalResult, 0);
}

TEST(AboutWindow, ItsWordsReadOverTheWholePicture) {
  test::TestWindow t;
  MainWindowView view(*t.form);
  view.show();
  QtDialogs dialogs;
  t.form->aboutButtonClick();
  double worst = 0;
  QTimer::singleShot(0, [&] {
    QWidget* about = QApplication::activeModalWidget();
    ASSERT_NE(about, nullptr);
    auto* memo = about->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    const QColor text = memo->palette().color(QPalette::Text);
    // What lies behind the words: the window drawn without them.
    const QString words = memo->toPlainText();
    memo->setPlainText(QString());
    const QImage back = about->grab().toImage();
    memo->setPlainText(words);
    const QRect area(memo->mapTo(about, QPoint(0, 0)), memo->size());
    worst = 21;
    for (int y = area.top() + 6; y < area.bottom() - 6; y += 2) {
      for (int x = area.left() + 6; x < area.right() - 6; x += 2) {
        worst = std::min(worst, Contrast(text, back.pixelColor(x, y)));
      }
    }
    about->close();
  });
  dialogs.ShowModal(t.form->Form2);
  EXPECT_GE(worst, 4.5);
}

TEST(AboutPicture, DecodesAndABrokenJpegGivesAnErrorNotACrash) {
  std::string error;
  const unsigned char junk[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 2, 3};
  EXPECT_TRUE(DecodeJpeg(junk, sizeof junk, &error).isNull());
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(DecodeJpeg(junk, 0, &error).isNull());
}

struct HelpFixture : ::testing::Test {
  test::TestWindow t;
  Tfrm_Main& f = *t.form;
  MainWindowView view{f};
  QtDialogs dialogs;

  HelpFixture() {
    view.show();
    QCoreApplication::processEvents();
  }
  // The help button as the desktop program has it: the core's handler, then the view.
  HelpWindow* Open() {
    QTest::mouseClick(HelpButton(), Qt::LeftButton);
    dialogs.ShowModeless(f.Form4);
    return view.findChild<HelpWindow*>(QStringLiteral("Form4"));
  }
  QPushButton* HelpButton() { return view.findChild<QPushButton*>(QStringLiteral("ConvHelpButton")); }
  void Settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(HelpFixture, ShowsTheTextOnTopBesideTheEditsAndGreysItsButtonUntilClickedAway) {
  HelpWindow* help = Open();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_TRUE(help->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(help->windowTitle(), "..: About conversion types :..");
  EXPECT_EQ(help->size(), QSize(403, 289));
  QStringList expected;
  for (const std::string& line : ConvHelpLines()) expected << QString::fromStdString(line);
  EXPECT_EQ(MemoLines(*help), expected);
  // The whole text in the window as designed, without scrolling.
  Settle();
  EXPECT_EQ(help->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->verticalScrollBar()->maximum(), 0);
  EXPECT_FALSE(HelpButton()->isEnabled());
  // The top of the first edit, 20 pixels right of the second, from the window's corner.
  auto* text1 = view.findChild<QWidget*>(QStringLiteral("ConvText1"));
  auto* text2 = view.findChild<QWidget*>(QStringLiteral("ConvText2"));
  EXPECT_EQ(help->pos(), view.pos() + QPoint(text2->x() + 20, text1->y()));

  // A click into the text closes it and gives the button back.
  auto* memo = help->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
  QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
  Settle();
  EXPECT_EQ(view.findChild<HelpWindow*>(QStringLiteral("Form4")), nullptr);
  EXPECT_FALSE(f.Form4->Visible());
  EXPECT_TRUE(HelpButton()->isEnabled());

  // So does its close box.
  help = Open();
  ASSERT_NE(help, nullptr);
  EXPECT_FALSE(HelpButton()->isEnabled());
  help->close();
  Settle();
  EXPECT_EQ(view.findChild<HelpWindow*>(QStringLiteral("Form4")), nullptr);
  EXPECT_TRUE(HelpButton()->isEnabled());
}

TEST(HintWindow, EachHintTakesTheSizeOfItsOwnText) {
  HintWindow hint;
  const QString longText = QStringLiteral(
      "When a duplicate file is found, an incrementing suffix will be added to the latter file (e.g. song00001.mp3, "
      "song00002.mp3 and so on).");
  const QString shortText = QStringLiteral("Clears debug window output.");
  const QSize shortSize = hint.SizeFor(shortText);
  hint.ShowHint(longText, QPoint(10, 10), nullptr);
  EXPECT_LE(hint.width(), HintWindow::kMaxWidth + 6);
  const int longHeight = hint.height();
  hint.ShowHint(shortText, QPoint(10, 10), nullptr);
  EXPECT_EQ(hint.size(), shortSize);
  EXPECT_LT(hint.height(), longHeight);
  // 32 pixels right of and below the cursor, translucent.
  EXPECT_EQ(hint.pos(), QPoint(42, 42));
  EXPECT_NEAR(hint.windowOpacity(), 200 / 255.0, 0.01);
}

TEST(HintWindow, PaintsWhiteTextOnDarkRedOverBlackWithTheGreyOrnament) {
  HintWindow hint;
  hint.ShowHint(QStringLiteral("Saves filters to a file."), QPoint(0, 0), nullptr);
  std::map<QRgb, int> seen;
  for (int paint = 0; paint < 4; ++paint) {
    const QImage image = hint.PaintHint();
    ASSERT_EQ(image.size(), hint.size());
    // The polygon's corner, outside the text: the first painting draws it with the
    // canvas's black pen, the later ones with the grey pen the last painting left.
    const QRgb corner = image.pixel(0, 0) | 0xff000000u;
    if (paint == 0) {
      EXPECT_EQ(corner, qRgb(0, 0, 0));
    } else {
      EXPECT_TRUE(corner == qRgb(68, 68, 68) || corner == qRgb(85, 85, 85)) << std::hex << corner;
    }
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) ++seen[image.pixel(x, y) | 0xff000000u];
    }
  }
  EXPECT_GT(seen[qRgb(0, 0, 0)], 0);                              // the window's own background
  EXPECT_GT(seen[qRgb(255, 255, 255)], 0);                        // the text
  EXPECT_GT(seen[qRgb(32, 0, 0)], 0);                             // behind the glyphs
  EXPECT_GT(seen[qRgb(68, 68, 68)] + seen[qRgb(85, 85, 85)], 0);  // the ellipse's outline
}

TEST(FloodFill, FillsTheConnectedAreaOfOneColourOnly) {
  QImage image(6, 3, QImage::Format_RGB32);
  image.fill(Qt::black);
  const QColor grey(68, 68, 68), light(85, 85, 85);
  for (QPoint p : {QPoint(0, 0), QPoint(1, 0), QPoint(1, 1), QPoint(3, 1), QPoint(2, 2)}) image.setPixelColor(p, grey);
  FloodFill(image, QPoint(0, 0), grey, light);
  EXPECT_EQ(image.pixelColor(1, 1), light);
  EXPECT_EQ(image.pixelColor(3, 1), grey);  // not connected
  EXPECT_EQ(image.pixelColor(2, 2), grey);  // only a corner touches: not connected
  // A start of another colour fills nothing.
  FloodFill(image, QPoint(5, 2), grey, light);
  EXPECT_EQ(image.pixelColor(5, 2), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(3, 1), grey);
}

}  // namespace
}  // namespace jov::qt
