// The single-instance test: is another copy of the program running?
#pragma once

namespace tarvex {

class InstanceGuard {
 public:
  virtual ~InstanceGuard() = default;
  // True when another instance already holds the program's claim. The first
  // caller takes the claim and keeps it until the process ends.
  virtual bool AnotherIsRunning() = 0;
};

}  // namespace tarvex
