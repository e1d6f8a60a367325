// The family tools' work on an in-memory game, for tests that play the
// tools with FakeProcesses: give `processes.onStart` what the tools of a
// test do.
#pragma once

#include <functional>

#include "base/bytes.h"
#include "base/result.h"
#include "platform/files.h"
#include "platform/processes.h"

namespace tarvex {

// The packer's -r: the package's "clet" pixels change (every byte
// inverted), as a new picture changes them; the package keeps its length.
Status FakePutTexture(FileSystem& fs, const ToolCommand& command);

// The archive tool's -p: the listed packages of the working folder are
// stored in the archive in place (formats/big's update).
Status FakeStorePackages(FileSystem& fs, const ToolCommand& command);

// A 256 x 256 PNG the packer takes, as a picked texture.
Bytes BootPicture();

// An onStart for FakeProcesses whose packers and archive tool do their
// work; the compressor leaves the packages as they are.
std::function<void(const ToolCommand&)> WorkingFamilyTools(FileSystem& fs);

}  // namespace tarvex
