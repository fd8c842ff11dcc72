#!/usr/bin/env bash
# Runs a Windows patcher under Wine in a real terminal (tmux), in a game
# folder whose name is not ASCII, and plays the player's part: it reads the
# screen and types the answers.
#
#   scripts/wine-interactive-check.sh PATCHER.exe GAME_FOLDER
#
# GAME_FOLDER holds an unpatched game that the patcher supports (for the
# sample payload: tests/fixtures/sample/original). It is copied, never
# changed. The copy lives in a fresh folder named "Várnholt Ünïcode" and the
# patcher is copied next to its VH.EXE, as a player would put it. Three runs:
#   1. started without an argument (a double-click): the game folder is the
#      patcher's own; the game is patched; Enter closes the window.
#   2. the folder given as the argument: the restore is offered; answering x
#      ends the run at once, without the closing pause.
#   3. without an argument again: answering " r " restores the originals;
#      Enter closes the window. The folder must then equal GAME_FOLDER.
# Prints each screen and ends with status 0 when every check passed.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 PATCHER.exe GAME_FOLDER" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
exe=$(realpath "$1")
source_game=$(realpath "$2")
[ -f "$exe" ] || { echo "no such patcher: $exe" >&2; exit 2; }
[ -d "$source_game" ] || { echo "no such game folder: $source_game" >&2; exit 2; }
command -v tmux >/dev/null || { echo "tmux is not installed" >&2; exit 2; }

work=$(mktemp -d /tmp/vh-wine-check.XXXXXX)
game="$work/Várnholt Ünïcode"
cp -r "$source_game" "$game"
patcher_name=$(basename "$exe")
cp "$exe" "$game/$patcher_name"
# Wine shows the Unix root as drive Z:.
windows_game="Z:${game//\//\\}"

# A tmux server of our own, so that no other session is touched.
socket=vh-wine-check-$$
tmux_() { tmux -L "$socket" "$@"; }
cleanup() {
  tmux_ kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The whole screen of the session, wrapped lines joined.
screen() { tmux_ capture-pane -p -J -S - -t check; }

# Waits until the screen shows a text (a fixed string), for up to 60 s.
wait_for() {
  local text=$1
  for _ in $(seq 1 300); do
    if screen | grep -qF -- "$text"; then return 0; fi
    sleep 0.2
  done
  fail "waited in vain for: $text"
  return 1
}

# Starts the patcher in a fresh session: from its own folder, or from the
# work folder with the game folder as its argument.
start() {
  tmux_ kill-session -t check 2>/dev/null || true
  local command
  if [ "${1:-}" = "--argument" ]; then
    command="cd '$work' && '$root/scripts/wine-run.sh' '$game/$patcher_name' '$game'"
  else
    command="cd '$game' && '$root/scripts/wine-run.sh' './$patcher_name'"
  fi
  # The closing pause must be on, and Wine must see a UTF-8 terminal.
  tmux_ new-session -d -s check -x 220 -y 60 \
    "env -u VHPATCH_NOPAUSE LANG=C.UTF-8 LC_ALL=C.UTF-8 bash -c \"$command; echo VHCHECK-EXIT=\\\$?; sleep 600\""
}

show() {
  echo "----- screen: $1 -----"
  screen | sed -e '/^$/N;/^\n$/D'
  echo "-----"
}

expect_line() {
  if ! screen | grep -qxF -- "$1"; then fail "no line: $1"; fi
}

# As the screen shows it: tmux drops the space that ends the prompt.
prompt="Type R and press Enter to restore the original files, or just press Enter to quit:"

echo "Game folder copy: $game"

# 1. Patch, started as by a double-click.
start
if wait_for "Press Enter to close."; then
  expect_line "Game folder: $windows_game"
  expect_line "Done. The game is patched."
  tmux_ send-keys -t check Enter
  wait_for "VHCHECK-EXIT=" && expect_line "VHCHECK-EXIT=0"
fi
show "1: patch"

# 2. The game folder as the argument; the restore is declined.
start --argument
if wait_for "$prompt"; then
  expect_line "Game folder: $game"
  expect_line "This game is already patched."
  tmux_ send-keys -t check x Enter
  wait_for "VHCHECK-EXIT=" && expect_line "VHCHECK-EXIT=0"
  if screen | grep -qF "Press Enter to close."; then fail "declined restore paused"; fi
fi
show "2: restore declined"

# 3. The restore, answered with a lower-case r between spaces.
start
if wait_for "$prompt"; then
  expect_line "Game folder: $windows_game"
  tmux_ send-keys -t check " r " Enter
  if wait_for "Press Enter to close."; then
    expect_line "Done. Your original game is back."
    tmux_ send-keys -t check Enter
    wait_for "VHCHECK-EXIT=" && expect_line "VHCHECK-EXIT=0"
  fi
fi
show "3: restore"

rm "$game/$patcher_name"
if ! diff -r "$source_game" "$game"; then fail "the restored folder differs from $source_game"; fi

if [ "$failures" -eq 0 ]; then
  echo "PASS: interactive check under Wine"
else
  echo "$failures check(s) failed"
  exit 1
fi
