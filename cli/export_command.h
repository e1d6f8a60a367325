// tarvex-cli export GAME_ROOT FOLDER [--replace] [BOOT...]: the game's boots
// as pictures, the window's "Save all the game's boots to a folder..."
// through the same run (runs/export_run.h).
//
// Every entry t20__B.fsh of zdata_04.big whose texture "clet" reads becomes
// FOLDER\B.png (the folder made when missing), the texture at its full size
// as the game decodes it; with boot numbers, only those boots. A folder of
// such pictures is a boot pack that tarvex-cli import and a drop on the
// window take back. A picture already in FOLDER is kept unless --replace
// is given. Each picture saved is a line "B: B.png"; each boot not
// saved (its entry holds no texture or does not read, it is not in the
// game, its picture was kept) is named with the reason on the error
// output; the outcome is the last line.
//
// Exit status: 0 when every boot was saved; 1 when nothing could begin (the
// archive does not read, the folder cannot be made: the reason on the error
// output); 3 when some boots were not saved; 2 for a wrong command line.
#pragma once

#include <string>
#include <vector>

namespace tarvex {

// What `tarvex-cli export --help` says after the command's line.
inline constexpr char kExportCommandDetails[] =
    "  each boot's texture as FOLDER\\B.png; a picture already there is kept and named\n"
    "    --replace        writes over pictures already in FOLDER\n"
    "  exit status 0 all saved, 1 failed, 3 saved but some boots not\n";

inline constexpr int kExportSomeNotSavedStatus = 3;

// The exit code of the command (2 for a wrong command line), or -1 when
// `args` is no export.
int RunExportCommand(const std::vector<std::string>& args);

}  // namespace tarvex
