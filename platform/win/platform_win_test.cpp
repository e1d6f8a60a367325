// The Win32 ports against the real system calls (run under Wine in CI).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "base/testing/error_of.h"
#include "platform/win/dialogs_win.h"
#include "platform/win/files_win.h"
#include "platform/win/instance_win.h"
#include "platform/win/pictures_win.h"
#include "platform/win/processes_win.h"
#include "platform/win/shell_win.h"
#include "platform/win/timers_win.h"
#include "platform/win/windows_lean.h"

namespace tarvex {
namespace {

#include "platform/win/testing/test_pictures.inc"

// A fresh folder under the temporary folder, removed with its files at the end.
class TempFolder {
 public:
  TempFolder() {
    char base[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, base);
    static int counter = 0;
    path_ = std::string(base) + "tarvex test " + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(++counter);
    CreateDirectoryA(path_.c_str(), nullptr);
  }
  ~TempFolder() { Remove(path_); }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

 private:
  static void Remove(const std::string& folder) {
    WIN32_FIND_DATAA f{};
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &f);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        std::string name = f.cFileName;
        if (name == "." || name == "..") continue;
        std::string full = folder + "\\" + name;
        SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          Remove(full);
        else
          DeleteFileA(full.c_str());
      } while (FindNextFileA(h, &f));
      FindClose(h);
    }
    RemoveDirectoryA(folder.c_str());
  }
  std::string path_;
};

Bytes B(std::initializer_list<int> v) {
  Bytes out;
  for (int x : v) out.push_back(static_cast<std::uint8_t>(x));
  return out;
}

template <std::size_t N>
void PutBytes(Win32FileSystem& fs, const std::string& path, const unsigned char (&data)[N]) {
  ASSERT_TRUE(fs.WriteFile(path, ByteSpan(reinterpret_cast<const std::uint8_t*>(data), N)).ok());
}

