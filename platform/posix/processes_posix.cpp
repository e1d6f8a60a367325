// The command line's process port on POSIX: the native family tools, each a
// child process watched with waitpid.
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "base/text_match.h"
#include "platform/system_processes.h"

namespace tarvex {

namespace {

std::string OwnProgramFolder() {
  std::vector<char> buffer(4096);
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return ".";
  std::string path(buffer.data(), static_cast<std::size_t>(n));
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string ToolFolderOf(const std::string& nativeToolFolder) {
  return nativeToolFolder.empty() ? OwnProgramFolder() : AbsolutePath(nativeToolFolder);
}

std::string FileNameOf(const std::string& path) { return path.substr(path.find_last_of("\\/") + 1); }

// The native build of a Windows tool: its file name less ".exe".
std::string NativeProgram(const std::string& toolFolder, const std::string& program) {
  std::string name = FileNameOf(program);
  if (name.size() > 4 && AnsiEqualNoCase(name.substr(name.size() - 4), ".exe")) name.resize(name.size() - 4);
  return toolFolder + "/" + name;
}

class PosixProcesses final : public Processes {
 public:
  explicit PosixProcesses(std::string toolFolder) : toolFolder_(std::move(toolFolder)) {}

  void Start(const ToolCommand& command) override {
    const std::string image = FileNameOf(command.program);
    const std::string program = NativeProgram(toolFolder_, command.program);
    std::string folder = command.folder;
    for (char& c : folder)
      if (c == '\\') c = '/';
    std::vector<std::string> args = ArgumentList(command);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Spawned, not forked: a fork copies the page tables of this process,
    // which costs more the more it holds.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) pid = -1;
    // A tool that did not start leaves no process, as on Windows.
    if (pid > 0) children_.push_back({pid, image, command.program});
  }

  std::vector<ProcessInfo> Snapshot() override {
    std::erase_if(children_, [](const Child& c) {
      int status = 0;
      return waitpid(c.pid, &status, WNOHANG) != 0;
    });
    std::vector<ProcessInfo> out;
    for (const Child& c : children_) out.push_back({c.image, static_cast<std::uint32_t>(c.pid)});
    return out;
  }

  std::string ShortPath(const std::string& path) override { return path; }

  // The processes of this port are the tools it started: one of them runs
  // `programPath` when it was started for it.
  ImageMatch RunsProgram(std::uint32_t id, const std::string& programPath) override {
    for (const Child& c : children_)
      if (static_cast<std::uint32_t>(c.pid) == id)
        return AsciiLowerText(c.program) == AsciiLowerText(programPath) ? ImageMatch::Same : ImageMatch::Other;
    return ImageMatch::Unknown;
  }

  unsigned Cores() override {
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<unsigned>(n) : 1u;
  }

 private:
  struct Child {
    pid_t pid;
    std::string image;
    std::string program;  // as the command named it
  };
  std::string toolFolder_;
  std::vector<Child> children_;
};

}  // namespace

std::string AbsolutePath(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  std::vector<char> buffer(4096);
  if (!getcwd(buffer.data(), buffer.size())) return path;
  return std::string(buffer.data()) + "/" + path;
}

std::string NativePathText(std::string text) {
  for (char& c : text)
    if (c == '\\') c = '/';
  return text;
}

// The family tools are Windows programs: on this system no process list is
// watched for them.
Processes* SystemProcesses() { return nullptr; }

std::unique_ptr<Processes> MakeSystemProcesses(const std::string& nativeToolFolder) {
  return std::make_unique<PosixProcesses>(ToolFolderOf(nativeToolFolder));
}

std::string SystemProgramFile(const std::string& program, const std::string& nativeToolFolder) {
  return NativeProgram(ToolFolderOf(nativeToolFolder), program);
}

}  // namespace tarvex
