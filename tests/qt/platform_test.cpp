// The desktop program's choices about the machine: the name filters of the file
// dialogs and names through Qt.
#include <gtest/gtest.h>

#include <QDir>

#include "qt/qt_dialogs.h"
#include "qt/qt_platform.h"
#include "qt/text.h"
#include "support/test_window.h"

namespace jov::qt {
namespace {

TEST(QtNameFilter, MatchesWithoutLetterCaseAndEveryFileForStarDotStar) {
  struct Case {
    FileFilter filter;
    const char* expected;
  };
  const Case cases[] = {
      {{"All files (*.*)", "*.*"}, "All files (*.*) (*)"},
      {{"Audio files (WAV/MPx/VQF)", "*.WAV;*.MP3"}, "Audio files (WAV/MPx/VQF) (*.[wW][aA][vV] *.[mM][pP]3)"},
      {{"Jovaro Filters (*.jvx)", "*.jvx"}, "Jovaro Filters (*.jvx) (*.[jJ][vV][xX])"},
  };
  for (const Case& c : cases) EXPECT_EQ(QtNameFilter(c.filter).toStdString(), c.expected);
  // Qt's own matching of such a filter finds names in any letter case.
  test::ScratchDir dir;
  dir.File("a.mp3");
  dir.File("B.Mp3");
  dir.File("c.txt");
  const QStringList found =
      QDir(QString::fromStdString(dir.Path())).entryList(QStringList{"*.[mM][pP]3"}, QDir::Files, QDir::Name);
  EXPECT_EQ(found, (QStringList{"B.Mp3", "a.mp3"}));
}

TEST(QtText, NamesThatAreNotUtf8SurviveTheWayThroughQt) {
  for (const std::string s : {"plain", "Gr\xce\xb5\xce\xb5k", "bad\xff\xfe", "\xf0\x9f\x8e\xb5 note", "\xc3"}) {
    EXPECT_EQ(FromQt(ToQt(s)), s);
  }
  // An escaped byte shows as one character; a character above U+FFFF stays one too.
  EXPECT_EQ(ToQt("a\xff").size(), 2);
  EXPECT_EQ(FromQt(QString::fromUtf8("\xf0\x9f\x8e\xb5")), "\xf0\x9f\x8e\xb5");
}

}  // namespace
}  // namespace jov::qt
