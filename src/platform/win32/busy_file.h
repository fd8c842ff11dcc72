// Waiting out another program that holds a file for a moment: a virus
// scanner or a search indexer opens a file that was just written, and the
// game itself keeps its executable open while it runs.
#pragma once

#include <array>
#include <span>
#include <string>

#include "platform/win32/windows_api.h"

namespace vh::platform::win32 {

/// The waits, in milliseconds, between the tries of an operation that another
/// program blocks; about 5 seconds in all. Scanners and indexers let go of a
/// small file within tens of milliseconds, so the first waits are short; they
/// double so that a longer hold costs few tries, and stop growing at one
/// second so that a file let go of is taken up again within a second. Five
/// seconds outlasts a scan of the largest game file, sits in the middle of
/// the 1 to 10 seconds that installers commonly wait, and is short enough
/// that a file the game itself holds is reported before the player wonders.
inline constexpr std::array<DWORD, 10> kBusyWaits = {15,  30,   60,   120,  250,
                                                     500, 1000, 1000, 1000, 1000};

/// The waits before a rename gives up: those of kBusyWaits, then a second at
/// a time, about 30 seconds in all. A rename is the one step of a replace
/// that can't be taken back and the one a scanner meets most, holding the
/// new file it has just seen written; after it fails, the player is told to
/// run the program again, so it waits longer than other operations. Other
/// operations fail before anything changes, or change nothing that counts.
inline constexpr auto kRenameWaits = [] {
  std::array<DWORD, kBusyWaits.size() + 25> waits{};
  for (std::size_t i = 0; i < waits.size(); ++i) {
    waits[i] = i < kBusyWaits.size() ? kBusyWaits[i] : 1000;
  }
  return waits;
}();

/// Whether an operation refused with `error` may succeed once another
/// program lets go of the file: a sharing or lock violation, or an access
/// refusal (or ERROR_DELETE_PENDING) where `held` says that another program
/// holds the entry. Any other refusal, a real permission refusal included, is
/// final.
bool worthRetrying(DWORD error, bool held);

/// Whether another program holds the entry at an API path so that it can't
/// be removed or replaced now: opening it for deletion, sharing everything,
/// meets a sharing violation, or it is being deleted (removed while another
/// program still has it open with delete sharing, so that it stays until that
/// program lets go and no one may open it meanwhile).
bool heldByAnotherProgram(const std::wstring& apiPath);

/// Whether an operation on `apiPath` (and on `otherApiPath`, which may be
/// null) that was refused with `error` may succeed once another program lets
/// go of one of them. Only an access refusal needs a look at the files.
bool refusedByHolder(DWORD error, const std::wstring& apiPath,
                     const std::wstring* otherApiPath = nullptr);

/// Runs `attempt` (which gives ERROR_SUCCESS or the error of its system
/// call) and tries it again after each of `waits` while `worthWaiting` says
/// so of its error. Gives the last try's result.
template <class Attempt, class WorthWaiting>
DWORD retryWhile(Attempt attempt, WorthWaiting worthWaiting, std::span<const DWORD> waits) {
  DWORD error = attempt();
  for (DWORD wait : waits) {
    if (error == ERROR_SUCCESS || !worthWaiting(error)) break;
    Sleep(wait);
    error = attempt();
  }
  return error;
}

/// Runs `attempt` as retryWhile does, with the waits of kBusyWaits, while
/// another program holds `apiPath` or `otherApiPath` (may be null).
template <class Attempt>
DWORD retryWhileHeld(Attempt attempt, const std::wstring& apiPath,
                     const std::wstring* otherApiPath = nullptr) {
  return retryWhile(
      attempt, [&](DWORD error) { return refusedByHolder(error, apiPath, otherApiPath); },
      kBusyWaits);
}

/// Waits, with the waits of kBusyWaits, until nothing is left at an API path
/// whose entry was just deleted but may still be pending: another program
/// that held it with delete sharing keeps its name until it lets go. Gives
/// whether the name is gone.
bool waitUntilGone(const std::wstring& apiPath);

}  // namespace vh::platform::win32
