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
