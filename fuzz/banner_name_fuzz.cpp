// Banner file names as anyone may have named them: the strip size, the
// link and what a click would open. A family tool's link must never lead
// out of its folder below QUOR. The same bytes as a web address: a name
// made for it reads back as a banner that opens that address, or, made for
// no address at all, as a banner without a link.
#include "banners/banner_name.h"
#include "fuzz/fuzz_support.h"

using namespace tarvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);
  const BannerName b = ParseBannerName(name);
  for (const auto& side : {b.width, b.height})
    if (side) FUZZ_CHECK(*side >= 0 && *side <= 32767);
  FUZZ_CHECK(b.link.size() <= name.size());
  FUZZ_CHECK(b.link.find_first_of("!$@") == std::string::npos);
  FUZZ_CHECK(DecodeBannerLink(name).size() == name.size());

  const std::string root = "C:\\Games\\FIFA 10\\";
  const std::string tool = root + "QUOR\\BOOT";
  for (const std::string& link : {b.link, name}) {
    auto target = BannerLinkTarget(link, root, tool);
    switch (ClassifyBannerLink(link)) {
      case BannerLinkKind::None:
      case BannerLinkKind::Inert:
        FUZZ_CHECK(!target);
        break;
      case BannerLinkKind::FamilyTool:
        if (target) {
          const std::string tool4 = link.substr(0, 4);
          FUZZ_CHECK(tool4.find_first_of("\\/:*?\"<>|") == std::string::npos);
          FUZZ_CHECK(tool4 != "." && tool4 != ".." && tool4.back() != '.' && tool4.back() != ' ');
          FUZZ_CHECK(target->folder == root + "QUOR\\" + tool4);
          FUZZ_CHECK(target->target == target->folder + "\\" + tool4 + ".exe");
        }
        break;
      case BannerLinkKind::WebPage:
        // A web page opens only with a host after "http://".
        FUZZ_CHECK(!target == !IsWebAddressWithHost(link.substr(0, link.size() - 4)));
        if (target) {
          FUZZ_CHECK(target->target == "http://" + link.substr(0, link.size() - 4));
          FUZZ_CHECK(target->target.size() > 7 && target->target[7] != '/' && target->target[7] != '\\');
        }
        break;
    }
  }

  if (auto made = BannerFileName(350, 20, "x", name)) {
    const BannerName back = ParseBannerName(*made);
    FUZZ_CHECK(back.width == 350 && back.height == 20);
    if (name.empty()) {
      FUZZ_CHECK(ClassifyBannerLink(back.link) == BannerLinkKind::None);
      return 0;
    }
    std::string address = name;
    for (const char* scheme : {"http://", "https://"})
      if (address.rfind(scheme, 0) == 0) address.erase(0, std::string(scheme).size());
    auto target = BannerLinkTarget(back.link, root, tool);
    FUZZ_CHECK(target && target->target == "http://" + address);
  }
  return 0;
}
