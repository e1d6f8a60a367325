// Tool starts, the process list and short paths over the Win32 calls.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/processes.h"

namespace tarvex {

// A start (ShellExecuteW, some tens of milliseconds, under Wine now and then
// over 100) is made on a thread of the port's own, so that the window's
// thread never waits for one: Start hands the command over and returns,
// and Starting counts it until its call has returned. The one thread
// renders each argument text (its short paths) and makes the starts one
// after another in the order handed over (Wine's
// ShellExecuteW changes the process's current folder for the call, so two
// at once could start a tool in the other's folder); it touches nothing of
// the window's but its handle, taken at Start.
class Win32Processes final : public Processes {
 public:
  // `owner` gives the window that owns the launches (may return null).
  explicit Win32Processes(std::function<void*()> owner);
  // Starts not yet begun are dropped; one under way is waited for, and the
  // starting thread has ended when the port is gone (a thread left behind
  // at the program's end may take the process's exit down with it).
  ~Win32Processes() override;
  void Start(const ToolCommand& command) override;
  std::size_t Starting() override;
  std::vector<ProcessInfo> Snapshot() override;
  std::string ShortPath(const std::string& path) override;
  ImageMatch RunsProgram(std::uint32_t id, const std::string& programPath) override;
  std::string TooLongToStart(const ToolCommand& command) override;
  std::string TakeStartRefusal(const std::string& program) override;
  unsigned Cores() override;

  struct Starter;  // the starts handed over and the threads that make them

 private:
  std::function<void*()> owner_;
  std::shared_ptr<Starter> starter_;
  std::thread thread_;  // the starting thread, from the first start on
};

// GetShortPathNameW whatever the short path's length, as UTF-8; empty on
// failure.
std::string Win32ShortPath(const std::string& path);

}  // namespace tarvex
