// Lays out a synthetic game for the demo and the end-to-end test:
//   make-demo GAME_ROOT
// writes GAME_ROOT/fifa10.exe and data/cmn/fifa.db (placeholders), four
// archives in slots 1 to 4 of data/fifa.fat with their records, the banner
// pictures of QUOR/_com and QUOR/_adv, and QUOR/BOOT with the package
// template, the player list, the readme, sample textures and the empty
// boots and texture folders. The Windows programs are copied in by the
// demo script.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "formats/fsh/fsh.h"
#include "index/quick_build.h"
#include "formats/refpack/refpack.h"
#include "index/synthetic_game.h"
#include "index/archive_scan.h"
#include "formats/pictures/picture_codec.h"
#include "runs/package_template.h"
#include "layout/game_files.h"
#include "platform/system_files.h"

namespace tarvex {
namespace {

namespace fs = std::filesystem;

// The default boot numbers, as the boot list starts with them.
std::vector<int> DefaultBoots() {
  // 18 + 5 + 31 = 54 numbers, in the order in which their packages go into archive slot 4.
  std::vector<int> boots;
  for (int b = -17; b <= 0; ++b) boots.push_back(b);
  for (int b = 175; b <= 179; ++b) boots.push_back(b);
  for (int b = 187; b <= 217; ++b) boots.push_back(b);
  return boots;
}

// A boot-like texture whose colours follow the number.
RgbaImage BootPicture(int number) {
  // Four bytes per pixel, row by row, so pixel (x, y) starts at 4 * (y * 256 + x).
  RgbaImage img{256, 256, std::vector<std::uint8_t>(256 * 256 * 4)};
  // The remainder keeps the sign of a negative number: -17 gives -399 % 360 = -39 degrees, and 175
  // gives 8625 % 360 = 345. The cosine takes either, so negative boot numbers need no special
  // case.
  const float hue = static_cast<float>((number * 47 + 400) % 360) * 3.14159f / 180;
  // The three channels follow the same cosine, each a third of a turn (2.094 radians) after the
  // one before. Each lies between 28 and 228.
  const float base[3] = {128 + 100 * std::cos(hue), 128 + 100 * std::cos(hue + 2.094f), 128 + 100 * std::cos(hue + 4.189f)};
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      std::uint8_t* p = &img.rgba[4 * (y * 256 + x)];
      const float shade = 0.55f + 0.45f * static_cast<float>(y) / 255;
      // The light band follows a sine curve around row 128 and reaches at most row 188, so it
      // never meets the dark rows below 220.
      const bool swoosh = std::abs(y - 128 - 50 * std::sin(x / 40.0f)) < 10;
      const bool sole = y > 220;
      for (int k = 0; k < 3; ++k)
        p[k] = static_cast<std::uint8_t>(sole ? 30 : swoosh ? 245 : std::clamp(base[k] * shade, 0.0f, 255.0f));
      p[3] = 255;
    }
  return img;
}

// Draws slanted stripes over a horizontal green ramp and returns the JPEG file's bytes. Stripes
// are 12 pixels wide, repeat every 36 and shift two pixels per row. Seeds 0 to 4 keep the colour
// sums within a byte: red reaches 40 + 4 * 50 = 240 and blue falls to 150 - 4 * 30 = 30.
Bytes Jpeg(int w, int h, int seed) {
  std::vector<std::uint8_t> rgb(std::size_t(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &rgb[3 * (std::size_t(y) * w + x)];
      const bool stripe = ((x + y * 2 + seed * 7) / 12) % 3 == 0;
      p[0] = static_cast<std::uint8_t>(stripe ? 255 : 40 + seed * 50);
      p[1] = static_cast<std::uint8_t>(stripe ? 220 : 60 + x * 150 / w);
      p[2] = static_cast<std::uint8_t>(stripe ? 40 : 150 - seed * 30);
    }
  Bytes out;
  // The encoder hands over its output in pieces, so the callback appends to the buffer passed as
  // context instead of assigning to it.
  stbi_write_jpg_to_func(
      [](void* context, void* data, int size) {
        auto* o = static_cast<Bytes*>(context);
        o->insert(o->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
      },
      &out, w, h, 3, rgb.data(), 90);
  return out;
}

// A package from the template: name stamp and texture.
Bytes BootPackage(const Bytes& tmpl, int number) {
  // Works on a copy, because the caller passes the same template for each boot and later stores it
  // unchanged as a file.
  Bytes package = tmpl;
  const std::string name = PackageName(std::to_string(number));
  StampPackage(package, name);
  const auto fsh = ParseFsh(package, name);
  (void)ReplaceFshPixels(package, *fsh->Find(kBootTextureName), BootPicture(number), name);
  return package;
}

// Repeatable bytes that differ by seed, so two runs give the same archives. With seed 1, byte 100
// is 400 ^ 3 = 403, of which the low eight bits, 147, are kept.
Bytes Filler(std::size_t n, int seed) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>((i * (seed + 3)) ^ (i >> 5));
  return b;
}

Bytes Packed(const Bytes& data) { return *RefPackCompress(data); }

// Makes the parent folders first, so callers may name a file in a folder that does not exist yet.
// If that fails, its error is returned and no file is written.
Status Write(const fs::path& path, const Bytes& data) {
  if (Status made = SystemFiles().MakeFolders(path.parent_path().string()); !made) return made;
  return ReplaceFile(SystemFiles(), path.string(), data);
}

// The text goes out byte for byte with no line-end translation, so callers spell out \r\n
// themselves.
Status WriteText(const fs::path& path, const std::string& text) { return Write(path, Bytes(text.begin(), text.end())); }

// A path of the game's layout with this system's separators.
fs::path Native(std::string layoutPath) {
  // On POSIX systems a backslash is an ordinary character in a file name, so without this the
  // whole layout path would count as one name and parent_path would not split it.
  std::replace(layoutPath.begin(), layoutPath.end(), '\\', '/');
  return fs::path(layoutPath);
}

int Run(const fs::path& root) {
  const GameFiles game = GameFiles::OfGameRoot(root.string());
  const fs::path data = Native(game.DataFolder()), boot = Native(game.ToolFolder());
  const fs::path left = Native(game.LeftBannerFolder()), right = Native(game.RightBannerFolder());
  // Clears the folder named on the command line, so it has to stay ahead of the first write.
  DeleteFilesUnder(SystemFiles(), root.string());
  // Write makes the parent folder of each file it stores, but the boots and texture folders get no
  // file in this run, so this loop is what creates them.
  for (const auto& dir : {Native(game.DatabasePath()).parent_path(), left, right, Native(game.BootsFolder()),
                          Native(game.TextureFolder()), boot / "samples"})
    (void)SystemFiles().MakeFolders(dir.string());
  // Failed writes are collected here and looked at only at the end, so the run goes on after one.
  // Failures of the scan and of the record encoding end the run at once.
  std::vector<Status> results;
  results.push_back(WriteText(Native(game.GameProgramPath()), "placeholder for the game's program\r\n"));
  results.push_back(WriteText(Native(game.DatabasePath()), "placeholder for the game's database\r\n"));

  // Archives: entries that the size rules and the fixed hashes apply to,
  // compressed and plain, and the boot packages.
  const std::string cod = "D:/cod/ReleasePC/PS2/pc/obj/compressed/";
  // The position decides the file and the slot: archives[i] becomes zdata_0(i+1).big in slot i +
  // 1, so archives[3], with the boot packages, is zdata_04.big.
  std::vector<std::vector<synth::ArchiveFile>> archives(4);
  // Plain and compressed entries are mixed on purpose, and the last one has no bytes at all, which
  // takes the zero-length case through the scan.
  archives[0] = {{"setplays.big", Packed(Filler(29669, 1))},
                 {"script.bin", Filler(14855, 2)},
                 {"m228__morph_base.o", Filler(4000, 3)},
                 {"m228__morph_target.o", Packed(Filler(9000, 4))},
                 {cod + "bescene.cs", Packed(Filler(3000, 5))},
                 {cod + "fescene.cs", Filler(2000, 6)},
                 {"m43__2_0_1.o", Filler(1200, 7)},
                 {"m43__9_9_9.o", Filler(1100, 8)},
                 {"m723__1_2_0.o", Filler(900, 9)},
                 {"m723__7_7_7.o", Packed(Filler(5000, 10))},
                 {"data/empty.bin", {}}};
  archives[1] = {{"m432__ball.o", Filler(3000, 11)},   {"m495__net.o", Filler(2500, 12)},
                 {"m44__stadium.o", Filler(6000, 13)}, {"m222__crowd.o", Packed(Filler(12000, 14))},
                 {"m316__kit.o", Filler(800, 15)},     {"m726__flag.o", Filler(700, 16)},
                 {"m727__goal.o", Filler(600, 17)},    {"m728__pitch.o", Packed(Filler(20000, 18))}};
  archives[2] = {{"data/audio/crowd_home.bin", Filler(7000, 19)}, {"data/audio/crowd_away.bin", Packed(Filler(7000, 20))}};
  const Bytes tmpl = *BuildPackageTemplate();
  for (int b : DefaultBoots())
    archives[3].push_back({PackageName(std::to_string(b)), Packed(BootPackage(tmpl, b))});
  // A plain entry that is no boot package, after the 54 packages, brings this archive to 55
  // entries.
  archives[3].push_back({"m316__boots.o", Filler(1500, 21)});

  FileSystem& files = SystemFiles();
  std::vector<std::pair<int, std::string>> slots;
  std::vector<FatEntry> records;
  for (int i = 0; i < 4; ++i) {
    const std::string name = "zdata_0" + std::to_string(i + 1) + ".big";
    results.push_back(Write(data / name, synth::MakeArchive(archives[i])));
    slots.emplace_back(i + 1, name);
    // The records as the game's own tools left them: the scan of each
    // archive, which also writes its header companion file.
    ScannedEntries rows;
    // Reads the archive back from disk, so it must come after the Write above.
    auto count = ScanArchiveAndWriteCompanion(files, data.string(), name, rows);
    if (!count) return std::fprintf(stderr, "make-demo: %s\n", count.error().message.c_str()), 1;
    auto group = EncodeGroup(rows, i + 1);
    if (!group) return std::fprintf(stderr, "make-demo: %s\n", group.error().message.c_str()), 1;
    // Cuts the encoded group into 12-byte records: 36 bytes give records at 0, 12 and 24. They are
    // appended in slot order.
    for (std::size_t k = 0; k + 12 <= group->size(); k += 12) {
      FatEntry r{};
      std::copy_n(group->begin() + static_cast<std::ptrdiff_t>(k), 12, r.begin());
      records.push_back(r);
    }
  }
  // The index comes after the loop because it needs the slots and records of all four archives.
  results.push_back(Write(Native(game.IndexPath()), synth::MakeFatIndex(slots, records)));

  // Banners: names carry the strip size and, on the right strip, the link.
  results.push_back(Write(left / "200`20`spring.jpg", Jpeg(200, 20, 0)));
  results.push_back(Write(left / "200`20`autumn.jpg", Jpeg(200, 20, 1)));
  results.push_back(Write(right / "350`20`community`www.example.com!boots$page=1.jpg", Jpeg(350, 20, 2)));
  results.push_back(Write(right / "350`20`viewer`eavw.jpg", Jpeg(350, 20, 3)));
  results.push_back(Write(right / "300`20`plain.jpg", Jpeg(300, 20, 1)));

  // The tool folder.
  results.push_back(Write(Native(game.TemplatePath()), tmpl));
  // Each row holds a name, a boot number and a third number that runs from 100231 to 100250. The
  // boot numbers are all among those of DefaultBoots, so each has a package in slot 4.
  const char* players[][3] = {
      {"Aldo Brenner", "175", "100231"}, {"Bastian Corvo", "176", "100232"}, {"Cesar Dalmau", "177", "100233"},
      {"Dario Esposti", "178", "100234"}, {"Emil Farkas", "179", "100235"}, {"Fabio Gentile", "187", "100236"},
      {"Goran Halvorsen", "188", "100237"}, {"Hugo Iriarte", "189", "100238"}, {"Ivo Jankovic", "190", "100239"},
      {"Jonas Kettering", "-3", "100240"}, {"Kai Lindqvist", "0", "100241"}, {"Luca Moretti", "-17", "100242"},
      {"Marek Novotny", "200", "100243"}, {"Nils Oberg", "201", "100244"}, {"Oscar Pradel", "217", "100245"},
      {"Pavel Quintero", "212", "100246"}, {"Ruben Salgado", "205", "100247"}, {"Stefan Tamm", "199", "100248"},
      {"Timo Ulrich", "-8", "100249"}, {"Victor Wendt", "193", "100250"}};
  std::string ids;
  // Fields are joined by bare commas without quoting, so a name must not contain one.
  for (const auto& p : players) ids += std::string(p[0]) + "," + p[1] + "," + p[2] + "\r\n";
  results.push_back(WriteText(Native(game.PlayerListPath()), ids));
  results.push_back(WriteText(boot / kReadmeName,
                              "Tarvex demo install\r\n\r\n"
                              "This game folder is synthetic: its archives hold generated data.\r\n"
                              "Click a texture slot and pick a 256 x 256 PNG or BMP picture (the samples\r\n"
                              "folder has some), then click IMPORT. Tarvex writes the boot packages,\r\n"
                              "has gfxpak, fifafs and gfxpak store them in data\\zdata_04.big and\r\n"
                              "rebuilds data\\fifa.fat. VIEW lists the archive.\r\n"));
  // The factor and offset give a sample other colours than the packaged boot of its number: for
  // 175 the picture number is 2280, with a hue of 280 degrees instead of 345. 300 and 301 have no
  // package in the archive.
  for (int b : {175, 188, 300, 301}) results.push_back(Write(boot / "samples" / ("boot_" + std::to_string(b) + ".png"), EncodePng(BootPicture(b * 13 + 5))));

  // Reports the first failure in the order of the writes; later ones are not printed.
  for (const auto& s : results)
    if (!s.ok()) return std::fprintf(stderr, "make-demo: %s\n", s.error().message.c_str()), 1;
  return 0;
}

}  // namespace
}  // namespace tarvex

// Exit code 2 means a wrong call, 1 a failure that Run has already printed, and 0 a complete game
// folder.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-demo GAME_ROOT\n");
    return 2;
  }
  return tarvex::Run(argv[1]);
}
