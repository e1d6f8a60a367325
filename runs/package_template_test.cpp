/*
 * Builds the package template and parses it back with ParseFsh, checking that it holds one DXT1
 * texture without mipmaps and one text attachment whose text has room for the whole name stamp.
 */
#include "runs/package_template.h"

#include <gtest/gtest.h>

#include "formats/fsh/fsh.h"

namespace tarvex {
namespace {

TEST(PackageTemplate, HoldsTheStampInsideItsTextAttachment) {
  auto tmpl = BuildPackageTemplate();
  ASSERT_TRUE(tmpl.ok());
  // Must hold before the stamp bytes are compared through iterators below, which would otherwise
  // run past the end of the data.
  ASSERT_GE(tmpl->size(), kStampOffset + kStampLength);
  auto fsh = ParseFsh(*tmpl, "temp.btm");
  ASSERT_TRUE(fsh.ok());
  ASSERT_EQ(fsh->entries.size(), 1u);
  const FshEntry& clet = fsh->entries[0];
  EXPECT_EQ(clet.name, "clet");
  EXPECT_EQ(clet.format, kFshDxt1);
  EXPECT_EQ(clet.width, 256);
  EXPECT_EQ(clet.height, 256);
  EXPECT_EQ(clet.mipmaps, 0);
  ASSERT_EQ(clet.attachments.size(), 1u);
  EXPECT_EQ(clet.attachments[0].code, kFshTextAttachment);
  // The stamp lies in the attachment's text, after its 8-byte header.
  EXPECT_GE(kStampOffset, clet.attachments[0].offset + 8);
  EXPECT_LE(kStampOffset + kStampLength, clet.attachments[0].end);
  EXPECT_EQ(std::string(tmpl->begin() + kStampOffset, tmpl->begin() + kStampOffset + 8), "00000000");
  EXPECT_EQ(*BuildPackageTemplate(), *tmpl);  // the build step is reproducible
}

}  // namespace
}  // namespace tarvex
