#include "payload_writer.h"

#include "file_io.h"

namespace vh::mkpayload {

namespace fs = std::filesystem;

std::string outputFolderProblem(const fs::path& folder) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(folder, ec))) return {};
  if (!fs::is_directory(folder, ec) || !fs::is_empty(folder, ec)) {
    return "output folder " + folder.string() + " exists and is not an empty folder";
  }
  return {};
}

Status writePayloadFolder(const std::vector<PayloadFile>& files, const fs::path& folder) {
  fs::path absolute = fs::absolute(folder).lexically_normal();
  if (!absolute.has_filename()) absolute = absolute.parent_path();
  fs::path staging = absolute;
  staging += ".partial";

  std::error_code ec;
  fs::remove_all(staging, ec);
  if (!fs::create_directories(staging, ec) || ec) {
    return Error{"mkdir " + staging.string() + ": " + ec.message()};
  }
  for (const PayloadFile& file : files) {
    if (Status ok = writeWholeFile(staging / file.name, file.content); !ok) {
      fs::remove_all(staging, ec);
      return ok;
    }
  }
  // rename() replaces an empty folder, which outputFolderProblem() allowed.
  fs::rename(staging, absolute, ec);
  if (ec) {
    Error failed{"rename " + staging.string() + " " + absolute.string() + ": " + ec.message()};
    fs::remove_all(staging, ec);
    return failed;
  }
  return {};
}

}  // namespace vh::mkpayload
