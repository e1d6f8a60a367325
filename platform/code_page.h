// The system's ANSI code page: the one in which Windows programs read and
// write 8-bit text (the player list among them).
#pragma once

namespace tarvex {

// GetACP() on Windows (1250 on a Polish or Czech system, 1251 on a Russian
// one, 65001 where the system is set to UTF-8); elsewhere, where no such
// setting exists, 1252, the Western European one.
unsigned SystemAnsiCodePage();

}  // namespace tarvex
