// The engine lays a report out in several passes when it needs the page count first (page N of M) or
// the heights of groups kept together; each pass reads every data source again. A report's sources
// return the same rows in every pass, so the rows the first pass reads are kept (up to a budget) and
// the later passes read them from memory: the statements behind the sources then run once.
//
// The master source starts each pass; a later pass replays when the first pass was recorded whole.
// Box-list sources record each reading of a list in order and replay them in the same order (the
// handlers make the same choices in every pass). Over the budget the recording is dropped and every
// pass reads the sources, as without it.
#pragma once

#include "platform/report/data_source.h"

#include <QStringList>
#include <QVariant>
#include <cstddef>
#include <functional>
#include <vector>

namespace est03::report {

// The passes of one report and the room left for what they keep.
class PassRecording {
public:
    explicit PassRecording(std::size_t valueBudget = 1'500'000) : budget_(valueBudget) {}

    // True while a later pass replays the first one: handlers leave the statements alone then.
    bool replaying() const { return replaying_; }

    // Called by the master source at the start of every pass. Returns true when this pass replays.
    bool startPass();
    // The master source read its last row in the recording pass: the recording is whole.
    void masterComplete() {
        complete_ = recording_;
        recording_ = false;
    }
    bool recording() const { return recording_; }
    // 1 for the first pass, 2 for the next, ...
    int pass() const { return passes_; }

    // Room for `n` more values; false (and everything recorded dropped) when over the budget.
    bool reserve(std::size_t n);
    void onDrop(std::function<void()> f) { onDrop_.push_back(std::move(f)); }

private:
    std::size_t budget_;
    std::size_t used_ = 0;
    int passes_ = 0;
    bool recording_ = false;
    bool complete_ = false;
    bool overBudget_ = false;
    bool replaying_ = false;
    std::vector<std::function<void()>> onDrop_;
};

// A data source that keeps what the first pass reads from `source` and gives it back in later passes.
class ReplayingDataSource : public DataSource {
public:
    enum class Role { Master, List };

    // The master source starts the passes; a list keeps only `columns` (all columns when empty).
    ReplayingDataSource(DataSource& source, PassRecording& recording, Role role, QStringList columns = {});

    void first() override;
    void next() override;
    bool eof() const override;
    QVariant value(const QString& column) const override;
    bool hasColumn(const QString& column) const override;
    QStringList columns() const override;
    QVariant valueAt(int column) const override;

private:
    // One reading of the source from its first row: kept columns and their values row by row.
    struct Reading {
        QStringList columns;        // lower case
        std::vector<int> positions; // position of each kept column in the source
        std::vector<QVariant> values;
        std::size_t rows = 0;
    };

    void startReading();
    void recordRow();

    DataSource& source_;
    PassRecording& recording_;
    Role role_;
    QStringList keptColumns_; // lower case

    std::vector<Reading> readings_;
    bool recordingNow_ = false;
    const Reading* replayed_ = nullptr; // the reading this pass replays; null = the source itself
    std::size_t row_ = 0;
    std::size_t nextReading_ = 0;
    int passSeen_ = 0;
};

} // namespace est03::report
