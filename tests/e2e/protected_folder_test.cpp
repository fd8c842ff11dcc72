// A game folder that the player may read but not change, as one under
// "Program Files" is to a player without administrator rights: a patch and
// a restore find that out before their first change, say why and what to
// do, and change nothing. Natively the run is told to use the game folder's
// owner; under Wine, which gives every program administrator rights, the
// run says that Windows did not let even an administrator change it (a
// refusal that Wine keeps up however it starts a program).
#include <unistd.h>

#include "e2e_fixture.h"

namespace {

// The ordinary user the patcher runs as when the tests run as root, whom the
// permission bits of the game folder do not stop.
constexpr const char* kOrdinaryUser = "65534";

class ProtectedFolder : public E2E {
 protected:
  static bool asRoot() { return ::geteuid() == 0; }

  // Takes away the patcher's right to change the game folder: as root, the
  // patcher runs as an ordinary user; otherwise every folder of the game
  // loses its write bits.
  void protect() {
    if (asRoot()) return;
    for (const auto& entry : fs::recursive_directory_iterator(game)) {
      if (entry.is_directory())
        fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::remove);
    }
    fs::permissions(game, fs::perms::owner_write, fs::perm_options::remove);
  }

  // A Wine prefix of the ordinary user's own (Wine refuses a prefix that
  // another user owns), beside the Windows build's own prefix.
  static std::string ordinaryUsersWineHome() {
    const fs::path home =
        fs::absolute(env("VH_E2E_WINE_DIR")).parent_path().parent_path().parent_path() /
        "wine-prefix-ordinary-user";
    fs::create_directories(home);
    EXPECT_EQ(::chown(home.c_str(), 65534, 65534), 0);
    return home.string();
  }

  // Runs the sample patcher on the game folder, which it may not change.
  ProcessResult runProtected(const std::string& input) {
    vh::test::ProcessSpec launch = job(patcher("sample"), {"game"}, temp.path());
    if (asRoot()) {
      std::vector<std::string> argv = {"/usr/bin/setpriv", std::string("--reuid=") + kOrdinaryUser,
                                       std::string("--regid=") + kOrdinaryUser, "--clear-groups"};
      if (underWine()) {
        const std::string home = ordinaryUsersWineHome();
        argv.insert(argv.end(),
                    {"/usr/bin/env", "HOME=" + home, kWineRun, "--prefix", home + "/prefix"});
        launch.argv.erase(launch.argv.begin());  // wine-run.sh, given again above
      }
      launch.argv.insert(launch.argv.begin(), argv.begin(), argv.end());
    }
    launch.input = input;
    launch.env["VHPATCH_NOPAUSE"] = "1";
    return vh::test::runProcess(launch);
  }

  static std::string refusal() {
    if (underWine()) {
      return "\nERROR: game is protected.\n"
             "Windows did not let even an administrator change it: copy the game to a folder of "
             "your own and run this program there, or allow this program in your ransomware "
             "protection.\n"
             "Nothing was changed.\n";
    }
    return "\nERROR: this user may not change the files in game.\n"
           "Run this program as the user who owns the game folder.\n"
           "Nothing was changed.\n";
  }
};

TEST_F(ProtectedFolder, PatchRunChangesNothing) {
  layOriginal();
  protect();
  EXPECT_RUN(runProtected(""), header() + kBuilding + refusal(), 1);
  EXPECT_TREE(originalTree());
}

TEST_F(ProtectedFolder, RestoreChangesNothing) {
  layOriginal();
  ASSERT_EQ(patch().status, 0);
  protect();
  EXPECT_RUN(runProtected("R\n"),
             header() + "\nThis game is already patched.\n" + kPrompt +
                 "\nRestoring original files...\n" + refusal(),
             1);
  EXPECT_TREE(patchedTree());
}

}  // namespace
