// The way in to a game (runs/game_door.h) as every command on a game says
// it: what it did on standard output, why it stopped on standard error.
#pragma once

#include <iostream>
#include <string>

#include "runs/game_door.h"

namespace tarvex {

// True when the command goes on with the game.
inline bool EnterGame(RunDriver& driver, const GameEntry& entry) {
  const OpenedGame opened = OpenGame(driver, entry);
  if (!opened.ready) {
    std::cerr << "tarvex-cli: " << opened.reason << "\n";
    return false;
  }
  for (const std::string& said : opened.said) std::cout << said << "\n";
  return true;
}

}  // namespace tarvex
