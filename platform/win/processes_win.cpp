#include "platform/win/processes_win.h"

#include "platform/system_processes.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

// clang-format off
#include "platform/win/windows_lean.h"
#include <objbase.h>
#include <shellapi.h>
#include <tlhelp32.h>
// clang-format on

#include "platform/win/wide_text.h"
#include "platform/win/win_error.h"

namespace tarvex {

std::string Win32ShortPath(const std::string& path) {
  // A deep path that the call does not take as it is (Windows without long
  // paths switched on) is asked for in the "\\?\" form, and its short name
  // given back without it.
  const auto call = [](const wchar_t* p, wchar_t* buffer, std::uint32_t size) {
    return static_cast<std::uint32_t>(GetShortPathNameW(p, buffer, size));
  };
  std::wstring shortPath = ShortPathFromCall(WideFromUtf8(path), call);
  if (shortPath.empty()) shortPath = ShortPathFromCall(FileCallPath(path), call);
  if (shortPath.starts_with(L"\\\\?\\UNC\\")) shortPath = L"\\" + shortPath.substr(8);
  else if (shortPath.starts_with(L"\\\\?\\")) shortPath.erase(0, 4);
  return Utf8FromWide(shortPath);
}

// One start: the command, and the window that owns it (asked for on the
// window's thread).
struct PreparedStart {
  HWND owner = nullptr;
  ToolCommand command;
};

struct Win32Processes::Starter {
  std::mutex lock;
  std::condition_variable handedOver;
  std::deque<PreparedStart> queue;
  std::size_t unmade = 0;  // in the queue or in the call under way
  bool thread = false;     // the starting thread is there
  bool closing = false;
  std::map<std::string, std::string> refused;  // program: why its last refused start was
};

namespace {

// The argument text's short paths too are looked up here, off the
// window's thread.
void MakeStart(Win32Processes::Starter& starter, const PreparedStart& start) {
  const ToolCommand& command = start.command;
  // ShellExecuteW takes the program and the working folder up to MAX_PATH
  // (the folder less 12): a deeper one by its short name.
  const std::wstring program = WideFromUtf8(PathToStart(command.program, kStartProgramLimit, Win32ShortPath));
  const std::wstring arguments = WideFromUtf8(ArgumentText(command, Win32ShortPath));
  const std::wstring folder = WideFromUtf8(PathToStart(command.folder, kStartFolderLimit, Win32ShortPath));
  const HINSTANCE made =
      ShellExecuteW(start.owner, nullptr, program.c_str(), arguments.empty() ? nullptr : arguments.c_str(),
                    folder.empty() ? nullptr : folder.c_str(), command.show == ShowMode::Hidden ? SW_HIDE : SW_SHOWNORMAL);
  // A value of 32 or less is a refusal; its first codes are the system's
  // own error codes, and the thread's last error says the rest.
  const INT_PTR code = reinterpret_cast<INT_PTR>(made);
  if (code > 32) return;
  const DWORD error = GetLastError();
  std::lock_guard<std::mutex> held(starter.lock);
  starter.refused[command.program] = Win32ErrorText(error != 0 ? error : static_cast<DWORD>(code));
}

// The starting thread, until the port closes it.
void MakeStarts(std::shared_ptr<Win32Processes::Starter> starter) {
  // ShellExecuteW may hand a start to the shell's COM objects.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  std::unique_lock<std::mutex> held(starter->lock);
  for (;;) {
    starter->handedOver.wait(held, [&] { return starter->closing || !starter->queue.empty(); });
    if (starter->closing) break;
    const PreparedStart start = std::move(starter->queue.front());
    starter->queue.pop_front();
    held.unlock();
    MakeStart(*starter, start);
    held.lock();
    --starter->unmade;
  }
  held.unlock();
  if (SUCCEEDED(com)) CoUninitialize();
}

}  // namespace

Win32Processes::Win32Processes(std::function<void*()> owner)
    : owner_(std::move(owner)), starter_(std::make_shared<Starter>()) {}

Win32Processes::~Win32Processes() {
  {
    std::lock_guard<std::mutex> held(starter_->lock);
    starter_->closing = true;
    starter_->unmade -= starter_->queue.size();
    starter_->queue.clear();
    starter_->handedOver.notify_all();
  }
  if (thread_.joinable()) thread_.join();
}

void Win32Processes::Start(const ToolCommand& command) {
  PreparedStart start{owner_ ? static_cast<HWND>(owner_()) : nullptr, command};
  std::unique_lock<std::mutex> held(starter_->lock);
  if (!starter_->thread) {
    try {
      thread_ = std::thread(MakeStarts, starter_);
      starter_->thread = true;
    } catch (const std::system_error&) {
      // No thread to be had: the start is made here.
      held.unlock();
      MakeStart(*starter_, start);
      return;
    }
  }
  starter_->queue.push_back(std::move(start));
  ++starter_->unmade;
  starter_->handedOver.notify_one();
}

std::string Win32Processes::TakeStartRefusal(const std::string& program) {
  std::lock_guard<std::mutex> held(starter_->lock);
  const auto it = starter_->refused.find(program);
  if (it == starter_->refused.end()) return {};
  std::string reason = std::move(it->second);
  starter_->refused.erase(it);
  return reason;
}

std::size_t Win32Processes::Starting() {
  std::lock_guard<std::mutex> held(starter_->lock);
  return starter_->unmade;
}

std::vector<ProcessInfo> Win32Processes::Snapshot() {
  std::vector<ProcessInfo> out;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPALL, 0);
  if (snap == INVALID_HANDLE_VALUE) return out;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  // The first record comes from Process32First; the list then goes on with
  // Process32Next until it reports no more.
  for (BOOL more = Process32FirstW(snap, &entry); more; more = Process32NextW(snap, &entry))
    out.push_back({Utf8FromWide(entry.szExeFile), entry.th32ProcessID});
  CloseHandle(snap);
  return out;
}

