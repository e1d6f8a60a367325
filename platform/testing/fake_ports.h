// Fakes of the processes, picture and single-instance ports for controller
// tests; port_recorders.h has the shell, message box, timer and clock.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/instance.h"
#include "platform/pictures.h"
#include "platform/processes.h"

namespace tarvex {

class FakeProcesses final : public Processes {
 public:
  std::vector<ToolCommand> started;
  std::vector<ProcessInfo> running;  // what Snapshot returns
  int snapshots = 0;
  // Called at each snapshot, before the list is taken (a tool that ends
  // while it is watched).
  std::function<void()> onSnapshot;
  // Short paths: an entry here wins; otherwise `shortPathFn`, which gives
  // the path itself unless set.
  std::map<std::string, std::string> shortPaths;
  ShortPathFn shortPathFn;
  // Called after each start (a tool that writes files or shows up in the
  // process list).
  std::function<void(const ToolCommand&)> onStart;
  // The program file of each process id (RunsProgram compares with it,
  // letter case ignored); an id not here has an image that cannot be read.
  std::map<std::uint32_t, std::string> imagePaths;
  // Refused starts: program and the system's reason (TakeStartRefusal).
  std::map<std::string, std::string> refusals;
  // What TooLongToStart gives for a command; nothing is too long unless set.
  std::function<std::string(const ToolCommand&)> tooLongToStart;
  unsigned cores = 8;  // what Cores returns
  std::size_t starting = 0;  // what Starting returns: starts not made yet

  void Start(const ToolCommand& command) override;
  std::vector<ProcessInfo> Snapshot() override;
  std::string ShortPath(const std::string& path) override;
  std::string TooLongToStart(const ToolCommand& command) override;
  std::string TakeStartRefusal(const std::string& program) override;
  ImageMatch RunsProgram(std::uint32_t id, const std::string& programPath) override;
  unsigned Cores() override { return cores; }
  std::size_t Starting() override { return starting; }

  void Run(const std::string& imageName);   // adds a process
  // Adds a process of the program file `programPath` (its image name the
  // file's name); its id.
  std::uint32_t RunFrom(const std::string& programPath);
  void End(const std::string& imageName);   // removes every process of that name
};

// Decodes pictures from a FileSystem by content: a file that begins with a
// PNG signature and header chunk is a picture of the size the header gives
// (see FakePicture); anything else is not a picture.
class FakePictureDecoder final : public PictureDecoder {
 public:
  explicit FakePictureDecoder(FileSystem& fs) : fs_(fs) {}
  Result<PictureRef> Decode(const std::string& path) override;
  std::vector<std::string> decoded;  // paths asked for, in order

 private:
  FileSystem& fs_;
};

// The bytes of a fake picture file: a PNG signature and header chunk of
// that size, then `tail`, which makes files of one size differ.
Bytes FakePicture(int width, int height, const std::string& tail = {});

class FakeInstanceGuard final : public InstanceGuard {
 public:
  bool another = false;
  bool AnotherIsRunning() override { return another; }
};

}  // namespace tarvex
