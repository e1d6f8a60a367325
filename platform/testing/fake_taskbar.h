// The taskbar port in memory: every call, in order.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/taskbar.h"

namespace tarvex {

// Records every taskbar call as a Call in the order it came, so a test can compare the whole
// sequence, or the progress steps alone, with what it expects.
class FakeTaskbar final : public Taskbar {
 public:
  enum class Kind { Progress, Error, Clear };
  struct Call {
    Kind kind = Kind::Clear;
    std::uint64_t done = 0, total = 0;  // a Progress call's
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;

  void SetProgress(std::uint64_t done, std::uint64_t total) override { calls.push_back({Kind::Progress, done, total}); }
  void ShowError() override { calls.push_back({Kind::Error}); }
  void Clear() override { calls.push_back({Kind::Clear}); }

  // Copies the progress calls out in call order; an error or a clear between them leaves no gap.
  std::vector<Call> Progress() const {
    std::vector<Call> progress;
    for (const Call& c : calls)
      if (c.kind == Kind::Progress) progress.push_back(c);
    return progress;
  }
};

}  // namespace tarvex
