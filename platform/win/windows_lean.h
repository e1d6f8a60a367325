// <windows.h> for the Win32 layer, without the A/W macros whose names clash
// with method names of the ports (FileSystem::CopyFile and DeleteFile).
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#undef CopyFile
#undef DeleteFile
