#include "platform/base/run_progress.h"

namespace est03::base {

namespace {
thread_local RunProgress* current = nullptr;
}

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
    if (current)
        current->progress(stage, done, total);
}

} // namespace est03::base
