/*
 * Pins down which names count as plain file names, how folder and name are joined and split, and
 * how one folder is written as seen from another. The functions work on text alone, so none of
 * these paths has to exist.
 */
#include "base/path_text.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

TEST(IsPlainFileName, OnlyNamesThatStayInTheirFolder) {
  // "con1.big" and "comx.big" come close to device names but are none: a digit may follow only COM
  // or LPT, and it must be a digit.
  for (const char* good : {"zdata_04.big", "a", "con1.big", "comx.big", "my archive.big", "\xE9t\xE9.big"})
    EXPECT_TRUE(IsPlainFileName(good)) << good;
  // "aux .big" is refused because the blank at the end of its stem is dropped before the
  // comparison with AUX.
  for (const char* bad : {"", ".", "..", "..\\x.big", "sub/x.big", "C:x.big", "x?.big", "x.big.", "x.big ",
                          "CON", "con.big", "NUL.txt", "com1.big", "LPT9", "aux .big", "a\tb"})
    EXPECT_FALSE(IsPlainFileName(bad)) << bad;
}

TEST(PathText, JoinAndBaseName) {
  EXPECT_EQ(JoinPath("C:\\Games\\FIFA 10\\data", "fifa.fat"), "C:\\Games\\FIFA 10\\data\\fifa.fat");
  EXPECT_EQ(JoinPath("", "fifa.fat"), "fifa.fat");
  EXPECT_EQ(BaseName("C:\\pics\\boot.png"), "boot.png");
  EXPECT_EQ(BaseName("../texture/175.png"), "175.png");
  EXPECT_EQ(BaseName("boot.png"), "boot.png");
}

TEST(PathText, RelativeFolder) {
  // Six components with the drive. The data folder shares the first three, which leaves three to
  // climb: "..\" three times, then "data\".
  const std::string boots = "D:\\Games\\FIFA 10\\QUOR\\BOOT\\boots\\";
  struct Case {
    std::string from, to, relative;
  } cases[] = {
      {boots, "D:\\Games\\FIFA 10\\QUOR\\BOOT\\texture\\", "..\\texture\\"},
      {boots, "D:\\Games\\FIFA 10\\data\\", "..\\..\\..\\data\\"},
      {boots, "d:/games/fifa 10/QUOR/boot/boots", ".\\"},            // case and slashes do not matter
      {"D:\\Games\\FIFA 10\\data", boots, "..\\QUOR\\BOOT\\boots\\"},
      {"D:\\FIFA\\", "D:\\FIFA 10\\", "..\\FIFA 10\\"},                 // whole components only
      {boots, "C:\\Games\\FIFA 10\\data\\", ""},                       // another drive
      // UTF-8 folders: "Њ" (D0 8A) and "К" (D0 9A) are different folders
      {"D:\\Игры\\Њ\\boots\\", "D:\\Игры\\К\\data\\", "..\\..\\К\\data\\"},
      {"D:\\Игры\\FIFA\\", "d:\\Игры\\fifa\\data\\", "data\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(RelativeFolder(c.from, c.to), c.relative) << c.from << " -> " << c.to;
}

}  // namespace
}  // namespace tarvex
