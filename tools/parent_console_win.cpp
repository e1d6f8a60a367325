#include <cstdio>

#include "platform/win/windows_lean.h"
#include "tools/parent_console.h"

namespace tarvex {

namespace {

bool LeadsSomewhere(DWORD which) {
  HANDLE h = GetStdHandle(which);
  return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void UseParentConsole() {
  const bool out = LeadsSomewhere(STD_OUTPUT_HANDLE), err = LeadsSomewhere(STD_ERROR_HANDLE);
  if (out && err) return;
  // Started by Tarvex there is no console to attach to, and none is made.
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!out && std::freopen("CONOUT$", "w", stdout)) std::setvbuf(stdout, nullptr, _IONBF, 0);
  if (!err && std::freopen("CONOUT$", "w", stderr)) std::setvbuf(stderr, nullptr, _IONBF, 0);
}

}  // namespace tarvex
