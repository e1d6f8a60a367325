// A run on the game without a window (the command line, the benchmarks):
// the stage timers kept in a list, the driver ticked until it is idle,
// waiting through the clock between ticks, and the messages port of a front
// door that asked for the run already.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "runs/run_driver.h"

namespace tarvex {

// A run of the game at `paths` without a window: its failure said as a
// reason for the front door to print.
inline RunSetup CommandLineSetup(GameFiles paths) {
  RunSetup setup;
  setup.paths = std::move(paths);
  setup.door = FrontDoor::CommandLine;
  return setup;
}

// The command line asked for the run: a question is answered yes; the other
// messages (a refusal before the run begins) are kept for the front door to
// print. It opens no files.
class AnsweringMessages final : public Dialogs {
 public:
  std::vector<std::string> told;
  MessageAnswer Message(const std::string& text, MessageIcon icon, MessageButtons buttons) override {
    if (icon == MessageIcon::Question && buttons == MessageButtons::YesNo) return MessageAnswer::Yes;
    told.push_back(text);
    return MessageAnswer::Ok;
  }
  std::vector<std::string> OpenFiles(const std::string&, const std::vector<FileFilter>&) override { return {}; }
  std::optional<std::string> SaveFile(const std::string&, const std::vector<FileFilter>&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> PickFolder(const std::string&) override { return std::nullopt; }
};

// No window to disable nor a status line.
class NoRunView final : public RunView {
 public:
  void SetStatus(const std::string&) override {}
  void SetWindowEnabled(bool) override {}
};

class ListedTimers final : public Timers {
 public:
  std::map<int, unsigned> running;  // id -> period
  void Start(int id, unsigned periodMs) override { running[id] = periodMs; }
  void Stop(int id) override { running.erase(id); }
};

// Ticks the driver's stages until no timer runs.
inline void RunUntilIdle(RunDriver& driver, ListedTimers& timers, Clock& clock) {
  while (!timers.running.empty()) {
    const auto [id, period] = *timers.running.begin();
    clock.SleepMs(period);
    driver.OnTimer(id);
  }
}

}  // namespace tarvex
