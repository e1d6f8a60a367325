/*
 * Checks banner file names in both directions: a name is parsed into a size and a link, and a
 * size, text and web address are built back into a name. The link then takes two steps, first a
 * kind judged by its length, then the program or page to launch with its working folder. Most
 * tests are tables of cases whose failure message carries the input, so a broken row can be told
 * from its neighbours. The last test joins the steps by parsing what it has just built and
 * resolving the link it finds.
 */
#include "banners/banner_name.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

TEST(BannerName, SizeFromTheFirstTwoFieldsAndLinkFromTheFourth) {
  struct Case {
    const char* name;
    // An empty optional means the field gave no usable number, which differs from zero: "0350`0`x"
    // yields 350 and 0, while "-5" yields nothing.
    std::optional<int> width, height;
    const char* link;
  };
  // Backticks separate the fields. In the first row the fourth field "a!b$c=1@d=2.jpg" has "!",
  // "$" and "@" turned into "/", "?" and "&", and the extension stays part of the link.
  const Case cases[] = {
      {"350`20`spring`a!b$c=1@d=2.jpg", 350, 20, "a/b?c=1&d=2.jpg"},
      {"350`20`tool`abcd.jpg", 350, 20, "abcd.jpg"},
      {"200`20`plain.jpg", 200, 20, ""},          // no fourth field
      {"200`20`x`.jpg", 200, 20, ".jpg"},
      {"200`20`x`", 200, 20, ""},                  // empty fourth field
      {"a!!b!!c`x`y`p!q!r.jpg", std::nullopt, std::nullopt, "p/q/r.jpg"},  // every "!"
      {"350`20`x`$$@@.jpg`more.jpg", 350, 20, "??&&.jpg"},  // a fifth field is ignored
      {"350`20.jpg", 350, std::nullopt, ""},       // the extension sticks to field 2
      {"banner.jpg", std::nullopt, std::nullopt, ""},
      {"-5`+7` 9`", std::nullopt, std::nullopt, ""},  // only plain digits are numbers
      {"0350`0`x", 350, 0, ""},
      {"32767`32768`x", 32767, std::nullopt, ""},  // beyond any window size
      {"99999999999999999999`1`x", std::nullopt, 1, ""},
  };
  for (const auto& c : cases) {
    BannerName b = ParseBannerName(c.name);
    EXPECT_EQ(b.width, c.width) << c.name;
    EXPECT_EQ(b.height, c.height) << c.name;
    EXPECT_EQ(b.link, c.link) << c.name;
  }
}

// The length counted includes ".jpg": "abc.jpg" with 7 characters is inert, "abcd.jpg" with
// exactly 8 is a family tool, and "abcde.jpg" with 9 is a web page.
TEST(BannerLink, KindAndTargetFollowTheLinkLength) {
  const std::string root = "C:\\Games\\FIFA 10\\";
  const std::string tool = "C:\\Games\\FIFA 10\\QUOR\\BOOT";
  struct Case {
    const char* link;
    BannerLinkKind kind;
    std::optional<BannerLaunch> launch;
  };
  const Case cases[] = {
      {"", BannerLinkKind::None, std::nullopt},
      {"x", BannerLinkKind::Inert, std::nullopt},
      {".jpg", BannerLinkKind::Inert, std::nullopt},
      {"abc.jpg", BannerLinkKind::Inert, std::nullopt},
      {"abcd.jpg", BannerLinkKind::FamilyTool,
       BannerLaunch{root + "QUOR\\abcd\\abcd.exe", root + "QUOR\\abcd"}},
      {"abcde.jpg", BannerLinkKind::WebPage, BannerLaunch{"http://abcde", tool}},
      {"a/b?c=1&d=2.jpg", BannerLinkKind::WebPage, BannerLaunch{"http://a/b?c=1&d=2", tool}},
      {"a.org:8080/x.jpg", BannerLinkKind::WebPage, BannerLaunch{"http://a.org:8080/x", tool}},
      // No host: the shell would read "http:////host/share/a.exe" as a
      // file share; nor one of characters no host holds.
      {"//host/share/a.exe.jpg", BannerLinkKind::WebPage, std::nullopt},
      {"//x/y.jpg", BannerLinkKind::WebPage, std::nullopt},
      {"?q=1&r=2.jpg", BannerLinkKind::WebPage, std::nullopt},
      {"a\\b.org/x.jpg", BannerLinkKind::WebPage, std::nullopt},
      {"a.org:/x.jpg", BannerLinkKind::WebPage, std::nullopt},
      {".a.org/x.jpg", BannerLinkKind::WebPage, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClassifyBannerLink(c.link), c.kind) << c.link;
    // The kind alone does not promise a launch: the last rows are web pages by length, yet resolve
    // to nothing.
    EXPECT_EQ(BannerLinkTarget(c.link, root, tool), c.launch) << c.link;
  }
}