std::string Win32Processes::ShortPath(const std::string& path) { return Win32ShortPath(path); }

std::string Win32Processes::TooLongToStart(const ToolCommand& command) {
  static_assert(kStartProgramLimit == MAX_PATH);
  return PathTooLongToStart(command, Win32ShortPath);
}

namespace {

// The long form of an existing path; the path itself when there is none.
std::wstring LongPath(const std::wstring& path) {
  const DWORD n = GetLongPathNameW(path.c_str(), nullptr, 0);
  if (n == 0) return path;
  std::wstring out(n, L'\0');
  const DWORD got = GetLongPathNameW(path.c_str(), out.data(), n);
  if (got == 0 || got >= n) return path;
  out.resize(got);
  return out;
}

}  // namespace

ImageMatch Win32Processes::RunsProgram(std::uint32_t id, const std::string& programPath) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
  if (!process) return ImageMatch::Unknown;
  std::wstring image(32768, L'\0');
  DWORD size = static_cast<DWORD>(image.size());
  const BOOL read = QueryFullProcessImageNameW(process, 0, image.data(), &size);
  CloseHandle(process);
  if (!read) return ImageMatch::Unknown;
  image.resize(size);
  // Ordinal, letter case ignored: how the file system compares names.
  const std::wstring a = LongPath(image), b = LongPath(WideFromUtf8(programPath));
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
                 CSTR_EQUAL
             ? ImageMatch::Same
             : ImageMatch::Other;
}

Processes* SystemProcesses() {
  static Win32Processes processes(nullptr);
  return &processes;
}

unsigned Win32Processes::Cores() {
  // Every processor group's, where a machine has more than 64.
  const DWORD count = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  return count > 0 ? static_cast<unsigned>(count) : 1u;
}

}  // namespace tarvex
