// The start-up's repair while a family tool of this installation still
// runs: the window says so and Tarvex ends, the record kept for the next
// start.
#include <gtest/gtest.h>

#include "app/testing/main_rig.h"
#include "recovery/import_record.h"

namespace tarvex {
namespace {

TEST(StartUp, AToolOfTheRunThatDidNotFinishStillRunningEndsTarvexWithoutARepair) {
  MainRig rig;
  const GameFiles paths{kRigRoot, kRigTool};
  ASSERT_TRUE(WriteImportRecord(rig.fs, paths, ImportRecord{"import", {}, {"300"}}).ok());
  (void)rig.processes.RunFrom(paths.PackerPath());
  const Bytes index = *rig.fs.Get(paths.IndexPath());

  rig.controller().Load();
  ASSERT_EQ(rig.dialogs.messages.size(), 1u);
  EXPECT_EQ(rig.dialogs.messages[0].icon, MessageIcon::Error);
  const std::string& told = rig.dialogs.messages[0].text;
  EXPECT_EQ(told.rfind("The last import did not finish, and QUOR\\gfxpak.exe still runs after 15 seconds", 0), 0u)
      << told;
  EXPECT_TRUE(rig.controller().ended());
  EXPECT_TRUE(ImportRecordPresent(rig.fs, paths));
  EXPECT_EQ(*rig.fs.Get(paths.IndexPath()), index);
  EXPECT_TRUE(rig.wsView.list.empty()) << "start-up went no further";
}

}  // namespace
}  // namespace tarvex
