// The process port of the machine the program runs on, for the command
// line.
//
// SystemProcesses() is the port that watches the family tools of an
// installation (the repair's wait): the Win32 one on Windows; none
// elsewhere, where the family tools are no processes Tarvex waits for.
//
// MakeSystemProcesses() is the port that starts the tools of an import. On
// Windows the Win32 port, which starts the tool folder's and the family's
// .exe files as the window does. Elsewhere the native builds of the same
// tools, found in `nativeToolFolder` (empty: the folder of the running
// program's own file) under their names less ".exe" (gfxpak, fifafs),
// started in their working folders with their output dropped, as hidden
// Windows tools show nothing; the process list is then the tools this port
// started that still run, named as Windows names them ("gfxpak.exe"), and a
// path has no short form but itself.
#pragma once

#include <memory>
#include <string>

#include "platform/processes.h"

namespace tarvex {

// Never owned by the caller; null where there is no such port.
Processes* SystemProcesses();

std::unique_ptr<Processes> MakeSystemProcesses(const std::string& nativeToolFolder);

// `path` as the tools must be given it, whose working folders are others:
// absolute, a relative path taken from the current folder.
std::string AbsolutePath(const std::string& path);

// Text the command line prints, its paths in the system's own writing:
// elsewhere than on Windows every "\" a "/" (the file port takes both, and
// Tarvex's paths are written with "\"); on Windows as it is, the paths the
// command line takes being made whole by AbsolutePath, which writes "\".
std::string NativePathText(std::string text);

// The file that port starts for a command's `program`: the program itself
// on Windows, its native build elsewhere.
std::string SystemProgramFile(const std::string& program, const std::string& nativeToolFolder);

}  // namespace tarvex
