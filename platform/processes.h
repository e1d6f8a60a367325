// Starting the family tools and watching the process list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tarvex {

enum class ShowMode { Hidden = 0, Normal = 1 };

// One command-line argument. When `shortFolder` is set, the Windows layer
// writes the folder (its short (8.3) path, see FolderInArgument), which ends
// in a backslash, directly before `text` ("C:\GAMES\FIFA10~1\QUOR\BOOT\texture\" + "175.png"), and
// the POSIX layer passes the folder and text joined as one argument.
//
// `before` is what the Windows argument text holds in front of the argument:
// one blank as a rule, two where a tool's command line has a double blank.
// The POSIX layer ignores it.
struct CommandArg {
  std::string text;
  std::string shortFolder;
  std::string before = " ";
};

// A tool start as data: the program file, its arguments, the working folder
// and how its window shows. `argumentText` renders the Windows argument text.
struct ToolCommand {
  std::string program;
  std::vector<CommandArg> args;
  std::string folder;
  ShowMode show = ShowMode::Hidden;
};

// The short (8.3) form of a path; the empty text when there is none.
using ShortPathFn = std::function<std::string(const std::string& path)>;

// How a folder is written in a Windows argument text, which is split at
// blanks and never quoted: its short form when that holds no blank; else
// (no short names on the volume, so the long path comes back, or no short
// form at all) the folder relative to the tool's working folder when that
// holds no blank ("..\texture\" from the boots folder); else the short form
// as it is (the empty text when there is none).
std::string FolderInArgument(const std::string& folder, const std::string& workingFolder, const ShortPathFn& shortPath);

// The Windows argument text of a command: for each argument its `before`,
// then its `shortFolder` as FolderInArgument writes it (when set), then its
// text.
std::string ArgumentText(const ToolCommand& command, const ShortPathFn& shortPath);

// The arguments as the POSIX layer passes them, one each, unsplit and
// unquoted: the folder (with "\" read as "/") joined with the text.
std::vector<std::string> ArgumentList(const ToolCommand& command);

// The short path the way GetShortPathNameW gives it, whatever its length,
// in the call's own characters (wide on Windows). `call(path, buffer, size)`
// behaves like that function: it returns the length copied (without the
// terminating zero), the buffer size needed (with the zero) when the buffer
// is too small, or 0 on failure.
template <typename Char, typename Call>
std::basic_string<Char> ShortPathFromCall(const std::basic_string<Char>& path, Call&& call) {
  // Start with the classic MAX_PATH buffer and grow to what the call asks
  // for; the path may change in between, so try a few times.
  std::basic_string<Char> buffer(260, Char{});
  for (int attempt = 0; attempt < 4; ++attempt) {
    const std::uint32_t size = static_cast<std::uint32_t>(buffer.size());
    const std::uint32_t r = call(path.c_str(), buffer.data(), size);
    if (r == 0) return {};
    if (r < size) return buffer.substr(0, r);
    buffer.assign(r, Char{});
  }
  return {};
}

// What Windows starts a program with (ShellExecuteW, CreateProcessW): a
// program path under MAX_PATH (260) characters and a working folder under
// MAX_PATH - 12. A longer one is given by its short (8.3) form.
inline constexpr std::size_t kStartProgramLimit = 260;
inline constexpr std::size_t kStartFolderLimit = 260 - 12;

// The path as a start gives it: itself while it is shorter than `limit`,
// else its short form when there is one (the path itself when there is none).
std::string PathToStart(const std::string& path, std::size_t limit, const ShortPathFn& shortPath);

// The program path or working folder of `command` that is too long to be
// started even in its short form (a volume without 8.3 names gives the long
// path back); empty when both fit.
std::string PathTooLongToStart(const ToolCommand& command, const ShortPathFn& shortPath);

struct ProcessInfo {
  std::string imageName;  // e.g. "gfxpak.exe"
  std::uint32_t id = 0;
};

// Whether a process runs a given program file.
enum class ImageMatch {
  Same,     // its image is that file
  Other,    // its image is another file
  Unknown,  // its image path cannot be read (it has ended, or the system refuses)
};

class Processes {
 public:
  virtual ~Processes() = default;
  // Starts the program without waiting for it; the outcome is not examined.
  // A half may hand the start to a thread of its own and return at once
  // (Starting counts it until it is made).
  virtual void Start(const ToolCommand& command) = 0;
  // Why the system refused the last start of `program` that it refused
  // since the last ask (the program is not there, not a program, ...),
  // forgotten once asked; empty when it refused none.
  virtual std::string TakeStartRefusal(const std::string& program) {
    (void)program;
    return {};
  }
  // How many of Start's starts are not made yet. Once a start is made, its
  // process is in the list (or it failed and left none): read this before a
  // snapshot, and a tool is either counted here or in the snapshot. 0 for
  // a half that starts before Start returns.
  virtual std::size_t Starting() { return 0; }
  // The image names and ids of all running processes, in the system's order.
  virtual std::vector<ProcessInfo> Snapshot() = 0;
  // The program path or working folder of `command` that the system
  // cannot start a program with, even by its short name; empty when it can
  // (always on POSIX, which has no such limit).
  virtual std::string TooLongToStart(const ToolCommand& command) {
    (void)command;
    return {};
  }
  // The short (8.3) form of an existing path, whatever its length (on
  // Windows: ShortPathFromCall over GetShortPathNameW); empty when there is
  // none.
  virtual std::string ShortPath(const std::string& path) = 0;
  // Whether process `id` runs the program file `programPath` (a path as the
  // file port takes it), compared as the system compares file paths: on
  // Windows in UTF-16, letter case ignored, the long forms of both.
  virtual ImageMatch RunsProgram(std::uint32_t id, const std::string& programPath) = 0;
  // How many tools may run at once without crowding each other out: the
  // machine's logical processors (at least 1).
  virtual unsigned Cores() = 0;
};

}  // namespace tarvex
