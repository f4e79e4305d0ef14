// Window translucency from the alpha arrows and the memory line of the Setup page.
#include <gtest/gtest.h>

#include <regex>

#include "support/test_window.h"

namespace jov::test {
namespace {

// Sets the window's alpha through the arrows or directly and reads back value and caption, then
// matches the memory line against a pattern.
TEST(Alpha, EveryPositionGivesItsValueAndCaption) {
  // Each value is position * 255 / 100, rounded to nearest with halves going to the even number:
  // 30 gives 76.5 and so 76, 50 gives 127.5 and so 128.
  const int values[] = {64, 76, 89, 102, 115, 128, 140, 153, 166, 178, 191, 204, 217, 230, 242, 255};
  TestWindow w;
  for (int i = 0; i < 16; ++i) {
    const int position = 25 + 5 * i;
    w.form->alpha.Click(position);
    EXPECT_EQ(w.form->WindowAlpha(), values[i]) << position;
    EXPECT_EQ(w.form->alphaamt.Caption(), std::to_string(position) + "%");
  }
}

TEST(Alpha, OnlyTheLowByteCountsAndWithoutTranslucencyNothingChanges) {
  TestWindow w;
  // 0x140 is 320; its low byte is 0x40. The low byte of -1 is 255.
  w.form->SetWindowAlpha(0x140);
  EXPECT_EQ(w.form->WindowAlpha(), 0x40);
  w.form->SetWindowAlpha(-1);
  EXPECT_EQ(w.form->WindowAlpha(), 255);

  ScratchDir dir;
  ScriptedDialogs dialogs;
  MountTable mounts;
  // The final false turns translucency off, so the window stays at 255.
  Tfrm_Main opaque(Services{dialogs, dialogs, dialogs, RealFileSystem(), mounts, dir.Path(), false});
  opaque.Init();
  opaque.SetWindowAlpha(64);
  EXPECT_EQ(opaque.WindowAlpha(), 255);
}

TEST(MemStatus, SetupPageShowsTheMemoryLine) {
  TestWindow w;
  w.form->PageControl1.Open(&w.form->TabSheet2);
  EXPECT_TRUE(std::regex_match(w.form->memstatus.Caption(),
                               std::regex("Free RAM: [0-9]+ out of [0-9]+ MB,  Pagefile: [0-9]+ out of [0-9]+ MB")))
      << w.form->memstatus.Caption();
}

}  // namespace
}  // namespace jov::test
