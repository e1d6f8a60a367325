// The tools gfxpak and fifafs are window programs on Windows, so that the
// import can start one per boot without a console window showing up. Run
// from a command prompt they still write their messages there.
#pragma once

namespace tarvex {

// Windows: when standard output or standard error leads nowhere (a window
// program started from a console), attaches to the parent's console, if it
// has one, and writes those streams there; streams already redirected to a
// file or a pipe stay as they are. Elsewhere: nothing.
void UseParentConsole();

}  // namespace tarvex
