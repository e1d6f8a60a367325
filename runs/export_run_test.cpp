// Saving the game's boots as pictures, on the window's door: what is
// saved and skipped, the pictures there, and the run in slices.
#include <gtest/gtest.h>

#include "formats/big/big_builder.h"
#include "formats/fsh/fsh.h"
#include "formats/pictures/picture_codec.h"
#include "formats/refpack/refpack.h"
#include "platform/testing/fake_ports.h"
#include "platform/testing/memory_files.h"
#include "platform/testing/port_recorders.h"
#include "runs/export_run.h"
#include "runs/unattended.h"

namespace tarvex {
namespace {

// These tests fill a memory file system with a made-up archive, run the export through a RunDriver
// on fake ports, and read back what it left. Exporter ties the pieces together: Start asks for the
// run, Run drives its timers until nothing is left to do, and then the pictures, messages and
// statuses can be compared. The file system stays outside the Exporter, so a test can put files
// there first and look at them afterwards. Run belongs after a Start that returned an empty
// string; any other text is the refusal.
const GameFiles kGame = GameFiles::OfGameRoot("C:\\Games\\FIFA 10");
constexpr char kFolder[] = "C:\\packs\\mine";

class RecordingView final : public RunView {
 public:
  // Kept in the order of the calls, so that a test can compare the whole sequence and not just the
  // last state.
  std::vector<std::string> statuses;
  std::vector<bool> enabled;
  void SetStatus(const std::string& text) override { statuses.push_back(text); }
  void SetWindowEnabled(bool on) override { enabled.push_back(on); }
};

// Rows from the top, four bytes a pixel. The seed tells pictures apart and the alpha varies with
// x, so a lost channel or swapped axes would show. Seed 3 begins with 3, 0, 120, 255; values past
// 255 wrap, as 7 * 40 = 280 gives 24.
RgbaImage Pattern(int side, int seed) {
  RgbaImage image{side, side, {}};
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      image.rgba.insert(image.rgba.end(), {static_cast<std::uint8_t>(x * 7 + seed), static_cast<std::uint8_t>(y * 5),
                                           static_cast<std::uint8_t>(seed * 40), static_cast<std::uint8_t>(255 - x)});
  return image;
}

// The result is dereferenced without a look at its error, so callers must pass a picture and
// format that WriteFsh takes.
Bytes Package(std::uint8_t format, const RgbaImage& picture, int mipmaps = 0) {
  return *WriteFsh("G264", {{"clet", format, picture, mipmaps, {"text"}}});
}

std::optional<std::int64_t> Number(std::string_view text) {
  // "0175" is turned away by name because stoll would read it as 175, the number of another boot;
  // "abc" fails on its letters, while "-3" passes.
  if (text.empty() || text == "0175" || text.find_first_not_of("-0123456789") != std::string_view::npos)
    return std::nullopt;
  return std::stoll(std::string(text));
}

struct Exporter {
  explicit Exporter(MemoryFileSystem& files) : fs(files) {
    RunSetup setup;
    setup.paths = kGame;
    // Built in the constructor's body, when the ports and the view it is given exist; as the last
    // member it is also destroyed before them.
    driver.emplace(RunPorts{fs, processes, dialogs, timers, clock}, view, setup);
  }
  // With no boots named the run takes all that the archive has.
  std::string Start(std::vector<std::string> boots = {}, PicturesThere there = PicturesThere::Ask) {
    BootExportSetup setup{kGame.ArchivePath(), kFolder, std::move(boots), false, Number};
    return StartExport(*driver, setup, there);
  }
  const BootExport& Run() {
    RunUntilIdle(*driver, timers, clock);
    return *ExportOf(*driver);
  }
  // Only for a picture that must be there, since the result of Get is dereferenced; a test for
  // absence asks fs.Exists.
  Bytes Picture(const std::string& boot) { return *fs.Get(std::string(kFolder) + "\\" + boot + ".png"); }

