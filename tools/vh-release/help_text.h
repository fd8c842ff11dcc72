// The parts of the commands' --help that more than one command shows.
#pragma once

namespace vh::release {

/// The release file, as `--rows` reads it and `init` drafts it.
inline constexpr const char kReleaseFileHelp[] =
    R"(Release file: one row per line, paths relative to the game folder with "/"
between elements, as the manifest spells them.
  TARGET              a file patched in place (source and target are TARGET)
  TARGET <- SOURCE    a new file made from SOURCE, in SOURCE's folder
Blank lines and lines starting with "#" are ignored. Each row's source is
read from the original folder and its target from the translated folder.
Links in either folder are never followed; no row can name one.
)";

/// The documents folder of `--docs`.
inline constexpr const char kDocumentsHelp[] =
    R"(Documents: the --docs folder holds "LANGUAGE.TXT", "README.txt",
"HOW_TO_CREATE_A_NEW_LANGUAGE.txt" and "MANUAL.txt"; the payload carries
them byte for byte.
)";

/// What the payload holds and how it is checked.
inline constexpr const char kPayloadHelp[] =
    R"(Every patch is applied with the patcher's own engine and checked by SHA-256
before anything is written. The tool refuses, with one line per problem on
standard error, exit status 1 and nothing written: a missing file or
document, two rows with one target, a derived target outside its source's
folder, and two rows whose patch files would share a name.
)";

/// The earlier releases of `--previous`.
inline constexpr const char kPreviousHelp[] =
    R"(Updates: name every earlier release with --previous DIR, DIR being its out
folder as vh-release made it or its payload folder. The payload then
carries "earlier-files.json", the record of what those releases added to a
game folder: each derived target and document with its SHA-256, and all
that each one's own record names, so that the folder of the last release
alone is enough. On a game an earlier release patched, this release's
patcher offers U (update to this release) and R (restore the original
files), and both take away what earlier releases added, where it is still
the content they wrote. A folder with no manifest, or a damaged manifest or
record, is refused. Without --previous the payload carries no record.
)";

}  // namespace vh::release
