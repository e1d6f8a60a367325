// Fakes of the ports for controller tests: they record what the controller
// asked for and answer from what the test set up.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/instance.h"
#include "platform/pictures.h"
#include "platform/processes.h"
#include "platform/shell.h"
#include "platform/timers.h"

namespace tarvex {

class FakeDialogs final : public Dialogs {
 public:
  struct Shown {
    std::string text;
    MessageIcon icon;
    MessageButtons buttons;
  };
  std::vector<Shown> shown;
  // Answers for Yes/No questions, used up in order; `yesNoDefault` after.
  std::deque<MessageAnswer> answers;
  MessageAnswer yesNoDefault = MessageAnswer::Yes;
  // Results of the open-file dialog, used up in order; cancel after.
  std::deque<std::optional<std::string>> picks;
  int openFileCalls = 0;
  std::string lastTitle, lastFilterName, lastFilterPattern;
  // Called after each message is recorded (a test may change the world).
  std::function<void(const Shown&)> onMessage;

  MessageAnswer Message(const std::string& text, MessageIcon icon, MessageButtons buttons) override;
  std::optional<std::string> OpenFile(const std::string& title, const std::string& filterName,
                                      const std::string& filterPattern) override;

  std::vector<std::string> Texts() const;
};

class FakeProcesses final : public Processes {
 public:
  std::vector<ToolCommand> started;
  std::vector<ProcessInfo> running;  // what Snapshot returns
  int snapshots = 0;
  // Short paths: an entry here wins; otherwise `shortPathFn`, which gives
  // the path itself unless set.
  std::map<std::string, std::string> shortPaths;
  ShortPathFn shortPathFn;
  // Called after each start (a tool that writes files or shows up in the
  // process list).
  std::function<void(const ToolCommand&)> onStart;

  void Start(const ToolCommand& command) override;
  std::vector<ProcessInfo> Snapshot() override;
  std::string ShortPath(const std::string& path) override;

  void Run(const std::string& imageName);   // adds a process
  void End(const std::string& imageName);   // removes every process of that name
};

class FakeShell final : public Shell {
 public:
  struct Opened {
    std::string target, argumentText, folder;
    ShowMode show;
    bool operator==(const Opened&) const = default;
  };
  std::vector<Opened> opened;
  void Open(const std::string& target, const std::string& argumentText, const std::string& folder,
            ShowMode show) override {
    opened.push_back({target, argumentText, folder, show});
  }
};

// Decodes pictures from a FileSystem by content: a file whose bytes begin
// with "PIC <width>x<height>\n" is a picture of that size (see FakePicture);
// anything else is not a picture.
class FakePictureDecoder final : public PictureDecoder {
 public:
  explicit FakePictureDecoder(FileSystem& fs) : fs_(fs) {}
  PictureRef Decode(const std::string& path) override;
  std::vector<std::string> decoded;  // paths asked for, in order

 private:
  FileSystem& fs_;
};

// The bytes of a fake picture file; `tail` makes files of one size differ.
Bytes FakePicture(int width, int height, const std::string& tail = {});

class FakeTimers final : public Timers {
 public:
  std::map<int, unsigned> on;  // id -> period of the timers switched on
  std::vector<std::string> log;  // "start 1", "stop 1", in order
  void Start(int id, unsigned periodMs) override {
    on[id] = periodMs;
    log.push_back("start " + std::to_string(id));
  }
  void Stop(int id) override {
    on.erase(id);
    log.push_back("stop " + std::to_string(id));
  }
  bool IsOn(int id) const { return on.count(id) != 0; }
};

class FakeClock final : public Clock {
 public:
  std::uint64_t now = 1000;
  std::uint64_t NowMs() override { return now; }
  void Advance(std::uint64_t ms) { now += ms; }
};

class FakeInstanceGuard final : public InstanceGuard {
 public:
  bool another = false;
  bool AnotherIsRunning() override { return another; }
};

}  // namespace tarvex
