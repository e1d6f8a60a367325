// tarvex-cli import GAME_ROOT [--tools FOLDER] [BOOT=PICTURE | PICTURE | FOLDER]...:
// the window's IMPORT without the window, through the same run driver.
//
// Each picture becomes its boot's texture texture\B.png as a pick in the
// slot makes it (256 x 256, read by the packer's decoder); PICTURE alone
// and every PNG or BMP file of a FOLDER take their boot from the file name
// (BootOfFileName). Every picture is checked before any is stored, then
// exactly those boots are imported. Without pictures it imports every boot
// whose texture waits in texture\ (files named B.png). One line per stage
// (the status texts the window shows), the outcome last; on failure the
// reason, and exit status 1.
//
// The tools are the tool folder's and the family's on Windows; elsewhere
// the native builds of gfxpak and fifafs in FOLDER (--tools), by default
// the folder of tarvex-cli itself.
#pragma once

#include <string>
#include <vector>

namespace tarvex {

inline constexpr char kImportCommandUsage[] =
    "       tarvex-cli import GAME_ROOT [--tools FOLDER] [BOOT=PICTURE | PICTURE | FOLDER]...\n";

// The exit code of the command (2 for a wrong command line), or -1 when
// `args` is no import.
int RunImportCommand(const std::vector<std::string>& args);

}  // namespace tarvex
