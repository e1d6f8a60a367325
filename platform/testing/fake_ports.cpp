/*
 * Scripted process and picture ports: a test fills the public lists, maps and callbacks, and the
 * methods answer from them and record what was asked. Start only records, so a tool shows up in
 * the snapshot only when the test or its callback adds it to the running list. RunFrom also stores
 * the program path that RunsProgram later compares. FakePicture writes the header that the decoder
 * reads back.
 */
#include "platform/testing/fake_ports.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/text_match.h"

namespace tarvex {

void FakeProcesses::Start(const ToolCommand& command) {
  started.push_back(command);
  if (onStart) onStart(command);
}

std::vector<ProcessInfo> FakeProcesses::Snapshot() {
  // Counted before the callback, which therefore sees 1 during the first snapshot.
  ++snapshots;
  if (onSnapshot) onSnapshot();
  return running;
}

std::string FakeProcesses::ShortPath(const std::string& path) {
  auto it = shortPaths.find(path);
  if (it != shortPaths.end()) return it->second;
  return shortPathFn ? shortPathFn(path) : path;
}

std::string FakeProcesses::TakeStartRefusal(const std::string& program) {
  const auto it = refusals.find(program);
  if (it == refusals.end()) return {};
  // Taken out before the erase destroys the entry; a second ask finds nothing.
  std::string reason = std::move(it->second);
  refusals.erase(it);
  return reason;
}

std::string FakeProcesses::TooLongToStart(const ToolCommand& command) {
  return tooLongToStart ? tooLongToStart(command) : std::string();
}

ImageMatch FakeProcesses::RunsProgram(std::uint32_t id, const std::string& programPath) {
  auto it = imagePaths.find(id);
  if (it == imagePaths.end()) return ImageMatch::Unknown;
  return AnsiEqualNoCase(it->second, programPath) ? ImageMatch::Same : ImageMatch::Other;
}

void FakeProcesses::Run(const std::string& imageName) {
  std::uint32_t id = 100;
  // One above the highest id in the list, so no two entries share one: beside 100 and 103 the next
  // is 104.
  for (const auto& p : running) id = std::max(id, p.id + 1);
  running.push_back({imageName, id});
}

std::uint32_t FakeProcesses::RunFrom(const std::string& programPath) {
  const auto slash = programPath.find_last_of("\\/");
  Run(slash == std::string::npos ? programPath : programPath.substr(slash + 1));
  // Run appends, so the last entry is the new process.
  imagePaths[running.back().id] = programPath;
  return running.back().id;
}

void FakeProcesses::End(const std::string& imageName) {
  // Matches the name exactly, letter case included, unlike RunsProgram.
  std::erase_if(running, [&](const ProcessInfo& p) { return p.imageName == imageName; });
}

namespace {
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
}

Bytes FakePicture(int width, int height, const std::string& tail) {
  // 33 is the signature (8), chunk length (4), type (4), header data (13) and checksum (4). Decode
  // reads only the first 24 bytes, so the checksum is not filled in.
  Bytes b(33 + tail.size());
  std::memcpy(b.data(), kPngSignature, 8);
  StoreU32BE(&b[8], 13);
  std::memcpy(&b[12], "IHDR", 4);
  StoreU32BE(&b[16], static_cast<std::uint32_t>(width));
  StoreU32BE(&b[20], static_cast<std::uint32_t>(height));
  b[24] = 8;  // bit depth
  b[25] = 6;  // RGBA
  std::copy(tail.begin(), tail.end(), b.begin() + 33);
  return b;
}

Result<PictureRef> FakePictureDecoder::Decode(const std::string& path) {
  // Recorded before the read, so paths that fail are listed too.
  decoded.push_back(path);
  auto bytes = fs_.ReadFile(path);
  if (!bytes) return bytes.error();
  ByteReader r(*bytes);
  ByteSpan signature = r.Take(8);
  r.Skip(8);  // length and type
  const std::uint32_t w = r.U32BE(), h = r.U32BE();
  // The reader is checked first, so the signature is compared only once the reads have succeeded.
  // A side of 32767 passes, 32768 does not.
  if (!r.ok() || std::memcmp(signature.data(), kPngSignature, 8) != 0 || w == 0 || h == 0 || w > 0x7FFF || h > 0x7FFF)
    return MakeError(ErrorKind::NotAPicture, path + ": not a picture");
  auto picture = std::make_shared<Picture>();
  picture->width = static_cast<int>(w);
  picture->height = static_cast<int>(h);
  return PictureRef(std::move(picture));
}

}  // namespace tarvex
