/*
 * Each thread keeps its own current watcher and the stage and counts of its last report.
 * ProgressScope swaps the watcher in and out as scopes nest. reportStillWorking resends that last
 * report to whichever watcher is current.
 */
#include "platform/base/run_progress.h"

namespace est03::base {

namespace {
thread_local RunProgress* current = nullptr;
thread_local ProgressStage lastStage = ProgressStage::Queries;
thread_local int lastDone = 0;
thread_local int lastTotal = 0;
} // namespace

// The outer watcher is paused before the inner one takes over. The destructor reverses both steps
// in the opposite order.
ProgressScope::ProgressScope(RunProgress* watcher) : outer_(current) {
    if (outer_)
        outer_->paused(true);
    current = watcher;
}

ProgressScope::~ProgressScope() {
    current = outer_;
    if (outer_)
        outer_->paused(false);
}

void reportProgress(ProgressStage stage, int done, int total) {
    // These are stored before the watcher is called, because that call may throw RunCancelled.
    // reportStillWorking repeats them.
    lastStage = stage;
    lastDone = done;
    lastTotal = total;
    if (current)
        current->progress(stage, done, total);
}

bool progressWatched() {
    return current != nullptr;
}

void reportStillWorking() {
    if (current)
        current->progress(lastStage, lastDone, lastTotal);
}

} // namespace est03::base
