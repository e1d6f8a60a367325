// The programs as they ship: tarvex.exe carries an application manifest
// that asks for administrator rights, and the tools it starts hidden are
// window programs (no console window flashes up, one per boot) that still
// report to whoever reads their output and return their exit codes.
#include <gtest/gtest.h>

// clang-format off
#include "platform/win/windows_lean.h"
// clang-format on

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/win/wide_text.h"

using tarvex::WideFromUtf8;

namespace {

// A path the build gives as a Linux path is on drive Z: under Wine.
std::string WindowsPath(std::string path) {
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

std::vector<char> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The Subsystem field of the PE optional header; 0 when the file is no PE
// image.
int Subsystem(const std::string& path) {
  const std::vector<char> file = ReadAll(path);
  if (file.size() < sizeof(IMAGE_DOS_HEADER)) return 0;
  IMAGE_DOS_HEADER dos;
  std::memcpy(&dos, file.data(), sizeof dos);
  if (dos.e_magic != IMAGE_DOS_SIGNATURE || dos.e_lfanew < 0 ||
      file.size() < static_cast<std::size_t>(dos.e_lfanew) + sizeof(IMAGE_NT_HEADERS64))
    return 0;
  IMAGE_NT_HEADERS64 nt;
  std::memcpy(&nt, file.data() + dos.e_lfanew, sizeof nt);
  if (nt.Signature != IMAGE_NT_SIGNATURE || nt.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC) return 0;
  return nt.OptionalHeader.Subsystem;
}

// The program's manifest (resource 1 of type RT_MANIFEST), read without
// running it; empty when it has none.
std::string Manifest(const std::string& path) {
  HMODULE module =
      LoadLibraryExW(WideFromUtf8(path).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!module) return "(cannot load " + path + ")";
  std::string text;
  if (HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24))) {
    HGLOBAL loaded = LoadResource(module, resource);
    const char* data = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    if (data) text.assign(data, SizeofResource(module, resource));
  }
  FreeLibrary(module);
  return text;
}

struct ToolRun {
  DWORD exitCode = 0xFFFFFFFF;
  std::string output;  // standard output and standard error together
};

// Runs the program with its output into a pipe, as a command prompt's
// redirection or a script does, and waits for it.
ToolRun RunWithPipe(const std::string& program, const std::string& arguments) {
  ToolRun run;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return run;
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  start.hStdOutput = writeEnd;
  start.hStdError = writeEnd;
  PROCESS_INFORMATION process{};
  std::wstring commandLine = WideFromUtf8("\"" + program + "\" " + arguments);
  const BOOL started = CreateProcessW(WideFromUtf8(program).c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                                      nullptr, nullptr, &start, &process);
  CloseHandle(writeEnd);
  if (started) {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) run.output.append(buffer, got);
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(readEnd);
  return run;
}

TEST(ShippedPrograms, TarvexAsksForAdministratorRightsAndNamesItsWindowsVersions) {
  const std::string path = WindowsPath(TARVEX_EXE);
  EXPECT_EQ(Subsystem(path), IMAGE_SUBSYSTEM_WINDOWS_GUI);
  const std::string manifest = Manifest(path);
  // The program's identity is its plain name.
  EXPECT_NE(manifest.find("<assemblyIdentity type=\"win32\" name=\"Tarvex\" "), std::string::npos) << manifest;
  EXPECT_NE(manifest.find("<requestedExecutionLevel level=\"requireAdministrator\" uiAccess=\"false\"/>"),
            std::string::npos)
      << manifest;
  for (const char* os : {"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",   // Windows 10 and 11
                         "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",   // 8.1
                         "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",   // 8
                         "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"})  // 7
    EXPECT_NE(manifest.find(std::string("<supportedOS Id=\"") + os + "\"/>"), std::string::npos) << os;
  // The window does not scale itself: Windows must scale it.
  EXPECT_EQ(manifest.find("dpiAware"), std::string::npos);
  EXPECT_EQ(manifest.find("dpiAwareness"), std::string::npos);
}

TEST(ShippedPrograms, ToolsAreWindowProgramsWithoutTheirOwnElevation) {
  for (const char* tool : {GFXPAK_EXE, FIFAFS_EXE, EA_EXE}) {
    const std::string path = WindowsPath(tool);
    EXPECT_EQ(Subsystem(path), IMAGE_SUBSYSTEM_WINDOWS_GUI) << path;
    // They inherit the rights of the program that starts them.
    EXPECT_EQ(Manifest(path).find("requireAdministrator"), std::string::npos) << path;
  }
}

TEST(ShippedPrograms, ToolsStillReportAndReturnTheirExitCodes) {
  struct Case {
    const char* program;
    const char* arguments;
    DWORD exitCode;
    const char* says;
  } cases[] = {
      {GFXPAK_EXE, "", 2, "usage: gfxpak -r PACKAGE PICTURE TEXTURE"},
      {GFXPAK_EXE, "-r missing.fsh missing.png clet", 1, "gfxpak: "},
      {FIFAFS_EXE, "-x", 2, "usage: fifafs -compress PATTERN"},
      {FIFAFS_EXE, "-compress *.nothing-matches", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.arguments);
    const ToolRun run = RunWithPipe(WindowsPath(c.program), c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
}

}  // namespace
