// The payload as it travels in a finished patcher: a blank patcher carries
// none, a damaged or cut-short executable changes nothing, vh-lay (the
// build's) and `vh-release lay` give the same bytes every time, the laying
// keeps the executable's shape, and a signed Windows patcher still reads its
// payload.
#include <fstream>

#include "e2e_fixture.h"

namespace {

const std::string kManifestDamaged = "\nERROR: internal manifest damaged\n";

// The damage test searches a finished patcher for these exact bytes, which works because payload
// files are laid in unchanged.
std::string payloadFile(const std::string& name) {
  return vh::test::readFileText(vh::test::sampleDir() / "payload" / name);
}

// Runs a tool of the build machine and gives its output.
ProcessResult tool(std::vector<std::string> argv) {
  vh::test::ProcessSpec job;
  // The command is started exactly as given: under Wine, no launcher is put before it as for a
  // patcher.
  job.argv = std::move(argv);
  return vh::test::runProcess(job);
}

class LaidPatcher : public E2E {
 protected:
  fs::path copyOf(const std::string& text, const std::string& name) {
    const fs::path exe = temp.path() / (name + exeSuffix());
    vh::test::writeFileText(exe, text);
    // A newly written file has no execute permission on a POSIX system and could not be started
    // without this.
    fs::permissions(exe, fs::perms(0755));
    return exe;
  }
};

TEST_F(LaidPatcher, BlankPatcherCarriesNoPayload) {
  layOriginal();
  EXPECT_RUN(run("blank", {"game"}), header() + kManifestDamaged, 1);
  EXPECT_TREE(originalTree());
}

TEST_F(LaidPatcher, DamagedExecutableChangesNothing) {
  layOriginal();
  const std::string exe = vh::test::readFileText(patcher("sample"));
  const std::size_t manifest = exe.find(payloadFile("manifest.json"));
  const std::size_t vhPatch = exe.find(payloadFile("VH.EXE.bsdiff"));
  const std::size_t index = exe.find("data/VH.EXE.bsdiff");
  // A failed search must stop the test here: npos + 100 wraps round to 99, and the cases below
  // would damage some other place unnoticed.
  ASSERT_NE(manifest, std::string::npos);
  ASSERT_NE(vhPatch, std::string::npos);
  ASSERT_NE(index, std::string::npos);
  // The index and the manifest are intact in this case, so the run gets as far as building and
  // reports the bad patch only there.
  const std::string patchMissing =
      "\nBuilding patched files (your game is not changed yet)...\n"
      "\nERROR: internal patch data missing for VH.EXE\n";
  // XOR with 0x10 flips one bit, so the byte is sure to change and the size stays. At index + 5 it
  // turns the V of data/VH.EXE.bsdiff (0x56) into F (0x46).
  auto flipped = [&](std::size_t at) {
    std::string damaged = exe;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
    return damaged;
  };
  struct Case {
    const char* what;
    std::string exe;
    std::string output;
  };
  // Losing only the last byte must already give the manifest error, which holds as long as
  // manifest.json is the last file laid in.
  const Case cases[] = {
      {"cut by one byte", exe.substr(0, exe.size() - 1), kManifestDamaged},
      {"cut inside a patch", exe.substr(0, vhPatch + 100), kManifestDamaged},
      {"flipped byte in the index", flipped(index + 5), kManifestDamaged},
      {"flipped byte in the manifest", flipped(manifest + 10), kManifestDamaged},
      {"flipped byte in a patch", flipped(vhPatch + 100), patchMissing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The last argument is the executable to run in place of a built patcher. The game is laid
    // only once, because each case must leave it as it was.
    EXPECT_RUN(run("", {"game"}, "", "1", copyOf(c.exe, "damaged")), header() + c.output, 1);
    EXPECT_TREE(originalTree());
  }
}

TEST_F(LaidPatcher, LayingGivesTheSameBytesAsTheBuild) {
  // The build lays its patchers with vh-lay, release makers with
  // `vh-release lay`: each gives the build's bytes, every time, and each
  // refuses a finished patcher alike.
  const fs::path payload = vh::test::sampleDir() / "payload";
  const std::string built = vh::test::readFileText(patcher("sample"));
  for (const char* program : {VH_E2E_RELEASE, VH_E2E_LAY}) {
    SCOPED_TRACE(program);
    const fs::path first = temp.path() / ("first" + exeSuffix());
    const fs::path second = temp.path() / ("second" + exeSuffix());
    for (const fs::path& out : {first, second}) {
      EXPECT_RUN(tool({program, "lay", patcher("blank").string(), payload.string(), out.string()}),
                 "", 0);
    }
    EXPECT_TRUE(vh::test::readFileText(first) == built);
    EXPECT_TRUE(vh::test::readFileText(second) == built);

    // A finished patcher is no blank: nothing is written.
    const fs::path third = temp.path() / "third";
    const ProcessResult refused =
        tool({program, "lay", first.string(), payload.string(), third.string()});
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "vh-release: " + first.string() +
                               ": not a blank patcher: it already carries a payload\n");
    EXPECT_EQ(refused.status, 1);
    EXPECT_FALSE(fs::exists(third));
    fs::remove(first);
    fs::remove(second);
  }
}

TEST_F(LaidPatcher, LayingKeepsTheExecutablesShape) {
  const std::string objdump =
      underWine() ? "/usr/bin/x86_64-w64-mingw32-objdump" : "/usr/bin/objdump";
  auto headers = [&](const std::string& name) {
    ProcessResult shown = tool({objdump, "-p", "-h", patcher(name).string()});
    EXPECT_EQ(shown.status, 0);
    // objdump prints the file's path first, and that differs between the two patchers. Cutting at
    // the end of the line that holds the name leaves only what must be equal.
    return shown.out.substr(shown.out.find('\n', shown.out.find(name)));
  };
  const std::string blank = headers("blank");
  EXPECT_EQ(headers("sample"), blank);
  if (underWine()) {
    EXPECT_NE(blank.find("(Windows CUI)"), std::string::npos);
    // One resource section, the embedded application manifest
    // (import_table_test.cpp reads it), which the laying leaves as it is.
    EXPECT_EQ(blank.find("Entry 2 0000000000000000 00000000 Resource Directory"),
              std::string::npos);
    EXPECT_NE(blank.find(" .rsrc "), std::string::npos);
  } else if (VH_E2E_STATIC) {
    // No program interpreter and no dynamic section: the kernel starts the
    // patcher alone and no library of the system is loaded.
    EXPECT_NE(blank.find("LOAD off"), std::string::npos);
    // The LOAD entry found above shows that objdump listed the segments in this form; without that
    // check, these three absences would hold for empty output too.
    EXPECT_EQ(blank.find("INTERP off"), std::string::npos);
    EXPECT_EQ(blank.find("Dynamic Section"), std::string::npos);
    EXPECT_EQ(blank.find("NEEDED"), std::string::npos);
  }
}

TEST_F(LaidPatcher, SignedWindowsPatcherVerifiesAndPatches) {
  if (!underWine()) GTEST_SKIP() << "Authenticode signs Windows executables only";
  const std::string key = (temp.path() / "key.pem").string();
  const std::string cert = (temp.path() / "cert.pem").string();
  const std::string signedExe = (temp.path() / "signed.exe").string();
  ASSERT_EQ(tool({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                  key, "-out", cert, "-days", "2", "-subj", "/CN=Throw-away test signer"})
                .status,
            0);
  ProcessResult signing =
      tool({"/usr/bin/osslsigncode", "sign", "-certs", cert, "-key", key, "-n", "Test patcher",
            "-in", patcher("sample").string(), "-out", signedExe});
  ASSERT_EQ(signing.status, 0) << signing.out << signing.err;
  // The certificate is self-signed, so it serves as its own root here.
  ProcessResult verified =
      tool({"/usr/bin/osslsigncode", "verify", "-CAfile", cert, "-in", signedExe});
  EXPECT_EQ(verified.status, 0) << verified.out << verified.err;
  EXPECT_NE(vh::test::readFileText(signedExe), vh::test::readFileText(patcher("sample")));

  layOriginal();
  // Signing appends its data to the end of the file. The payload is still found, because the
  // locator gives its offset from the start.
  EXPECT_RUN(run("", {"game"}, "", "1", signedExe), header() + kBuilding + kPatched, 0);
  EXPECT_TREE(patchedTree());
}

}  // namespace
