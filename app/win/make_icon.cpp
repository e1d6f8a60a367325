// Build step: writes the program icon (32 x 32 and 16 x 16, 32-bit with
// alpha) as an .ico file for the executable's resources, drawn by the same
// code as the window's icon.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/win/artwork.h"

namespace {

void U16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void U32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// One icon image: a BITMAPINFOHEADER of double height, the colour rows
// from the bottom up, then an all-zero AND mask (the alpha does the work).
std::vector<std::uint8_t> Image(int size) {
  const std::vector<std::uint32_t> pixels = tarvex::ProgramIconPixels(size);
  std::vector<std::uint8_t> out;
  U32(out, 40);
  U32(out, static_cast<std::uint32_t>(size));
  U32(out, static_cast<std::uint32_t>(size * 2));
  U16(out, 1);
  U16(out, 32);
  for (int i = 0; i < 6; ++i) U32(out, 0);
  for (int y = size - 1; y >= 0; --y)
    for (int x = 0; x < size; ++x) U32(out, pixels[static_cast<std::size_t>(y * size + x)]);
  const int maskRow = ((size + 31) / 32) * 4;
  out.insert(out.end(), static_cast<std::size_t>(maskRow * size), 0);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tarvex_make_icon OUTPUT.ico\n");
    return 2;
  }
  const int sizes[] = {32, 16};
  std::vector<std::vector<std::uint8_t>> images;
  for (int s : sizes) images.push_back(Image(s));
  std::vector<std::uint8_t> file;
  U16(file, 0);
  U16(file, 1);  // icon
  U16(file, static_cast<unsigned>(images.size()));
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    file.push_back(static_cast<std::uint8_t>(sizes[i]));
    file.push_back(static_cast<std::uint8_t>(sizes[i]));
    file.push_back(0);
    file.push_back(0);
    U16(file, 1);
    U16(file, 32);
    U32(file, static_cast<std::uint32_t>(images[i].size()));
    U32(file, offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const auto& image : images) file.insert(file.end(), image.begin(), image.end());
  FILE* f = std::fopen(argv[1], "wb");
  if (!f) return 1;
  const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  return std::fclose(f) == 0 && ok ? 0 : 1;
}
