// vh-mkpayload: makes the patcher's payload folder from the original game,
// the translated game, a release file and the documents.
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "file_io.h"
#include "payload_builder.h"
#include "payload_writer.h"
#include "release_check.h"
#include "release_file.h"
#include "terminal.h"

namespace {

using namespace vh::mkpayload;

constexpr const char kUsage[] =
    R"(Usage: vh-mkpayload --original DIR --translated DIR --rows FILE --docs DIR --out DIR

Makes the payload folder that the patcher carries inside its executable:
"manifest.json", one "<name>.bsdiff" patch per row, and the documents
"LANGUAGE.TXT", "README.txt", "HOW_TO_CREATE_A_NEW_LANGUAGE.txt" and
"MANUAL.txt" copied byte for byte.

  --original DIR    the game folder as released (the patch's starting point)
  --translated DIR  the same folder as the patch must leave it
  --rows FILE       the release file: the manifest's rows, in order
  --docs DIR        folder holding the four documents under the names above
  --out DIR         the payload folder to create; it must not exist or be empty
  --threads N       rows worked on at once (default: the number of processors)
  --help            this text

Release file: one row per line, paths relative to the game folder with "/"
between elements, as the manifest spells them.
  TARGET              a file patched in place (source and target are TARGET)
  TARGET <- SOURCE    a new file made from SOURCE, in SOURCE's folder
Blank lines and lines starting with "#" are ignored. Each row's source is
read from the original folder and its target from the translated folder.

Every patch is applied with the patcher's own engine and checked by SHA-256
before anything is written. The tool refuses, with one line per problem on
standard error, exit status 1 and nothing written: a missing file or
document, two rows with one target, a derived target outside its source's
folder, and two rows whose patch files would share a name. Progress is shown
on standard error when it is a terminal.
)";

void complain(const std::string& message) {
  std::fprintf(stderr, "vh-mkpayload: %s\n", message.c_str());
}

std::string humanSize(std::size_t bytes) {
  char text[32];
  if (bytes >= 1024 * 1024) {
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  } else if (bytes >= 1024) {
    std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(bytes) / 1024.0);
  } else {
    std::snprintf(text, sizeof text, "%zu bytes", bytes);
  }
  return text;
}

void showProgress(const RowDone& r) {
  std::fprintf(stderr, "[%2zu/%zu] %s: %s -> patch %s (%.1f s)\n", r.done, r.total,
               r.row->target.c_str(), humanSize(r.targetSize).c_str(),
               humanSize(r.patchSize).c_str(), r.seconds);
}

int run(const std::vector<std::string>& args) {
  static const char* const kValueOptions[] = {"--original", "--translated", "--rows",
                                              "--docs",     "--out",        "--threads"};
  std::map<std::string, std::string> options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    std::string value;
    bool hasValue = false;
    if (std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg.resize(eq);
      hasValue = true;
    }
    bool known = false;
    for (const char* name : kValueOptions) known = known || arg == name;
    if (!known) {
      complain("unknown argument " + args[i] + " (try --help)");
      return 1;
    }
    if (!hasValue) {
      if (i + 1 == args.size()) {
        complain(arg + " needs a value");
        return 1;
      }
      value = args[++i];
    }
    options[arg] = value;
  }
  for (const char* name : kValueOptions) {
    if (std::string_view(name) != "--threads" && !options.count(name)) {
      complain(std::string("missing option ") + name + " (try --help)");
      return 1;
    }
  }
  unsigned threads = std::thread::hardware_concurrency();
  if (options.count("--threads")) {
    const std::string& n = options["--threads"];
    if (n.empty() || n.size() > 3 || n.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(n) == 0) {
      complain("--threads needs a whole number from 1 to 999");
      return 1;
    }
    threads = static_cast<unsigned>(std::stoi(n));
  }

  auto releaseText = readWholeFile(options["--rows"]);
  if (!releaseText) {
    complain(releaseText.text());
    return 1;
  }
  auto rows = parseReleaseFile(vh::asText(*releaseText));
  if (!rows) {
    complain(rows.text());
    return 1;
  }
  ReleaseInputs inputs{options["--original"], options["--translated"], options["--docs"],
                       std::move(*rows)};
  std::filesystem::path out = options["--out"];

  std::vector<std::string> problems = rowProblems(inputs.rows);
  for (std::string& p : missingInputs(inputs)) problems.push_back(std::move(p));
  if (std::string p = outputFolderProblem(out); !p.empty()) problems.push_back(p);
  if (!problems.empty()) {
    for (const std::string& p : problems) complain(p);
    return 1;
  }

  ProgressFn progress;
  if (stderrIsTerminal()) progress = showProgress;
  auto files = buildPayload(inputs, progress, threads);
  if (!files) {
    complain(files.text());
    return 1;
  }
  if (vh::Status ok = writePayloadFolder(*files, out); !ok) {
    complain(ok.text());
    return 1;
  }
  if (progress) std::fprintf(stderr, "wrote %zu files to %s\n", files->size(), out.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return run(std::vector<std::string>(argv + 1, argv + argc)); }
