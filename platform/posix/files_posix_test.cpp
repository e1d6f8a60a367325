// The POSIX file port against the real system calls: what kind of error
// each failing operation reports.
#include "platform/posix/files_posix.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>

#include "base/testing/error_of.h"

namespace tarvex {
namespace {

// A fresh folder under the temporary folder, removed with its files at the end.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvex-files-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  bool ok() const { return !path_.empty(); }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Opening for writing fails as a write (even when the message begins
// "cannot open"), reading as a read, and a missing file is NotFound
// whatever the operation. A folder stands for a file nobody may write:
// it refuses writing even to the superuser, who may write read-only files.
TEST(PosixFileSystem, AFailureCarriesTheKindOfItsOperation) {
  TempFolder dir;
  ASSERT_TRUE(dir.ok());
  PosixFileSystem fs;
  const std::string folder = dir / "folder";
  std::filesystem::create_directory(folder);
  const std::string missing = dir / "missing.big";

  struct Case {
    const char* name;
    std::function<Error()> call;
    ErrorKind kind;
  } cases[] = {
      {"writable size of a folder", [&] { return ErrorOf(fs.WritableFileSize(folder)); }, ErrorKind::WriteFailed},
      {"a folder opened for writing", [&] { return ErrorOf(fs.Open(folder, OpenMode::ReadWrite)); },
       ErrorKind::WriteFailed},
      {"writing over a folder", [&] { return ErrorOf(fs.WriteFile(folder, Bytes{1})); }, ErrorKind::WriteFailed},
      {"deleting a folder", [&] { return ErrorOf(fs.DeleteFile(folder)); }, ErrorKind::WriteFailed},
      {"reading a folder",
       [&] {
         auto file = fs.Open(folder, OpenMode::ReadOnly);
         return file ? ErrorOf(ReadUpTo(**file, 0, 4)) : file.error();
       },
       ErrorKind::ReadFailed},
      {"writable size of a missing file", [&] { return ErrorOf(fs.WritableFileSize(missing)); },
       ErrorKind::NotFound},
      {"a missing file opened for writing", [&] { return ErrorOf(fs.Open(missing, OpenMode::ReadWrite)); },
       ErrorKind::NotFound},
      {"reading a missing file", [&] { return ErrorOf(fs.ReadFile(missing)); }, ErrorKind::NotFound},
      {"renaming a missing file", [&] { return ErrorOf(fs.Rename(missing, dir / "other")); }, ErrorKind::NotFound},
      {"flushing a missing folder", [&] { return ErrorOf(fs.FlushFolder(dir / "none")); }, ErrorKind::NotFound},
      {"renaming a missing file durably", [&] { return ErrorOf(RenameDurably(fs, missing, dir / "none/x")); },
       ErrorKind::NotFound},
      {"writing into a missing folder", [&] { return ErrorOf(fs.WriteFile(dir / "none/x.bin", Bytes{1})); },
       ErrorKind::NotFound},
  };
  for (const auto& c : cases) {
    const Error e = c.call();
    EXPECT_EQ(e.kind, c.kind) << c.name << ": " << e.message;
  }
}

}  // namespace
}  // namespace tarvex

namespace tarvex {
namespace {

TEST(PosixFileSystem, FoldersMadeWholeLinesAppendedAndFreeSpace) {
  TempFolder dir;
  ASSERT_TRUE(dir.ok());
  PosixFileSystem fs;
  const std::string folder = dir / "QUOR\\BOOT\\originals\\zdata_04.big";
  ASSERT_TRUE(fs.MakeFolders(folder).ok());
  ASSERT_TRUE(fs.MakeFolders(folder).ok()) << "a folder that is there already";
  ASSERT_TRUE(fs.WriteFile(folder + "\\t20__175.fsh", Bytes{7}).ok());
  ASSERT_TRUE(fs.WriteFile(dir / "file", Bytes{1}).ok());
  EXPECT_FALSE(fs.MakeFolders(dir / "file\\below").ok());

  const std::string log = dir / "tarvex.log";
  ASSERT_TRUE(fs.AppendFile(log, Bytes{'a', '\n'}).ok());
  ASSERT_TRUE(fs.AppendFile(log, Bytes{'b', '\n'}).ok());
  EXPECT_EQ(*fs.ReadFile(log), (Bytes{'a', '\n', 'b', '\n'}));

  EXPECT_TRUE(fs.CheckWriteAlone(log).ok());
  EXPECT_EQ(ErrorOf(fs.CheckWriteAlone(dir / "missing")).kind, ErrorKind::NotFound);
  auto free = fs.FreeSpace(dir / "");
  ASSERT_TRUE(free.ok()) << free.error().message;
  EXPECT_GT(*free, 0u);
}

}  // namespace
}  // namespace tarvex
