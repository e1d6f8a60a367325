#include <gtest/gtest.h>

#include <cstring>

#include "platform/processes.h"

namespace tarvex {
namespace {

TEST(ArgumentText, BlanksShortFoldersAndNoQuotes) {
  ToolCommand c{"gfxpak.exe",
                {{"-p", ""}, {"zdata_04.big", "C:\\Games\\FIFA 10\\data\\"}, {"a.fsh", "", "  "}, {"b.fsh", ""}},
                "C:\\boots\\", ShowMode::Hidden};
  auto shortPath = [](const std::string& p) { return p == "C:\\Games\\FIFA 10\\data\\" ? "C:\\GAMES\\FIFA10~1\\data\\" : "?"; };
  EXPECT_EQ(ArgumentText(c, shortPath), " -p C:\\GAMES\\FIFA10~1\\data\\zdata_04.big  a.fsh b.fsh");
  // A folder without a short form leaves the argument's own text.
  EXPECT_EQ(ArgumentText(c, [](const std::string&) { return std::string(); }), " -p zdata_04.big  a.fsh b.fsh");
  // POSIX: one argument each, the folder kept whole even with its blank.
  EXPECT_EQ(ArgumentList(c),
            (std::vector<std::string>{"-p", "C:/Games/FIFA 10/data/zdata_04.big", "a.fsh", "b.fsh"}));
}

// A start takes the program under 260 characters and the working folder
// under 248, each by its short form where the long one is longer; on a
// volume without 8.3 names ShortPath gives the long path back, and the path
// that cannot be started is named.
TEST(PathTooLongToStart, NamesTheProgramOrFolderNoShortFormFits) {
  const auto path = [](std::size_t length, const char* end) {
    std::string p = "C:\\" + std::string(length - 3 - std::strlen(end), 'd') + end;
    return p;
  };
  const auto sameAsLong = [](const std::string& p) { return p; };  // no 8.3 names
  const auto shortNames = [](const std::string&) { return std::string("C:\\DDDDDD~1\\FIFA10~1\\x"); };
  const auto none = [](const std::string&) { return std::string(); };  // the call failed
  struct Case {
    const char* name;
    std::size_t program, folder;
    ShortPathFn shortPath;
    int tooLong;  // 0 none, 1 the program, 2 the folder
  } cases[] = {
      {"both fit as they are", 259, 247, sameAsLong, 0},
      {"a program of 260 without a short name", 260, 100, sameAsLong, 1},
      {"a folder of 248 without a short name", 100, 248, sameAsLong, 2},
      {"both too long: the program is named", 300, 300, sameAsLong, 1},
      {"short names make both fit", 400, 400, shortNames, 0},
      {"no short form to be had", 100, 248, none, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolCommand command{path(c.program, "\\fifafs.exe"), {{"-compress", ""}}, path(c.folder, "\\boots\\"),
                              ShowMode::Hidden};
    const std::string expected = c.tooLong == 1 ? command.program : c.tooLong == 2 ? command.folder : "";
    EXPECT_EQ(PathTooLongToStart(command, c.shortPath), expected);
    // What the start is given: the short form where one is needed and there.
    EXPECT_EQ(PathToStart(command.program, kStartProgramLimit, c.shortPath),
              c.program < kStartProgramLimit || c.tooLong == 1 ? command.program : c.shortPath(command.program));
  }
}

// Behaves like GetShortPathNameW for one known long path (in 8-bit units).
struct FakeShortPathApi {
  std::string result;
  std::vector<std::uint32_t> sizesAsked;
  std::uint32_t operator()(const char*, char* buffer, std::uint32_t size) {
    sizesAsked.push_back(size);
    if (result.empty()) return 0;
    if (result.size() + 1 > size) return static_cast<std::uint32_t>(result.size() + 1);
    std::memcpy(buffer, result.c_str(), result.size() + 1);
    return static_cast<std::uint32_t>(result.size());
  }
};

TEST(ShortPathFromCall, WholePathWhateverItsLength) {
  for (std::size_t length : {1u, 163u, 164u, 259u, 260u, 700u}) {
    FakeShortPathApi api{std::string(length - 1, 'A') + "\\", {}};
    EXPECT_EQ(ShortPathFromCall(std::string("x"), std::ref(api)), api.result) << length;
  }
  FakeShortPathApi failing{"", {}};
  EXPECT_EQ(ShortPathFromCall(std::string("x"), std::ref(failing)), "");
}

}  // namespace
}  // namespace tarvex
