// The Win32 ports against the real system calls (run under Wine in CI).
#include <gtest/gtest.h>

#include <cctype>
#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "base/testing/error_of.h"
#include "platform/win/dialogs_win.h"
#include "platform/win/files_win.h"
#include "platform/win/win_error.h"
#include "platform/win/instance_win.h"
#include "platform/win/pictures_win.h"
#include "platform/win/processes_win.h"
#include "platform/win/shell_win.h"
#include "platform/win/timers_win.h"
#include "platform/win/wide_text.h"
#include "platform/win/windows_lean.h"

namespace tarvex {
namespace {

#include "platform/win/testing/test_pictures.inc"

// A fresh folder under the temporary folder, removed with its files at the end.
class TempFolder {
 public:
  TempFolder() {
    wchar_t base[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, base);
    static int counter = 0;
    // A new folder, never one that is there: Wine gives process ids out
    // again, and a folder that a started program still had open when its
    // test ended stays behind.
    do {
      path_ =
          Utf8FromWide(base) + "tarvex test " + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
    } while (!CreateDirectoryW(WideFromUtf8(path_).c_str(), nullptr) && GetLastError() == ERROR_ALREADY_EXISTS);
  }
  ~TempFolder() { Remove(path_); }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

 private:
  // Wide: the tests name files outside the code page too.
  static void Remove(const std::wstring& folder) {
    WIN32_FIND_DATAW f{};
    HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &f);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = f.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring full = folder + L"\\" + name;
        SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          Remove(full);
        else
          DeleteFileW(full.c_str());
      } while (FindNextFileW(h, &f));
      FindClose(h);
    }
    RemoveDirectoryW(folder.c_str());
  }
  static void Remove(const std::string& folder) { Remove(WideFromUtf8(folder)); }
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
  SetFileAttributesW(WideFromUtf8((dir / "hidden.txt")).c_str(), FILE_ATTRIBUTE_HIDDEN);
  SetFileAttributesW(WideFromUtf8((dir / "system.txt")).c_str(), FILE_ATTRIBUTE_SYSTEM);
  CreateDirectoryW(WideFromUtf8((dir / "folder.txt")).c_str(), nullptr);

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
  HANDLE shared = CreateFileW(WideFromUtf8(f).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(shared, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(fs.WritableFileSize(f).ok());
  CloseHandle(shared);

  HANDLE locked = CreateFileW(WideFromUtf8(f).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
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
    HANDLE held = CreateFileW(WideFromUtf8(f).c_str(), c.access, c.share, nullptr, OPEN_EXISTING, 0, nullptr);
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
  HANDLE holder = CreateFileW(WideFromUtf8(locked).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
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

// The system's words end without a full stop, so that a message that
// quotes them ends in one ("Access denied." and no "Access denied..").
TEST(Win32Errors, SystemTextsEndWithoutAFullStopOrLineBreak) {
  for (DWORD code : {ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION, ERROR_DISK_FULL, ERROR_FILE_NOT_FOUND}) {
    const std::string text = Win32ErrorText(code);
    ASSERT_FALSE(text.empty()) << code;
    EXPECT_EQ(std::string(".\r\n ").find(text.back()), std::string::npos) << code << ": " << text;
  }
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
    ASSERT_TRUE(SetFileAttributesW(WideFromUtf8(path).c_str(), attributes));
    ASSERT_EQ(GetFileAttributesW(WideFromUtf8(path).c_str()) & attributes, attributes);
    ASSERT_TRUE(fs.MakePlainFile(path).ok());
    EXPECT_TRUE(fs.IsPlainFile(path));
    EXPECT_EQ(GetFileAttributesW(WideFromUtf8(path).c_str()) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN), 0u);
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
  SetFileAttributesW(WideFromUtf8((dir / "hidden.jpg")).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  CreateDirectoryW(WideFromUtf8((dir / "sub.jpg")).c_str(), nullptr);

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
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::string s = Utf8FromWide(path);
  return s.substr(0, s.find_last_of('\\'));
}

TEST(Win32Processes, StartDeliversTheExactArgumentTextInTheWorkingFolder) {
  TempFolder dir;
  Win32FileSystem fs;
  std::string work = dir / "boots with blank";
  CreateDirectoryW(WideFromUtf8(work).c_str(), nullptr);
  CreateDirectoryW(WideFromUtf8((dir / "texture folder")).c_str(), nullptr);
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
  folder = folder.substr(0, folder.find('\n'));
  EXPECT_EQ(processes.ShortPath(folder + "\\"), processes.ShortPath(work + "\\"));
}

// A start the system refuses (no such program) leaves its reason, taken
// once; a start that is made leaves none.
TEST(Win32Processes, ARefusedStartLeavesTheSystemsReasonOnce) {
  TempFolder dir;
  Win32FileSystem fs;
  ASSERT_TRUE(fs.CopyFile(OwnFolder() + "\\" + TARVEX_ECHO_ARGS, dir / "gfxpak.exe").ok());
  Win32Processes processes([] { return nullptr; });
  const auto started = [&](const std::string& program) {
    processes.Start({program, {{"-p", ""}}, dir.path() + "\\", ShowMode::Hidden});
    for (int i = 0; i < 200 && processes.Starting() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(processes.Starting(), 0u);
  };
  const std::string missing = dir / "fifafs.exe";
  started(missing);
  EXPECT_FALSE(processes.TakeStartRefusal(missing).empty());
  EXPECT_EQ(processes.TakeStartRefusal(missing), "");
  started(dir / "gfxpak.exe");
  EXPECT_EQ(processes.TakeStartRefusal(dir / "gfxpak.exe"), "");
}

// What a launch of echo_args delivered: its command line, its working
// folder and its arguments as the tools read them (joined by "|").
struct Echoed {
  std::string commandLine, folder, arguments;
};

// What echo_args wrote, or nothing when it left no args.txt within ten
// seconds.
std::optional<Echoed> EchoedLaunch(const std::string& work) {
  Win32FileSystem fs;
  const std::string out = work + "\\args.txt";
  for (int i = 0; i < 200 && !fs.IsPlainFile(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  auto text = fs.ReadFile(out);
  if (!text.ok()) return std::nullopt;
  std::string s(text->begin(), text->end());
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = s.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(s.substr(at, end - at));
  if (lines.size() != 3) return std::nullopt;
  return Echoed{lines[0], lines[1], lines[2]};
}

// Both routes deliver the program, its argument text and its working folder:
// the desktop shell's (Windows' file browser, Wine's desktop), and
// ShellExecuteW's, which is taken when the desktop's is not there or not
// asked for.
TEST(Win32Shell, OpensTheProgramWithItsArgumentTextInItsFolder) {
  for (bool throughDesktop : {true, false}) {
    SCOPED_TRACE(throughDesktop ? "through the desktop shell where it is" : "ShellExecuteW");
    TempFolder dir;
    Win32FileSystem fs;
    const std::string work = dir / "data folder";
    CreateDirectoryW(WideFromUtf8(work).c_str(), nullptr);
    ASSERT_TRUE(fs.CopyFile(OwnFolder() + "\\" + TARVEX_ECHO_ARGS, dir / "ea.exe").ok());

    Win32Shell shell([] { return nullptr; }, throughDesktop);
    shell.Open(dir / "ea.exe", " zdata_04.big", work + "\\", ShowMode::Normal);
    EXPECT_EQ(shell.lastRoute(),
              throughDesktop ? Win32Shell::Route::DesktopShell : Win32Shell::Route::OwnShellExecute);
    const auto launch = EchoedLaunch(work);
    ASSERT_TRUE(launch) << "the opened program left no args.txt";
    EXPECT_TRUE(launch->commandLine.ends_with(" zdata_04.big")) << launch->commandLine;
    Win32Processes processes(nullptr);
    EXPECT_EQ(processes.ShortPath(launch->folder + "\\"), processes.ShortPath(work + "\\"));
  }
}

// Start hands its starts to the port's thread: Starting counts each one
// until it is made, and every one is made, in its own folder with its own
// arguments.
TEST(Win32Processes, StartsHandedOverAreEachMadeAndCountedUntilThen) {
  TempFolder dir;
  Win32FileSystem fs;
  ASSERT_TRUE(fs.CopyFile(OwnFolder() + "\\" + TARVEX_ECHO_ARGS, dir / "gfxpak.exe").ok());
  Win32Processes processes(nullptr);
  constexpr int kStarts = 6;
  for (int k = 0; k < kStarts; ++k) {
    const std::string work = dir / ("boots " + std::to_string(k));
    ASSERT_TRUE(fs.MakeFolders(work).ok());
    ToolCommand c;
    c.program = dir / "gfxpak.exe";
    c.args = {{"-r", ""}, {"t20__" + std::to_string(k) + ".fsh", ""}};
    c.folder = work + "\\";
    processes.Start(c);
    EXPECT_LE(processes.Starting(), static_cast<std::size_t>(k + 1));
  }
  for (int i = 0; i < 400 && processes.Starting() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(processes.Starting(), 0u);
  for (int k = 0; k < kStarts; ++k) {
    const auto launch = EchoedLaunch(dir / ("boots " + std::to_string(k)));
    ASSERT_TRUE(launch) << "start " << k << " left no args.txt";
    EXPECT_EQ(launch->arguments, "-r|t20__" + std::to_string(k) + ".fsh");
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

// Whether a process runs a program file: the game's folder may have a name
// with letters outside ASCII, and a path may come in either letter case or
// in its short form.
TEST(Win32Processes, RunsProgramKnowsTheProgramFileInEveryLetterCaseAndForm) {
  TempFolder dir;
  Win32FileSystem fs;
  // "FIFA 10 Édition": a letter outside ASCII, in UTF-8 as every path of
  // the program.
  const std::string folder = dir / "FIFA 10 \xC3\x89" "dition";
  ASSERT_TRUE(fs.MakeFolders(folder).ok());
  const std::string program = folder + "\\gfxpak.exe";
  ASSERT_TRUE(fs.CopyFile(OwnFolder() + "\\" + TARVEX_ECHO_ARGS, program).ok());
  ASSERT_TRUE(fs.CopyFile(OwnFolder() + "\\" + TARVEX_ECHO_ARGS, folder + "\\fifafs.exe").ok());
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::wstring line = L"\"" + WideFromUtf8(program) + L"\"";
  ASSERT_TRUE(CreateProcessW(WideFromUtf8(program).c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                             nullptr, WideFromUtf8(folder).c_str(), &si, &pi));
  Win32Processes processes(nullptr);
  // The same path in upper and in lower case: "É" is C3 89, "é" C3 A9.
  std::string upper = program;
  for (std::size_t i = 0; i < upper.size(); ++i) {
    if (upper[i] == '\xC3' && i + 1 < upper.size() && upper[i + 1] == '\xA9') upper[++i] = '\x89';
    else upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[i])));
  }
  std::string lower = program;
  for (std::size_t i = 0; i < lower.size(); ++i) {
    if (lower[i] == '\xC3' && i + 1 < lower.size() && lower[i + 1] == '\x89') lower[++i] = '\xA9';
    else lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[i])));
  }
  EXPECT_EQ(processes.RunsProgram(pi.dwProcessId, program), ImageMatch::Same);
  EXPECT_EQ(processes.RunsProgram(pi.dwProcessId, lower), ImageMatch::Same) << lower;
  EXPECT_EQ(processes.RunsProgram(pi.dwProcessId, upper), ImageMatch::Same) << upper;
  EXPECT_EQ(processes.RunsProgram(pi.dwProcessId, processes.ShortPath(program)), ImageMatch::Same);
  EXPECT_EQ(processes.RunsProgram(pi.dwProcessId, folder + "\\fifafs.exe"), ImageMatch::Other);
  EXPECT_EQ(processes.RunsProgram(pi.dwProcessId, dir / "gfxpak.exe"), ImageMatch::Other);
  TerminateProcess(pi.hProcess, 0);
  WaitForSingleObject(pi.hProcess, 10000);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

TEST(Win32Processes, ShortPathsHaveNoBlanksKeepTheBackslashAndAnyLength) {
  TempFolder dir;
  Win32Processes processes(nullptr);
  std::string folder = dir / "a folder with blanks";
  CreateDirectoryW(WideFromUtf8(folder).c_str(), nullptr);
  std::string shortFolder = processes.ShortPath(folder + "\\");
  ASSERT_FALSE(shortFolder.empty());
  EXPECT_EQ(shortFolder.back(), '\\');
  EXPECT_EQ(shortFolder.find(' '), std::string::npos);

  // Deep enough that the short form is longer than 163 characters.
  std::string deep = dir.path();
  while (processes.ShortPath(deep).size() < 200) {
    deep += "\\a b";  // a short name is longer than this long one
    ASSERT_TRUE(CreateDirectoryW(WideFromUtf8(deep).c_str(), nullptr)) << deep;
  }
  EXPECT_GT(processes.ShortPath(deep + "\\").size(), 200u);
  EXPECT_EQ(processes.ShortPath(dir / "missing folder"), "");
}

// Paths are UTF-8 and reach the wide calls whole: a game folder named in
// Cyrillic and Chinese and pictures named in Polish and Russian work on a
// Western system (the tests run in Wine's 1252) as in an ASCII folder.
TEST(Win32FileSystem, NamesOutsideTheCodePageThroughEveryCall) {
  TempFolder dir;
  Win32FileSystem fs;
  const std::string game = dir / "ФИФА 10 国际足联";
  const std::string data = game + "\\data", pictures = game + "\\Мои картинки";
  ASSERT_TRUE(fs.MakeFolders(data).ok());
  ASSERT_TRUE(fs.MakeFolders(pictures).ok());
  const std::string index = data + "\\fifa.fat";
  ASSERT_TRUE(fs.WriteFile(index, B({1, 2, 3})).ok());
  // The names on the disk are the real ones, not "????".
  const std::wstring wideIndex = WideFromUtf8(dir.path()) + L"\\ФИФА 10 国际足联\\data\\fifa.fat";
  EXPECT_NE(GetFileAttributesW(wideIndex.c_str()), INVALID_FILE_ATTRIBUTES);

  EXPECT_TRUE(fs.IsPlainFile(index));
  EXPECT_EQ(*fs.FileSize(index), 3u);
  EXPECT_EQ(*fs.WritableFileSize(index), 3u);
  EXPECT_TRUE(fs.CheckWriteAlone(index).ok());
  EXPECT_TRUE(fs.FreeSpace(data).ok());
  ASSERT_TRUE(fs.AppendFile(index, B({4})).ok());
  {
    auto file = fs.Open(index, OpenMode::ReadWrite);
    ASSERT_TRUE(file.ok());
    ASSERT_TRUE((*file)->WriteAt(4, B({5})).ok());
  }
  EXPECT_EQ(*fs.ReadFile(index), B({1, 2, 3, 4, 5}));

  const std::string picked = pictures + "\\Łukasz_boot.png", texture = pictures + "\\бутсы.png";
  PutBytes(fs, picked, kPng3x2);
  ASSERT_TRUE(fs.CopyFile(picked, texture + ".tmp~").ok());
  ASSERT_TRUE(fs.Rename(texture + ".tmp~", texture).ok());
  ASSERT_TRUE(SetFileAttributesW(WideFromUtf8(texture).c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(fs.MakePlainFile(texture).ok());
  EXPECT_EQ(GetFileAttributesW(WideFromUtf8(texture).c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  std::vector<std::string> names;
  for (const auto& e : fs.List(pictures, "*.PNG")) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Łukasz_boot.png", "бутсы.png"}));
  ASSERT_EQ(fs.List(dir.path(), "*").size(), 1u);
  EXPECT_EQ(fs.List(dir.path(), "*")[0].name, "ФИФА 10 国际足联");

  GdiplusPictureDecoder decoder;
  auto decoded = decoder.Decode(texture);
  ASSERT_TRUE(decoded) << decoded.error().message;
  EXPECT_EQ((*decoded)->width, 3);

  ASSERT_TRUE(fs.DeleteFile(picked).ok());
  EXPECT_FALSE(fs.IsPlainFile(picked));
  // A failure names the path as it is.
  const auto missing = fs.ReadFile(pictures + "\\нет.png");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().kind, ErrorKind::NotFound);
  EXPECT_NE(missing.error().message.find("Мои картинки\\нет.png"), std::string::npos) << missing.error().message;
}

// A tool started in a folder named outside the code page gets its working
// folder and its arguments whole: the short form of such a folder has no
// blank and names the same folder, and the tool reads its arguments (wide,
// as UTF-8) as paths that open.
TEST(Win32Processes, ToolsInFoldersOutsideTheCodePageGetTheirArgumentsWhole) {
  TempFolder dir;
  Win32FileSystem fs;
  const std::string tool = dir / "ФИФА 10 国际足联\\QUOR\\BOOT";
  const std::string boots = tool + "\\boots", textures = tool + "\\Мои картинки";
  ASSERT_TRUE(fs.MakeFolders(boots).ok());
  ASSERT_TRUE(fs.MakeFolders(textures).ok());
  PutBytes(fs, textures + "\\175.png", kPng3x2);
  ASSERT_TRUE(fs.CopyFile(OwnFolder() + "\\" + TARVEX_ECHO_ARGS, tool + "\\gfxpak.exe").ok());

  Win32Processes processes(nullptr);
  const std::string shortTextures = processes.ShortPath(textures + "\\");
  ASSERT_FALSE(shortTextures.empty());
  EXPECT_EQ(shortTextures.find(' '), std::string::npos) << shortTextures;
  EXPECT_TRUE(fs.IsPlainFile(shortTextures + "175.png")) << shortTextures;

  ToolCommand c;
  c.program = tool + "\\gfxpak.exe";
  // The last one a path as a drive without short names leaves it: long, in
  // other letters.
  c.args = {{"-r", ""}, {"t20__175.fsh", ""}, {"175.png", textures + "\\"}, {"clet", ""},
            {"D:\\Игры\\бутсы.png", ""}};
  c.folder = boots + "\\";
  processes.Start(c);
  const auto launch = EchoedLaunch(boots);
  ASSERT_TRUE(launch) << "the started program left no args.txt";
  EXPECT_TRUE(launch->commandLine.ends_with(" -r t20__175.fsh " + shortTextures + "175.png clet D:\\Игры\\бутсы.png"))
      << launch->commandLine;
  EXPECT_EQ(launch->arguments, "-r|t20__175.fsh|" + shortTextures + "175.png|clet|D:\\Игры\\бутсы.png");
  EXPECT_EQ(processes.ShortPath(launch->folder + "\\"), processes.ShortPath(boots + "\\")) << launch->folder;
  EXPECT_TRUE(fs.IsPlainFile(launch->folder + "\\..\\Мои картинки\\175.png")) << launch->folder;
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
