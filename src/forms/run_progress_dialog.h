// The progress window of a long run started from a screen: the queries, then the pages or rows, with a
// Cancel button. It appears only when the run lasts (quick runs show nothing), modal over the window
// that is active then, and steps aside while another watcher (the preview) shows the progress itself or
// while the run waits for the user (a message, the print or export dialog: the run then tells nothing,
// and the event loop of that dialog sees the silence).
//
//     RunProgressDialog progress(this);
//     base::ProgressScope scope(&progress);
//     ... the run; Cancel makes the next base::reportProgress() throw base::RunCancelled ...
#pragma once

#include "platform/base/run_progress.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

namespace est03::forms {

class RunProgressDialog : public base::RunProgress {
public:
    // `fallbackParent`: the window the progress shows over when no window is active.
    explicit RunProgressDialog(QWidget* fallbackParent, int showAfterMs = 600);
    ~RunProgressDialog() override;
    RunProgressDialog(const RunProgressDialog&) = delete;
    RunProgressDialog& operator=(const RunProgressDialog&) = delete;

    void progress(base::ProgressStage stage, int done, int total) override;
    void paused(bool on) override;

    // The window, once it has appeared (null before and while paused).
    QProgressDialog* window() const { return dialog_; }

private:
    void show();

    QPointer<QWidget> fallbackParent_;
    int showAfterMs_;
    QElapsedTimer running_;
    QElapsedTimer sinceLook_;
    QElapsedTimer sinceTold_;
    QTimer silence_;
    QPointer<QProgressDialog> dialog_;
    bool paused_ = false;
};

// What the progress window says about a stage (messages stay Portuguese, like the run's).
QString progressText(base::ProgressStage stage, int done, int total);

} // namespace est03::forms
