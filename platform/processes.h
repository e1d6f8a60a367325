// Starting the family tools and watching the process list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarvex {

enum class ShowMode { Hidden = 0, Normal = 1 };

// One command-line argument. When `shortFolder` is set, the Windows layer
// writes the folder's short (8.3) path, which ends in a backslash, directly
// before `text` ("C:\GAMES\FIFA10~1\QUOR\BOOT\texture\" + "175.png"), and
// the POSIX layer passes the folder and text joined as one argument.
struct CommandArg {
  std::string text;
  std::string shortFolder;
};

// A tool start as data: the program file, its arguments, the working folder
// and how its window shows. `argumentText` renders the Windows argument text.
struct ToolCommand {
  std::string program;
  std::vector<CommandArg> args;
  std::string folder;
  ShowMode show = ShowMode::Hidden;
};

struct ProcessInfo {
  std::string imageName;  // e.g. "gfxpak.exe"
  std::uint32_t id = 0;
};

class Processes {
 public:
  virtual ~Processes() = default;
  // Starts the program without waiting for it; the outcome is not examined.
  virtual void Start(const ToolCommand& command) = 0;
  // The image names and ids of all running processes, in the system's order.
  virtual std::vector<ProcessInfo> Snapshot() = 0;
  // The short (8.3) form of an existing path; empty when there is none.
  virtual std::string ShortPath(const std::string& path) = 0;
};

}  // namespace tarvex
