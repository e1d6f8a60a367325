// The rule from a file's name to its boot, as any file picked or dropped may
// be named: the one parser of numbers and boot numbers beneath it.
#include "fuzz/fuzz_support.h"
#include "layout/game_files.h"
#include "workspace/intake.h"

using namespace tarvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);

  // A number's writing, its value and a boot number build on each other.
  const bool whole = IsWholeNumberText(name);
  const auto value = WholeNumberOf(name);
  if (value) FUZZ_CHECK(whole);
  if (IsBootNumber(name)) {
    FUZZ_CHECK(value && std::to_string(*value) == name);
  } else if (value) {
    FUZZ_CHECK(std::to_string(*value) != name);
  }

  // The boot a file's name gives is a boot number, and it ends the name
  // less its extension, alone or after a blank or an underscore.
  if (auto boot = BootOfFileName(name)) {
    FUZZ_CHECK(IsBootNumber(*boot));
    const std::size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    FUZZ_CHECK(stem.ends_with(*boot));
    const std::size_t before = stem.size() - boot->size();
    FUZZ_CHECK(before == 0 || stem[before - 1] == ' ' || stem[before - 1] == '_');
    // The package of that boot gives it back.
    FUZZ_CHECK(BootOfFileName(PackageName(*boot)) == *boot);
  }
  // A picked texture's name is "B.png" exactly.
  if (auto boot = BootOfTextureName(name)) {
    FUZZ_CHECK(IsBootNumber(*boot) && name == *boot + ".png");
    FUZZ_CHECK(KindOfFileName(name) == TextureFileKind::Picture);
  }
  // The kind follows the extension alone.
  const TextureFileKind kind = KindOfFileName(name);
  FUZZ_CHECK(KindOfFileName("x" + name) == kind || name.find('.') == std::string::npos);
  return 0;
}
