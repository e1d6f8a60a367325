// The single-instance test through a named mutex.
#pragma once

#include <string>

#include "platform/instance.h"

namespace tarvex {

class Win32InstanceGuard final : public InstanceGuard {
 public:
  // `name` names the claim; the other instance's main window is the
  // top-level window of class `windowClass` and caption `windowTitle`.
  explicit Win32InstanceGuard(std::string name, std::string windowClass = {}, std::string windowTitle = {})
      : name_(std::move(name)), windowClass_(std::move(windowClass)), windowTitle_(std::move(windowTitle)) {}
  ~Win32InstanceGuard() override;
  Win32InstanceGuard(const Win32InstanceGuard&) = delete;
  Win32InstanceGuard& operator=(const Win32InstanceGuard&) = delete;
  bool AnotherIsRunning() override;
  void BringOtherToFront() override;

 private:
  std::string name_, windowClass_, windowTitle_;
  void* mutex_ = nullptr;
  bool asked_ = false;
  bool another_ = false;
};

// The claim the program itself takes.
inline constexpr const char* kInstanceMutexName = "Local\\Tarvex.BootImporter.Instance";

}  // namespace tarvex
