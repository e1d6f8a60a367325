// tarvex-cli import GAME_ROOT [--tools FOLDER] [BOOT=PICTURE | PICTURE | FOLDER]...:
// the window's IMPORT without the window, through the same run driver.
//
// The files named go through the window's intake (TakeFiles,
// workspace/intake.h), as a drop of them on the boot list: BOOT=PICTURE
// goes to that boot whatever its name; a PICTURE or package alone and each
// file of a FOLDER take their boot from the file name (BootOfFileName),
// in the order of their names. Each file the window would refuse (no boot
// in its name, a boot given twice, not 256 x 256, no PNG, BMP or FSH
// whatever its name says, damaged, missing, another kind of file) is named
// on the error output with the window's reason, one line each, and the
// others are stored as their boots' textures texture\B.png and imported,
// exactly those boots. Without files it imports every boot whose texture
// waits in texture\ (files named B.png). One line per stage (the status
// texts the window shows), the outcome last.
//
// Exit status: 0 when everything named was imported; 1 when the import
// failed or nothing named could be imported (the reason on the error
// output); 3 when the import succeeded but some files named were refused;
// 2 for a wrong command line.
//
// The tools are the tool folder's and the family's on Windows; elsewhere
// the native builds of gfxpak and fifafs in FOLDER (--tools), by default
// the folder of tarvex-cli itself.
#pragma once

#include <string>
#include <vector>

namespace tarvex {

// What `tarvex-cli import --help` says after the command's line.
inline constexpr char kImportCommandDetails[] =
    "  BOOT=PICTURE goes to that boot; a PICTURE or package alone, and each file of a FOLDER,\n"
    "  take their boot from the file name (Boot_175.png, 175.bmp, t20__175.fsh)\n"
    "    --tools FOLDER   where the native builds of gfxpak and fifafs are (not on Windows)\n"
    "  exit status 0 all imported, 1 failed or nothing to import, 3 imported but some files refused\n";

// The exit status of an import that succeeded without some of the files
// named, which were refused.
inline constexpr int kImportSomeRefusedStatus = 3;

// The exit code of the command (2 for a wrong command line), or -1 when
// `args` is no import.
int RunImportCommand(const std::vector<std::string>& args);

}  // namespace tarvex
