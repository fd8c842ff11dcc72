// When vh-release starts its guide, and what the guide makes of an answer
// and of the command it prints, as tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_choice.h"
#include "guide_answer.h"

namespace vh::release {
namespace {

using Args = std::vector<std::string>;

TEST(GuideStart, ChosenFromTheArgumentsAndTheConsole) {
  struct Case {
    Args args;
    bool consoleToItself;  // a double-click, or a terminal of its own
    CommandChoice chosen;
  };
  const Case cases[] = {
      // No argument: the guide only where someone reads and answers; a
      // script or a shared console gets the usage error as before.
      {{}, true, {Command::Guide, {}}},
      {{}, false, {Command::Release, {}}},
      // The guide by its name, anywhere, with its own --help.
      {{"guide"}, false, {Command::Guide, {}}},
      {{"guide"}, true, {Command::Guide, {}}},
      {{"guide", "--help"}, false, {Command::Guide, {"--help"}}},
      // Any argument keeps the command line as it always was.
      {{"--help"}, true, {Command::Release, {"--help"}}},
      {{"--original", "a"}, true, {Command::Release, {"--original", "a"}}},
      {{"make", "--out", "o"}, true, {Command::Release, {"--out", "o"}}},
      {{"init", "--original", "a"}, true, {Command::Init, {"--original", "a"}}},
      {{"payload"}, true, {Command::Payload, {}}},
      {{"lay", "b", "p", "o"}, false, {Command::Lay, {"b", "p", "o"}}},
      {{""}, true, {Command::Release, {""}}},
      {{"Guide"}, true, {Command::Release, {"Guide"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args) + (c.consoleToItself ? " own console" : ""));
    const CommandChoice chosen = chooseCommand(c.args, c.consoleToItself);
    EXPECT_EQ(static_cast<int>(chosen.command), static_cast<int>(c.chosen.command));
    EXPECT_EQ(chosen.args, c.chosen.args);
  }
}

TEST(GuideAnswer, DroppedPathsLoseTheirQuotesAndWhiteSpace) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Games\\VH\r\n", "C:\\Games\\VH"},
      {"\"C:\\My Games\\VH\"\r\n", "C:\\My Games\\VH"},   // Explorer, around a space
      {"  '/home/ana/my game' \n", "/home/ana/my game"},  // a terminal, a space after
      {"\" /srv/vh \"", "/srv/vh"},                       // white space inside the quotes
      {"\t/srv/jogo tradu\xc3\xa7\xc3\xa3o\xe3\x80\x80\n", "/srv/jogo tradu\xc3\xa7\xc3\xa3o"},
      {"\"C:\\VH'", "\"C:\\VH'"},  // quotes that do not match
      {"\"", "\""},
      {"''", ""},
      {"   \r\n", ""},
      {"it's\n", "it's"},
  };
  for (const auto& [line, path] : cases) {
    SCOPED_TRACE(line);
    EXPECT_EQ(cleanAnswer(line), path);
  }
}

TEST(GuideAnswer, TheFullCommandQuotesWhatTheShellWouldSplit) {
  using platform::PathStyle;
  const Args argv = {"/kit/vh-release", "--out", "/srv/my release", "/srv/tradu\xc3\xa7\xc3\xa3o",
                     "/srv/it's",       ""};
  EXPECT_EQ(commandLine(PathStyle::Posix, argv),
            "/kit/vh-release --out '/srv/my release' /srv/tradu\xc3\xa7\xc3\xa3o '/srv/it'\\''s' "
            "''");
  const Args windows = {"C:\\vh-kit\\vh-release.exe", "--out",
                        "D:\\Team & Co\\release",     "C:\\tradu\xc3\xa7\xc3\xa3o",
                        "\\\\server\\share\\vh",      "C:\\(x86)"};
  EXPECT_EQ(commandLine(PathStyle::Windows, windows),
            "C:\\vh-kit\\vh-release.exe --out \"D:\\Team & Co\\release\" "
            "C:\\tradu\xc3\xa7\xc3\xa3o \\\\server\\share\\vh \"C:\\(x86)\"");
}

}  // namespace
}  // namespace vh::release
