// Long runs (the queries of a report, its pages, a spreadsheet's rows) tell whoever watches them how far
// they are and learn there that the user gave up. The watcher is installed for the duration of a run
// with a ProgressScope; the layers below call reportProgress() between statements, rows and pages and
// know nothing of windows. Without a watcher the calls do nothing (the command line, tests).
//
// One watcher at a time per thread: a nested scope (the preview opening inside a run that showed a
// progress window) takes over and the outer watcher pauses until it ends.
#pragma once

#include <exception>

namespace est03::base {

// Thrown out of reportProgress() when the user cancelled: the run unwinds, files it was writing are not
// committed, and the window that started it shows nothing (cancelling is not an error).
class RunCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled by the user"; }
};

enum class ProgressStage {
    Queries,    // the statements of the run; `done` counts them
    CountPages, // a pass that only counts pages; `done` = pages so far
    Pages,      // the pages themselves; `done` of `total` (0 = not known yet)
    Rows,       // rows written to a file; `done` = rows so far
};

class RunProgress {
public:
    virtual ~RunProgress() = default;
    // Called often (every master row): a watcher decides itself how often to look up. Throws
    // RunCancelled when the user cancelled.
    virtual void progress(ProgressStage stage, int done, int total) = 0;
    // Another watcher takes over (true) or gives back (false).
    virtual void paused(bool) {}
};

// Installs `watcher` for the lifetime of the scope (null: nobody watches inside it).
class ProgressScope {
public:
    explicit ProgressScope(RunProgress* watcher);
    ~ProgressScope();
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    RunProgress* outer_;
};

// Tells the current watcher, if any (may throw RunCancelled).
void reportProgress(ProgressStage stage, int done, int total = 0);

// Tells the current watcher, if any, that the step it was last told of is still going (a long statement
// inside the engine): the same stage and count again, so it can look up and learn of a Cancel.
void reportStillWorking();

// Whether anyone watches the run on this thread.
bool progressWatched();

} // namespace est03::base
