// Named temporaries a signal must not leave behind. A file being written under a temporary name is
// registered while the name exists; when the process is stopped by SIGINT, SIGTERM, SIGHUP or SIGXFSZ
// (a file-size limit, unless the program has it fail the write instead: below), the registered names
// are removed before the signal takes its usual effect.
// Unnamed temporaries (O_TMPFILE) need none of this: the kernel drops them with the process, even after
// SIGKILL, which no handler can catch.
#pragma once

namespace est03::files {

// Installs the handlers. For programs (the command line): a plug-in leaves its host's signals alone.
// Safe to call more than once.
void removeTemporariesOnSignals();

// Registers / unregisters a temporary's path. Registration is lock-free and usable from any thread;
// a path that does not fit the fixed table is simply not registered (it is still removed on every
// ordinary failure path).
int registerTemporary(const char* path);
void unregisterTemporary(int slot);

// A file-size limit (ulimit -f) stops a process with SIGXFSZ, without a word, at the first write past
// it. Ignored, the signal leaves the write to fail with EFBIG instead, which the writers report ("cannot
// write x.csv: File too large") and handle like a full disk. For programs, as above.
void failWritesPastTheSizeLimit();

} // namespace est03::files
