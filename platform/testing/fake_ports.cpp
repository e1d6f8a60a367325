#include "platform/testing/fake_ports.h"

#include <algorithm>
#include <cstdio>

namespace tarvex {

void FakeProcesses::Start(const ToolCommand& command) {
  started.push_back(command);
  if (onStart) onStart(command);
}

std::vector<ProcessInfo> FakeProcesses::Snapshot() {
  ++snapshots;
  return running;
}

std::string FakeProcesses::ShortPath(const std::string& path) {
  auto it = shortPaths.find(path);
  if (it != shortPaths.end()) return it->second;
  return shortPathFn ? shortPathFn(path) : path;
}

void FakeProcesses::Run(const std::string& imageName) {
  std::uint32_t id = 100;
  for (const auto& p : running) id = std::max(id, p.id + 1);
  running.push_back({imageName, id});
}

void FakeProcesses::End(const std::string& imageName) {
  std::erase_if(running, [&](const ProcessInfo& p) { return p.imageName == imageName; });
}

Bytes FakePicture(int width, int height, const std::string& tail) {
  std::string text = "PIC " + std::to_string(width) + "x" + std::to_string(height) + "\n" + tail;
  return Bytes(text.begin(), text.end());
}

PictureRef FakePictureDecoder::Decode(const std::string& path) {
  decoded.push_back(path);
  auto bytes = fs_.ReadFile(path);
  if (!bytes) return nullptr;
  std::string head(bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(bytes->size(), 32)));
  int w = 0, h = 0;
  char nl = 0;
  if (std::sscanf(head.c_str(), "PIC %dx%d%c", &w, &h, &nl) != 3 || nl != '\n' || w <= 0 || h <= 0) return nullptr;
  auto picture = std::make_shared<Picture>();
  picture->width = w;
  picture->height = h;
  return picture;
}

}  // namespace tarvex
