// What the POSIX back-end tells a run about the changes it will make: which
// errors are refusals, that the probe leaves nothing behind, and (where the
// tests do not run as root, whom permission bits do not stop) a folder
// without write permission refused.
#include "platform/posix/may_change.h"

#include <unistd.h>

#include <cerrno>

#include "temp_dir.h"

namespace vh::platform {
namespace {

TEST(MayChangeDecision, OnlyALackOfRightsOrAReadOnlyFileSystemIsARefusal) {
  struct Case {
    int err;
    Refusal refusal;
  };
  const Case cases[] = {
      {EACCES, Refusal::Rights}, {EPERM, Refusal::Rights}, {EROFS, Refusal::ReadOnly},
      {ENOENT, Refusal::None},   {ENOSPC, Refusal::None},  {EEXIST, Refusal::None},
  };
  for (const Case& c : cases) EXPECT_EQ(posix::refusalOf(c.err), c.refusal) << c.err;
}

class MayChangeTest : public TempDirTest {};

TEST_F(MayChangeTest, ProbeLeavesNothingBehind) {
  put("VH.EXE", "game");
  EXPECT_EQ(realFileSystem().mayWriteIn(dir_), Refusal::None);
  EXPECT_EQ(realFileSystem().mayRemove(path("VH.EXE")), Refusal::None);
  auto names = realFileSystem().listDir(dir_);
  ASSERT_TRUE(names.ok()) << names.text();
  EXPECT_EQ(*names, std::vector<std::string>{"VH.EXE"});
  // What is not there refuses nothing: the run meets it as it goes.
  EXPECT_EQ(realFileSystem().mayWriteIn(path("missing")), Refusal::None);
  EXPECT_EQ(realFileSystem().mayRemove(path("missing")), Refusal::None);
}

TEST_F(MayChangeTest, FolderWithoutWritePermissionIsRefused) {
  if (::geteuid() == 0) GTEST_SKIP() << "root is not stopped by permission bits";
  ASSERT_TRUE(std::filesystem::create_directory(path("game")));
  put("game/VH.EXE", "game");
  ASSERT_EQ(::chmod(path("game").c_str(), 0555), 0);
  EXPECT_EQ(realFileSystem().mayWriteIn(path("game")), Refusal::Rights);
  EXPECT_EQ(realFileSystem().mayRemove(path("game/VH.EXE")), Refusal::Rights);
  ASSERT_EQ(::chmod(path("game").c_str(), 0755), 0);
}

}  // namespace
}  // namespace vh::platform