  MemoryFileSystem& fs;
  ListedTimers timers;
  ManualClock clock;
  RecordingView view;
  FakeProcesses processes;
  DialogRecorder dialogs;
  std::optional<RunDriver> driver;
};

// An archive of boots 175 (DXT1, compressed, then a second entry of its
// name), -3 (32-bit with mipmaps), 300 (not FSH), 301 (no "clet"); names
// that give no boot number are no boots.
MemoryFileSystem Game() {
  MemoryFileSystem fs;
  fs.AddFolder(kGame.ToolFolder());
  fs.Put(kGame.ArchivePath(), synth::MakeArchive({
                                  {"t20__300.fsh", Bytes{'n', 'o', 'p', 'e'}},
                                  {"t20__175.fsh", *RefPackCompress(Package(kFshDxt1, Pattern(16, 1)))},
                                  {"t20__175.fsh", Package(kFshDxt1, Pattern(16, 2))},
                                  {"t20__-3.fsh", Package(kFsh8888, Pattern(32, 3), 2)},
                                  {"t20__0175.fsh", Package(kFsh8888, Pattern(8, 4))},
                                  {"t20__abc.fsh", Package(kFsh8888, Pattern(8, 4))},
                                  {"t20__301.fsh", *WriteFsh("G264", {{"abcd", kFsh8888, Pattern(4, 0), 0, {}}})},
                                  {"m316__boots.o", Bytes(40, 1)},
                              }));
  return fs;
}

TEST(ExportRun, SavesEachBootTheGameHasAndNamesTheOthersWithTheirReasons) {
  MemoryFileSystem fs = Game();
  Exporter exporter(fs);
  ASSERT_EQ(exporter.Start(), "");
  const BootExport& done = exporter.Run();

  // The archive holds 175 before -3, so this order is not the archive's.
  EXPECT_EQ(done.saved(), (std::vector<std::string>{"-3", "175"}));
  ASSERT_EQ(done.skipped().size(), 2u);
  EXPECT_EQ(done.skipped()[0].boot, "300");
  EXPECT_EQ(done.skipped()[0].reason, "t20__300.fsh: not an FSH package (no SHPI header)");
  EXPECT_EQ(done.skipped()[1].boot, "301");
  EXPECT_EQ(done.skipped()[1].reason, "t20__301.fsh: no texture named \"clet\"");
  // The 32-bit texture to the pixel, at its full size; boot 175 from the
  // first entry of its name, the one the game reads.
  auto big = DecodePicture(exporter.Picture("-3"), "-3.png");
  ASSERT_TRUE(big.ok());
  EXPECT_EQ(big->width, 32);
  EXPECT_EQ(big->rgba, Pattern(32, 3).rgba);
  auto first = DecodePicture(exporter.Picture("175"), "175.png");
  ASSERT_TRUE(first.ok());
  // DXT1 loses detail, so the pattern itself would not match: the expected pixels are the pattern
  // encoded and decoded once. Seed 1 is the first entry's; the second entry, with seed 2, would
  // give other colours.
  EXPECT_EQ(first->rgba, DecodeFshPixels(kFshDxt1, EncodeFshPixels(kFshDxt1, Pattern(16, 1), 0), 16, 16).rgba);
  EXPECT_FALSE(fs.Exists(std::string(kFolder) + "\\300.png"));
  EXPECT_FALSE(fs.Exists(std::string(kFolder) + "\\0175.png"));

  ASSERT_EQ(exporter.dialogs.messages.size(), 1u);
  EXPECT_EQ(exporter.dialogs.messages[0].icon, MessageIcon::Information);
  EXPECT_EQ(exporter.dialogs.messages[0].text,
            "Saved 2 boot pictures to C:\\packs\\mine.\n\nNot saved:\n300: t20__300.fsh: not an FSH package (no SHPI "
            "header)\n301: t20__301.fsh: no texture named \"clet\"");
  EXPECT_EQ(exporter.view.statuses.back(), kBootsSavedText);
  // Disabled once and enabled once: a window left disabled, or switched at every tick, would fail
  // here.
  EXPECT_EQ(exporter.view.enabled, (std::vector<bool>{false, true}));
  EXPECT_NE(fs.GetText(kGame.LogPath()).find("not saved 300: "), std::string::npos);
}

TEST(ExportRun, BootsNamedAreSavedAloneAndThoseTheGameHasNotAreNamed) {
  MemoryFileSystem fs = Game();
  Exporter exporter(fs);
  // 175 is asked for twice and must be saved once; 999 is in no entry of the archive.
  ASSERT_EQ(exporter.Start({"175", "999", "175"}), "");
  const BootExport& done = exporter.Run();
  EXPECT_EQ(done.saved(), std::vector<std::string>{"175"});
  ASSERT_EQ(done.skipped().size(), 1u);
  EXPECT_EQ(done.skipped()[0].reason, "no t20__999.fsh in zdata_04.big");
  EXPECT_FALSE(fs.Exists(std::string(kFolder) + "\\-3.png"));
}

TEST(ExportRun, PicturesThereAreReplacedOnlyWhenTheAnswerIsYes) {
  for (const MessageAnswer answer : {MessageAnswer::Yes, MessageAnswer::No}) {
    MemoryFileSystem fs = Game();
    // Three bytes that no export would write, so a kept file can be told from a replaced one.
    fs.Put(std::string(kFolder) + "\\175.png", Bytes{1, 2, 3});
    Exporter exporter(fs);
    // Queued before Start, so that the answer is waiting whenever the question comes.
    exporter.dialogs.answers.push_back(answer);
    ASSERT_EQ(exporter.Start(), "");
    const BootExport& done = exporter.Run();
    ASSERT_GE(exporter.dialogs.messages.size(), 2u);
    EXPECT_EQ(exporter.dialogs.messages[0].icon, MessageIcon::Question);
    EXPECT_NE(exporter.dialogs.messages[0].text.find("1 picture is in C:\\packs\\mine already"), std::string::npos);
    const bool replaced = answer == MessageAnswer::Yes;
    EXPECT_EQ(exporter.Picture("175") != (Bytes{1, 2, 3}), replaced);
    // Yes saves -3 and 175; No saves -3 alone, and 175 joins 300 and 301 among the skipped, at
    // their front.
    EXPECT_EQ(done.saved().size(), replaced ? 2u : 1u);
    if (!replaced) {
      EXPECT_EQ(done.skipped().front().reason, "175.png is there already: kept");
    }
  }
}

TEST(ExportRun, AnArchiveThatDoesNotReadStopsItBeforeItBegins) {
  MemoryFileSystem fs;
  // The archive's first four bytes and nothing after them, so there is no table to read.
  fs.Put(kGame.ArchivePath(), Bytes{'B', 'I', 'G', 'F'});
  Exporter exporter(fs);
  const std::string refused = exporter.Start();
  // rfind from position 0 tests the beginning only; the cause that follows is left open.
  EXPECT_EQ(refused.rfind("The game's boots could not be saved: ", 0), 0u) << refused;
  ASSERT_EQ(exporter.dialogs.messages.size(), 1u);
  EXPECT_EQ(exporter.dialogs.messages[0].icon, MessageIcon::Error);
  // No timer running means that no slice of work can follow the refusal.
  EXPECT_TRUE(exporter.timers.running.empty());
  EXPECT_TRUE(exporter.view.enabled.empty()) << "the window was never disabled";
  EXPECT_FALSE(fs.Exists(kFolder));
}

// Each tick works some kExportTickWorkMs: with every read of the archive
// costing 30 ms, a tick saves two boots, and the status counts them.
TEST(ExportRun, WorksInSlicesAndShowsHowFarItIs) {
  std::vector<synth::ArchiveFile> files;
  for (int b = 1; b <= 7; ++b) files.push_back({"t20__" + std::to_string(b) + ".fsh", Package(kFsh8888, Pattern(8, b))});
  MemoryFileSystem fs;
  fs.Put(kGame.ArchivePath(), synth::MakeArchive(files));
  Exporter exporter(fs);
  ASSERT_EQ(exporter.Start(), "");
  // Set after Start, so that what Start itself reads costs no time and the first tick begins with
  // its full share. The clock moves only by hand here, which keeps the slices the same on a slow
  // machine.
  fs.onAccess = [&](const std::string& op, const std::string& path) {
    if (path == kGame.ArchivePath() && op != "stamp") exporter.clock.now += 30;
  };
  exporter.Run();
  // Seven boots at two a tick give 2, 4 and 6; the last tick saves the seventh and goes straight
  // to the closing text, so "7 of 7" is never shown.
  EXPECT_EQ(exporter.view.statuses,
            (std::vector<std::string>{kSavingBootsText, "Saving boots... 2 of 7", "Saving boots... 4 of 7",
                                      "Saving boots... 6 of 7", kBootsSavedText}));
}

}  // namespace
}  // namespace tarvex