TEST(BannerLink, FamilyToolNameCannotLeaveItsFolder) {
  const std::string root = "C:\\Games\\FIFA 10\\";
  // "!" decodes to "/", so a name could climb out of QUOR\ or name a
  // program elsewhere; names Windows would shorten are refused too.
  for (const char* field : {"..!a.jpg", "a!...jpg", "!abc.jpg", "ab!c.jpg", "abc..jpg", "abc .jpg", "a$bc.jpg",
                            "a\\bc.jpg", "c:ab.jpg", "a\"bc.jpg", "a\tbc.jpg"}) {
    std::string link = DecodeBannerLink(field);
    // Every field here has 8 characters and decoding swaps one character for one, so all count as
    // family tools. Asserting this first shows that the refusal comes from the name check and not
    // from the length.
    ASSERT_EQ(ClassifyBannerLink(link), BannerLinkKind::FamilyTool) << field;
    EXPECT_EQ(BannerLinkTarget(link, root, "T"), std::nullopt) << field;
  }
  EXPECT_NE(BannerLinkTarget(DecodeBannerLink("a.@b.jpg"), root, "T"), std::nullopt);  // dots inside are fine
}

TEST(BannerFileName, CarriesSizeAndAWebLinkThatReadsBack) {
  const std::string root = "C:\\Games\\FIFA 10\\", tool = root + "QUOR\\BOOT";
  struct Case {
    const char* address;
    const char* name;
    const char* opens;
  } cases[] = {
      {"https://example.org/tarvex/", "350`20`home`example.org!tarvex!.jpg", "http://example.org/tarvex/"},
      {"http://a.example/b?c=1&d=2", "350`20`home`a.example!b$c=1@d=2.jpg", "http://a.example/b?c=1&d=2"},
  };
  for (const auto& c : cases) {
    auto name = BannerFileName(350, 20, "home", c.address);
    // Stops the test on a missing name too, so the dereference below is reached only with a value.
    // The scheme is not stored in the name, which is why the https address comes back as http.
    ASSERT_EQ(name, c.name) << c.address;
    const BannerName parsed = ParseBannerName(*name);
    EXPECT_EQ(parsed.width, 350);
    EXPECT_EQ(parsed.height, 20);
    EXPECT_EQ(BannerLinkTarget(parsed.link, root, tool), (BannerLaunch{c.opens, tool})) << c.address;
  }
  // Without an address the name has just three fields, so the extension ends the third one and no
  // link is read back.
  EXPECT_EQ(BannerFileName(200, 20, "boots", ""), "200`20`boots.jpg");
  EXPECT_EQ(ParseBannerName(*BannerFileName(200, 20, "boots", "")).link, "");
  // What the name cannot carry, and a link short enough to pass for a
  // family tool.
  for (auto [text, address] : {std::pair{"a`b", ""}, {"a/b", ""}, {"x", "example.org:8080/"}, {"x", "a.org/!"},
                               {"x", "a.org/$"}, {"x", "a.org/@"}, {"x", "a.org/`"}, {"x", "https://ab"},
                               {"x", "http://a\\b.org"}})
    EXPECT_EQ(BannerFileName(350, 20, text, address), std::nullopt) << text << " " << address;
}

}  // namespace
}  // namespace tarvex
