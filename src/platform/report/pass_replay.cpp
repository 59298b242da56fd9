/*
 * Keeps the rows a report's first pass reads so that later passes read them from memory.
 * PassRecording counts the passes, decides at the master's first() whether a pass records or
 * replays, and holds one value budget shared by every source that uses it. A master source keeps
 * one reading. A list source keeps one reading per first() and replays them in the order they were
 * made.
 */
#include "platform/report/pass_replay.h"

namespace est03::report {

// Only pass 1 records. A later pass replays only if the master reached its end in pass 1 within
// the budget.
bool PassRecording::startPass() {
    ++passes_;
    if (passes_ == 1) {
        recording_ = !overBudget_;
        replaying_ = false;
    } else {
        recording_ = false;
        replaying_ = complete_ && !overBudget_;
    }
    return replaying_;
}

bool PassRecording::reserve(std::size_t n) {
    if (overBudget_)
        return false;
    if (used_ + n <= budget_) {
        used_ += n;
        return true;
    }
    // Going over the budget is final: every later reserve() and startPass() refuses, and each
    // source's drop callback frees what it kept.
    overBudget_ = true;
    recording_ = false;
    complete_ = false;
    for (auto& f : onDrop_)
        f();
    used_ = 0;
    return false;
}

ReplayingDataSource::ReplayingDataSource(DataSource& source, PassRecording& recording, Role role,
                                         QStringList columns)
    : source_(source), recording_(recording), role_(role) {
    for (const QString& c : columns)
        keptColumns_ << c.toLower();
    recording.onDrop([this] {
        readings_.clear();
        readings_.shrink_to_fit();
        recordingNow_ = false;
    });
}

void ReplayingDataSource::first() {
    replayed_ = nullptr;
    row_ = 0;
    recordingNow_ = false;
    if (role_ == Role::Master) {
        // Only the master calls startPass(), so in each pass it must be opened before any list,
        // which reads replaying() as the master left it.
        if (recording_.startPass() && !readings_.empty()) {
            replayed_ = &readings_.front();
            return;
        }
    } else if (recording_.replaying()) {
        // The reading counter restarts with the pass, so the n-th first() of a pass replays the
        // n-th reading of pass 1. A first() beyond those gets an empty reading that is at its end
        // at once.
        if (passSeen_ != recording_.pass()) {
            passSeen_ = recording_.pass();
            nextReading_ = 0;
        }
        static const Reading empty;
        replayed_ = nextReading_ < readings_.size() ? &readings_[nextReading_] : &empty;
        ++nextReading_;
        return;
    }
    source_.first();
    if (recording_.recording()) {
        // The master keeps a single reading, its latest from the first row.
        if (role_ == Role::Master)
            readings_.clear();
        startReading();
        recordRow();
    }
}

void ReplayingDataSource::startReading() {
    Reading r;
    const QStringList names = source_.columns();
    for (int i = 0; i < names.size(); ++i) {
        const QString name = names[i].toLower();
        // A column name that repeats (case ignored) is kept once, at its first position.
        if ((keptColumns_.isEmpty() || keptColumns_.contains(name)) && !r.columns.contains(name)) {
            r.columns << name;
            r.positions.push_back(i);
        }
    }
    readings_.push_back(std::move(r));
    recordingNow_ = true;
}

void ReplayingDataSource::recordRow() {
    if (!recordingNow_)
        return;
    if (eof()) {
        if (role_ == Role::Master)
            recording_.masterComplete();
        recordingNow_ = false;
        return;
    }
    Reading& r = readings_.back();
    // The extra 1 counts the row itself, so a reading with no kept columns still uses budget.
    if (!recording_.reserve(r.positions.size() + 1))
        return; // over the budget: the recording was dropped
    for (int position : r.positions)
        r.values.push_back(source_.valueAt(position));
    ++r.rows;
}

void ReplayingDataSource::next() {
    if (replayed_) {
        if (row_ < replayed_->rows)
            ++row_;
        return;
    }
    source_.next();
    recordRow();
}

bool ReplayingDataSource::eof() const {
    if (replayed_)
        return row_ >= replayed_->rows;
    return source_.eof();
}

QVariant ReplayingDataSource::value(const QString& column) const {
    if (!replayed_)
        return source_.value(column);
    return valueAt(int(replayed_->columns.indexOf(column.toLower())));
}

bool ReplayingDataSource::hasColumn(const QString& column) const {
    if (replayed_)
        return replayed_->columns.contains(column.toLower());
    return source_.hasColumn(column);
}

QStringList ReplayingDataSource::columns() const {
    return replayed_ ? replayed_->columns : source_.columns();
}

QVariant ReplayingDataSource::valueAt(int column) const {
    if (!replayed_)
        return source_.valueAt(column);
    // In replay `column` indexes the kept columns, as columns() lists them. Values are stored row
    // by row: with 3 kept columns, row 2 column 1 is values[7].
    if (eof() || column < 0 || column >= int(replayed_->positions.size()))
        return {};
    return replayed_->values[row_ * replayed_->positions.size() + std::size_t(column)];
}

} // namespace est03::report
