// The single-instance test through a named mutex.
#pragma once

#include <string>

#include "platform/instance.h"

namespace tarvex {

class Win32InstanceGuard final : public InstanceGuard {
 public:
  // `name` names the claim.
  explicit Win32InstanceGuard(std::string name) : name_(std::move(name)) {}
  ~Win32InstanceGuard() override;
  Win32InstanceGuard(const Win32InstanceGuard&) = delete;
  Win32InstanceGuard& operator=(const Win32InstanceGuard&) = delete;
  bool AnotherIsRunning() override;

 private:
  std::string name_;
  void* mutex_ = nullptr;
  bool asked_ = false;
  bool another_ = false;
};

// The claim the program itself takes: the program's plain name, in the
// session's own namespace.
inline constexpr const char* kInstanceMutexName = "Tarvex";

}  // namespace tarvex
