// The way in to a game, the same for both front doors (the window's start
// and every tarvex-cli command that works on a game), in the order it goes:
//   the installation check   every file of GameFiles::RequiredFiles (the
//                            family tools as the front door starts them)
//                            must be there; the first one missing is said
//                            as "Missing <path>" and "Missing files !
//                            Please re-install !" (on the window in two
//                            message boxes, in the log as the lines
//                            "shown: ..." and "Tarvex ends");
//   a missing fifa.fat       put back from originals\ (PutBackMissingIndex)
//                            where a front door asks for it, then brought
//                            up to date with zdata_04.big;
//   the repair               of a run left behind (repair_run.h).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runs/run_driver.h"

namespace tarvex {

// What a front door wants of the way in.
struct GameEntry {
  bool checkInstallation = true;
  // The file that the front door's process port starts for a family tool's
  // program (the command line's native builds of --tools); empty: the
  // program itself.
  std::function<std::string(const std::string& program)> programFile;
  // The tool folder's own packer is checked too (the command line's
  // import, which starts it as programFile gives it).
  bool checkTexturePacker = false;
  // A missing fifa.fat is put back from the copy kept before the first
  // import (the command line's restore); elsewhere it is a missing file.
  bool putBackMissingIndex = false;
  // A run left behind is repaired; not for the command line's keep, a step
  // of an import made by hand with the tools, whose record may already say
  // that import is under way.
  bool repairLeftBehind = true;
  // The game's own files must be there (its program, its database, the
  // archive, and fifa.fat once a missing one is put back): for the command
  // line's doors that skip the installation check, so that a folder that
  // holds no game is said to hold none.
  bool checkGameFiles = false;
};

// The installation check alone, each time a front door needs the game:
// true when every file is there; otherwise the first missing one is said
// and logged, and the front door ends (`reason`: as the command line
// prints it).
bool CheckInstallation(RunDriver& driver, const GameEntry& entry, std::string* reason = nullptr);

// What the way in found.
struct OpenedGame {
  // The front door goes on with the game: every file is there and no tool
  // of a run left behind still runs. On the command line also: the repair
  // and the put back fifa.fat succeeded (the window goes on after saying
  // they failed).
  bool ready = false;
  std::string reason;              // why not, as the command line prints it
  std::vector<std::string> said;   // what was done, as the command line prints it
};

OpenedGame OpenGame(RunDriver& driver, const GameEntry& entry);

}  // namespace tarvex