TEST(Win32FileSystem, HiddenSystemFilesAndFoldersAreNotPlainFiles) {
  TempFolder dir;
  Win32FileSystem fs;
  ASSERT_TRUE(fs.WriteFile(dir / "plain.txt", B({1})).ok());
  ASSERT_TRUE(fs.WriteFile(dir / "hidden.txt", B({1})).ok());
  ASSERT_TRUE(fs.WriteFile(dir / "system.txt", B({1})).ok());
  SetFileAttributesA((dir / "hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
  SetFileAttributesA((dir / "system.txt").c_str(), FILE_ATTRIBUTE_SYSTEM);
  CreateDirectoryA((dir / "folder.txt").c_str(), nullptr);

  EXPECT_TRUE(fs.IsPlainFile(dir / "plain.txt"));
  EXPECT_TRUE(fs.IsPlainFile(dir / "PLAIN.TXT"));
  EXPECT_FALSE(fs.IsPlainFile(dir / "hidden.txt"));
  EXPECT_FALSE(fs.IsPlainFile(dir / "system.txt"));
  EXPECT_FALSE(fs.IsPlainFile(dir / "folder.txt"));
  EXPECT_FALSE(fs.IsPlainFile(dir / "missing.txt"));
}

TEST(Win32FileSystem, ReadWriteRangesAndSizes) {
  TempFolder dir;
  Win32FileSystem fs;
  std::string f = dir / "data.bin";
  ASSERT_TRUE(fs.WriteFile(f, B({0, 1, 2, 3, 4, 5, 6, 7, 8, 9})).ok());
  EXPECT_EQ(*fs.FileSize(f), 10u);
  EXPECT_EQ(*fs.ReadFile(f), B({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  {
    auto file = fs.Open(f, OpenMode::ReadOnly);
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(*ReadUpTo(**file, 8, 5), B({8, 9}));  // fewer at the end
    EXPECT_TRUE(ReadUpTo(**file, 10, 4)->empty());  // none past it
    EXPECT_TRUE(ReadUpTo(**file, 1u << 31, 4)->empty());
    Bytes past(2);
    EXPECT_EQ((*file)->ReadAt(9, past).error().kind, ErrorKind::ReadFailed);  // ReadAt reads all or fails
  }
  EXPECT_FALSE(fs.ReadFile(dir / "missing").ok());
  EXPECT_FALSE(fs.FileSize(dir.path()).ok());
  // Writing replaces the whole file.
  ASSERT_TRUE(fs.WriteFile(f, B({7})).ok());
  EXPECT_EQ(*fs.ReadFile(f), B({7}));
  EXPECT_FALSE(fs.WriteFile(dir / "no folder\\x.bin", B({1})).ok());
}

TEST(Win32FileSystem, WritableSizeFailsForLockedAndMissingFiles) {
  TempFolder dir;
  Win32FileSystem fs;
  std::string f = dir / "zdata_04.big";
  ASSERT_TRUE(fs.WriteFile(f, B({1, 2, 3})).ok());
  EXPECT_EQ(*fs.WritableFileSize(f), 3u);

  // Another program holding it open for reading and writing, as the game and
  // the tools do, does not stop us.
  HANDLE shared = CreateFileA(f.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(shared, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(fs.WritableFileSize(f).ok());
  CloseHandle(shared);

  HANDLE locked = CreateFileA(f.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(locked, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(fs.WritableFileSize(f).ok());
  CloseHandle(locked);
  EXPECT_FALSE(fs.WritableFileSize(dir / "missing.big").ok());
}

// Writing while others may only read: refused as InUse while another
// program writes the file or reads it without sharing writing; a reader
// that shares writing is not in the way.
TEST(Win32FileSystem, CheckWriteAloneSeesOtherProgramsHoldingTheFile) {
  TempFolder dir;
  Win32FileSystem fs;
  const std::string f = dir / "zdata_04.big";
  ASSERT_TRUE(fs.WriteFile(f, B({1, 2, 3})).ok());
  EXPECT_TRUE(fs.CheckWriteAlone(f).ok());
  struct Case {
    DWORD access, share;
    bool inUse;
  } cases[] = {
      {GENERIC_READ, FILE_SHARE_READ, true},
      {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
      {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, false},
  };
  for (const Case& c : cases) {
    HANDLE held = CreateFileA(f.c_str(), c.access, c.share, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    Status s = fs.CheckWriteAlone(f);
    CloseHandle(held);
    EXPECT_EQ(!s.ok() && s.error().kind == ErrorKind::InUse, c.inUse) << c.access << " " << c.share;
  }
  EXPECT_TRUE(fs.CheckWriteAlone(f).ok()) << "nothing is left open";
  // A folder stands for a file nobody may write (Wine's user may write
  // read-only files).
  EXPECT_EQ(ErrorOf(fs.CheckWriteAlone(dir.path())).kind, ErrorKind::WriteFailed);
  EXPECT_EQ(ErrorOf(fs.CheckWriteAlone(dir / "missing.big")).kind, ErrorKind::NotFound);
}

TEST(Win32FileSystem, FoldersMadeWholeLinesAppendedAndFreeSpace) {
  TempFolder dir;
  Win32FileSystem fs;
  const std::string folder = dir / "QUOR\\BOOT\\originals\\zdata_04.big";
  ASSERT_TRUE(fs.MakeFolders(folder).ok());
  ASSERT_TRUE(fs.MakeFolders(folder + "\\").ok()) << "a folder that is there already";
  ASSERT_TRUE(fs.WriteFile(folder + "\\t20__175.fsh", B({7})).ok());
  ASSERT_TRUE(fs.WriteFile(dir / "file", B({1})).ok());
  EXPECT_FALSE(fs.MakeFolders(dir / "file\\below").ok());

  const std::string log = dir / "tarvex.log";
  ASSERT_TRUE(fs.AppendFile(log, B({'a', '\n'})).ok());
  ASSERT_TRUE(fs.AppendFile(log, B({'b', '\n'})).ok());
  EXPECT_EQ(*fs.ReadFile(log), B({'a', '\n', 'b', '\n'}));

  auto free = fs.FreeSpace(dir.path());
  ASSERT_TRUE(free.ok()) << free.error().message;
  EXPECT_GT(*free, 0u);
}

// Opening for writing fails as a write (even when the message begins
// "cannot open"), opening for reading as a read, and a missing file or
// folder is NotFound whatever the operation.
TEST(Win32FileSystem, AFailureCarriesTheKindOfItsOperation) {
  TempFolder dir;
  Win32FileSystem fs;
  const std::string locked = dir / "zdata_04.big";
  const std::string missing = dir / "missing.big";
  ASSERT_TRUE(fs.WriteFile(locked, B({1, 2, 3})).ok());
  HANDLE holder = CreateFileA(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);

  struct Case {
    const char* name;
    std::function<Error()> call;
    ErrorKind kind;
  } cases[] = {
      {"writable size of a locked file", [&] { return ErrorOf(fs.WritableFileSize(locked)); }, ErrorKind::WriteFailed},
      {"a locked file opened for writing", [&] { return ErrorOf(fs.Open(locked, OpenMode::ReadWrite)); },
       ErrorKind::WriteFailed},
      {"writing a locked file", [&] { return ErrorOf(fs.WriteFile(locked, B({4}))); }, ErrorKind::WriteFailed},
      {"deleting a locked file", [&] { return ErrorOf(fs.DeleteFile(locked)); }, ErrorKind::WriteFailed},
      {"a locked file opened for reading", [&] { return ErrorOf(fs.Open(locked, OpenMode::ReadOnly)); },
       ErrorKind::ReadFailed},
      {"reading a locked file", [&] { return ErrorOf(fs.ReadFile(locked)); }, ErrorKind::ReadFailed},
      {"writable size of a missing file", [&] { return ErrorOf(fs.WritableFileSize(missing)); },
       ErrorKind::NotFound},
      {"a missing file opened for writing", [&] { return ErrorOf(fs.Open(missing, OpenMode::ReadWrite)); },
       ErrorKind::NotFound},
      {"renaming a missing file", [&] { return ErrorOf(fs.Rename(missing, dir / "other")); }, ErrorKind::NotFound},
      {"writing into a missing folder", [&] { return ErrorOf(fs.WriteFile(dir / "none\\x.bin", B({1}))); },
       ErrorKind::NotFound},
  };
  for (const auto& c : cases) {
    const Error e = c.call();
    EXPECT_EQ(e.kind, c.kind) << c.name << ": " << e.message;
  }
  CloseHandle(holder);
}

TEST(Win32FileSystem, RenameAndCopyReplaceTheTargetDeleteRemoves) {
  TempFolder dir;
  Win32FileSystem fs;
  ASSERT_TRUE(fs.WriteFile(dir / "new", B({1, 1})).ok());
  ASSERT_TRUE(fs.WriteFile(dir / "old", B({2})).ok());
  ASSERT_TRUE(fs.Rename(dir / "new", dir / "old").ok());
  EXPECT_EQ(*fs.ReadFile(dir / "old"), B({1, 1}));
  EXPECT_FALSE(fs.IsPlainFile(dir / "new"));

  ASSERT_TRUE(fs.WriteFile(dir / "copy", B({9, 9, 9})).ok());
  ASSERT_TRUE(fs.CopyFile(dir / "old", dir / "copy").ok());
  EXPECT_EQ(*fs.ReadFile(dir / "copy"), B({1, 1}));
  EXPECT_FALSE(fs.CopyFile(dir / "missing", dir / "copy").ok());

  ASSERT_TRUE(fs.DeleteFile(dir / "copy").ok());
  EXPECT_FALSE(fs.IsPlainFile(dir / "copy"));
  EXPECT_FALSE(fs.DeleteFile(dir / "copy").ok());
}

// A read-only, hidden or system file made plain loses those attributes,
// counts as a plain file and can be written over. (Windows refuses to
// create a file over a read-only or hidden one; Wine running as root does
// not, so that refusal is not asserted here.)
TEST(Win32FileSystem, MakePlainFileClearsReadOnlyHiddenAndSystem) {
  TempFolder dir;
  Win32FileSystem fs;
  for (DWORD attributes : {DWORD{FILE_ATTRIBUTE_READONLY}, DWORD{FILE_ATTRIBUTE_HIDDEN},
                           DWORD{FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM}}) {
    SCOPED_TRACE(attributes);
    const std::string path = dir / "175.png";
    ASSERT_TRUE(fs.WriteFile(path, B({1})).ok());
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), attributes));
    ASSERT_EQ(GetFileAttributesA(path.c_str()) & attributes, attributes);
    ASSERT_TRUE(fs.MakePlainFile(path).ok());
    EXPECT_TRUE(fs.IsPlainFile(path));
    EXPECT_EQ(GetFileAttributesA(path.c_str()) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN), 0u);
    ASSERT_TRUE(fs.WriteFile(path, B({3})).ok());
    EXPECT_EQ(*fs.ReadFile(path), B({3}));
  }
  EXPECT_TRUE(fs.MakePlainFile(dir / "missing.png").ok());
}

TEST(Win32FileSystem, ListMatchesLongNamesOnlyWithHiddenFilesAndFolders) {
  TempFolder dir;
  Win32FileSystem fs;
  for (const char* name : {"a.jpg", "B.JPG", "page.jpeg", "c.png", "hidden.jpg"})
    ASSERT_TRUE(fs.WriteFile(dir / name, B({})).ok());
  SetFileAttributesA((dir / "hidden.jpg").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  CreateDirectoryA((dir / "sub.jpg").c_str(), nullptr);

  std::vector<std::string> names;
  bool subIsFolder = false;
  for (const auto& e : fs.List(dir.path() + "\\", "*.jpg")) {
    names.push_back(e.name);
    if (e.name == "sub.jpg") subIsFolder = e.isFolder;
  }
  std::sort(names.begin(), names.end());
  // "page.jpeg" has the short name PAGE~1.JPE and must not slip in either way.
  EXPECT_EQ(names, (std::vector<std::string>{"B.JPG", "a.jpg", "hidden.jpg", "sub.jpg"}));
  EXPECT_TRUE(subIsFolder);
  EXPECT_EQ(fs.List(dir.path(), "*.fsh").size(), 0u);
  EXPECT_EQ(fs.List(dir / "missing", "*").size(), 0u);
}

std::string OwnFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string s = path;
  return s.substr(0, s.find_last_of('\\'));
}

TEST(Win32Processes, StartDeliversTheExactArgumentTextInTheWorkingFolder) {
  TempFolder dir;
  Win32FileSystem fs;
  std::string work = dir / "boots with blank";
  CreateDirectoryA(work.c_str(), nullptr);
  CreateDirectoryA((dir / "texture folder").c_str(), nullptr);
  ASSERT_TRUE(fs.CopyFile(OwnFolder() + "\\" + TARVEX_ECHO_ARGS, dir / "gfxpak.exe").ok());

  Win32Processes processes([] { return nullptr; });
  ToolCommand c;
  c.program = dir / "gfxpak.exe";
  c.args = {{"-r", "", " "}, {"t20__-3.fsh", "", " "}, {"-3.png", dir / "texture folder\\", " "}, {"clet", "", " "}};
  c.folder = work + "\\";
  c.show = ShowMode::Hidden;
  processes.Start(c);

  std::string out = work + "\\args.txt";
  for (int i = 0; i < 200 && !fs.IsPlainFile(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  auto text = fs.ReadFile(out);
  ASSERT_TRUE(text.ok()) << "the started program left no args.txt";
  std::string s(text->begin(), text->end());
  std::string shortTexture = processes.ShortPath(dir / "texture folder\\");
  std::string expected = " -r t20__-3.fsh " + shortTexture + "-3.png clet";
  std::string commandLine = s.substr(0, s.find('\n'));
  ASSERT_GE(commandLine.size(), expected.size());
  EXPECT_EQ(commandLine.substr(commandLine.size() - expected.size()), expected);
  EXPECT_EQ(shortTexture.find(' '), std::string::npos);
  std::string folder = s.substr(s.find('\n') + 1);
  folder.pop_back();
  EXPECT_EQ(processes.ShortPath(folder + "\\"), processes.ShortPath(work + "\\"));
}

// The argument text and working folder a launch of echo_args delivered, or
// nothing when it left no args.txt within ten seconds.
std::optional<std::pair<std::string, std::string>> EchoedLaunch(const std::string& work) {
  Win32FileSystem fs;
  const std::string out = work + "\\args.txt";
  for (int i = 0; i < 200 && !fs.IsPlainFile(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  auto text = fs.ReadFile(out);
  if (!text.ok()) return std::nullopt;
  std::string s(text->begin(), text->end());
  std::string folder = s.substr(s.find('\n') + 1);
  folder.pop_back();
  return std::pair{s.substr(0, s.find('\n')), folder};
}

// Both routes deliver the program, its argument text and its working folder:
// the desktop shell's (Windows' file browser, Wine's desktop), and
// ShellExecuteA's, which is taken when the desktop's is not there or not
// asked for.
TEST(Win32Shell, OpensTheProgramWithItsArgumentTextInItsFolder) {
  for (bool throughDesktop : {true, false}) {
    SCOPED_TRACE(throughDesktop ? "through the desktop shell where it is" : "ShellExecuteA");
    TempFolder dir;
    Win32FileSystem fs;
    const std::string work = dir / "data folder";
    CreateDirectoryA(work.c_str(), nullptr);
    ASSERT_TRUE(fs.CopyFile(OwnFolder() + "\\" + TARVEX_ECHO_ARGS, dir / "ea.exe").ok());

    Win32Shell shell([] { return nullptr; }, throughDesktop);
    shell.Open(dir / "ea.exe", " zdata_04.big", work + "\\", ShowMode::Normal);
    EXPECT_EQ(shell.lastRoute(),
              throughDesktop ? Win32Shell::Route::DesktopShell : Win32Shell::Route::OwnShellExecute);
    const auto launch = EchoedLaunch(work);
    ASSERT_TRUE(launch) << "the opened program left no args.txt";
    EXPECT_TRUE(launch->first.ends_with(" zdata_04.big")) << launch->first;
    Win32Processes processes(nullptr);
    EXPECT_EQ(processes.ShortPath(launch->second + "\\"), processes.ShortPath(work + "\\"));
  }
}

TEST(Win32Processes, SnapshotListsThisProcess) {
  Win32Processes processes(nullptr);
  DWORD self = GetCurrentProcessId();
  bool found = false;
  for (const auto& p : processes.Snapshot())
    if (p.id == self) {
      found = true;
      EXPECT_EQ(p.imageName, "tarvex_platform_win_test.exe");
    }
  EXPECT_TRUE(found);
}

TEST(Win32Processes, ShortPathsHaveNoBlanksKeepTheBackslashAndAnyLength) {
  TempFolder dir;
  Win32Processes processes(nullptr);
  std::string folder = dir / "a folder with blanks";
  CreateDirectoryA(folder.c_str(), nullptr);
  std::string shortFolder = processes.ShortPath(folder + "\\");
  ASSERT_FALSE(shortFolder.empty());
  EXPECT_EQ(shortFolder.back(), '\\');
  EXPECT_EQ(shortFolder.find(' '), std::string::npos);

  // Deep enough that the short form is longer than 163 characters.
  std::string deep = dir.path();
  while (processes.ShortPath(deep).size() < 200) {
    deep += "\\a b";  // a short name is longer than this long one
    ASSERT_TRUE(CreateDirectoryA(deep.c_str(), nullptr)) << deep;
  }
  EXPECT_GT(processes.ShortPath(deep + "\\").size(), 200u);
  EXPECT_EQ(processes.ShortPath(dir / "missing folder"), "");
}

TEST(GdiplusPictureDecoder, DecodesPngBmpJpegByContent) {
  TempFolder dir;
  Win32FileSystem fs;
  // The extensions lie on purpose: the decoder goes by content.
  PutBytes(fs, dir / "png.bmp", kPng3x2);
  PutBytes(fs, dir / "bmp.png", kBmp2x2);
  PutBytes(fs, dir / "photo.png", kJpeg16x8);
  ASSERT_TRUE(fs.WriteFile(dir / "text.png", B({'h', 'e', 'l', 'l', 'o'})).ok());
  GdiplusPictureDecoder decoder;

  auto decoded = decoder.Decode(dir / "png.bmp");
  ASSERT_TRUE(decoded);
  Picture png = **decoded;
  ASSERT_EQ(png.width, 3);
  ASSERT_EQ(png.height, 2);
  // Straight (not premultiplied) alpha; the colour of a fully transparent
  // pixel does not matter.
  png.pixels[2] &= 0xFF000000;
  EXPECT_EQ(png.pixels,
            (std::vector<std::uint32_t>{0xFFFF0000, 0x8000FF00, 0x00000000, 0xFFFFFFFF, 0xFF000000, 0x40808080}));

  auto bmp = decoder.Decode(dir / "bmp.png");
  ASSERT_TRUE(bmp);
  EXPECT_EQ((*bmp)->pixels, (std::vector<std::uint32_t>{0xFF0A141E, 0xFF28323C, 0xFF46505A, 0xFF646E78}));

  auto jpeg = decoder.Decode(dir / "photo.png");
  ASSERT_TRUE(jpeg);
  EXPECT_EQ((*jpeg)->width, 16);
  EXPECT_EQ((*jpeg)->height, 8);
  std::uint32_t p = (*jpeg)->pixels[5];
  EXPECT_EQ(p >> 24, 0xFFu);
  EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 0x33, 6);
  EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 0x66, 6);
  EXPECT_NEAR(static_cast<int>(p & 0xFF), 0xCC, 6);

  EXPECT_FALSE(decoder.Decode(dir / "text.png"));
  EXPECT_FALSE(decoder.Decode(dir / "missing.png"));
  EXPECT_FALSE(decoder.Decode(dir.path()));
  // The decoder does not keep the file open.
  EXPECT_TRUE(fs.DeleteFile(dir / "png.bmp").ok());
}

TEST(Win32InstanceGuard, TheSecondClaimSeesTheFirst) {
  std::string name = "Local\\Tarvex.Test." + std::to_string(GetCurrentProcessId());
  Win32InstanceGuard first(name);
  EXPECT_FALSE(first.AnotherIsRunning());
  EXPECT_FALSE(first.AnotherIsRunning());  // asking again does not see itself
  {
    Win32InstanceGuard second(name);
    EXPECT_TRUE(second.AnotherIsRunning());
  }
}

TEST(Win32InstanceGuard, TheClaimEndsWithItsHolder) {
  std::string name = "Local\\Tarvex.Test.Gone." + std::to_string(GetCurrentProcessId());
  { Win32InstanceGuard first(name); ASSERT_FALSE(first.AnotherIsRunning()); }
  Win32InstanceGuard later(name);
  EXPECT_FALSE(later.AnotherIsRunning());
}

TEST(Win32Timers, TicksArriveOnTheWindowThreadUntilStopped) {
  HWND hwnd = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_TRUE(hwnd);
  Win32Timers timers(hwnd);
  timers.Start(7, 1);
  Win32Clock clock;
  std::uint64_t start = clock.NowMs();
  int ticks = 0;
  MSG msg;
  while (ticks < 3 && clock.NowMs() - start < 5000) {
    if (PeekMessageA(&msg, hwnd, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_TIMER && msg.wParam == 7) ++ticks;
    } else {
      Sleep(1);
    }
  }
  EXPECT_EQ(ticks, 3);
  timers.Stop(7);
  while (PeekMessageA(&msg, hwnd, WM_TIMER, WM_TIMER, PM_REMOVE)) {
  }
  Sleep(50);
  EXPECT_FALSE(PeekMessageA(&msg, hwnd, WM_TIMER, WM_TIMER, PM_REMOVE));
  DestroyWindow(hwnd);
}

TEST(Win32Dialogs, TheOpenDialogsAnswerGivesEveryPickedPath) {
  using namespace std::string_literals;
  struct Case {
    std::string answer;
    std::vector<std::string> paths;
  } cases[] = {
      {"C:\\pack\\175.png\0\0"s, {"C:\\pack\\175.png"}},
      // "\0" "1" apart: "\01" would be one octal escape.
      {"C:\\boot pack\0" "175.png\0t20__300.fsh\0\0"s, {"C:\\boot pack\\175.png", "C:\\boot pack\\t20__300.fsh"}},
      {"C:\\\0a.png\0b.bmp\0\0"s, {"C:\\a.png", "C:\\b.bmp"}},  // a drive's root ends in its backslash
      {"\0\0"s, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(PickedFiles(c.answer), c.paths) << c.answer;
  EXPECT_EQ(OpenFileFilter({{"PNG or BMP file (*.png;*.bmp)", "*.png;*.bmp"}, {"Boot package (*.fsh)", "*.fsh"}}),
            "PNG or BMP file (*.png;*.bmp)\0*.png;*.bmp\0Boot package (*.fsh)\0*.fsh\0\0"s);
}

}  // namespace
}  // namespace tarvex
