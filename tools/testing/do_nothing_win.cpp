// A family tool that does nothing, for the end-to-end runs with a packer or
// an archive tool that fails silently (a missing runtime, access denied, an
// antivirus block): copied in place of gfxpak.exe, it starts, shows in the
// process list under that name, and ends with success, having done nothing.
#include "platform/win/windows_lean.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return 0; }
