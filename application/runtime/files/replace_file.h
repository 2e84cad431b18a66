// Files whose content must survive a power cut or a killed process whole:
// the saved vehicle record and the run-in state files under "/factory/".
#pragma once

#include <stddef.h>

namespace keyfiles {

enum ReplaceFlags : unsigned {
    kReplaceFileOnly = 0,
    // A folder standing where the file belongs is removed with its content,
    // for a record that must be saved whatever took its place.
    kReplaceFolder = 1,
    // The bytes go after the file's present content (a missing file is empty).
    kReplaceAppend = 2,
};

// Replaces the file at the product path (resolved under the board) with the
// n bytes, so that a reader, a power cut or a kill at any moment finds the
// old or the new content, never a mix or a short file. The bytes go to
// "<file>.tmp" in the same folder, created exclusively (a link planted there
// is never followed; a stale one is removed), are flushed, renamed over the
// file and the folder is flushed. Writers of one folder, in this process or
// another, are serialised. Returns 0, or -1 with errno set and the old file
// left as it was.
int replaceFile(const char* path, const void* bytes, size_t n, unsigned flags = kReplaceFileOnly);

}  // namespace keyfiles
