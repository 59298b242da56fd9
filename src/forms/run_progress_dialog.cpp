#include "forms/run_progress_dialog.h"

#include <QApplication>
#include <QProgressDialog>

namespace est03::forms {
namespace {
// How often the window looks up: smooth enough for the bar and the Cancel button, rare enough not to
// slow the run.
constexpr int kLookMs = 50;
// A run that told nothing for this long while an event loop runs is waiting for the user.
constexpr int kSilenceMs = 250;
} // namespace

QString progressText(base::ProgressStage stage, int done, int total) {
    switch (stage) {
    case base::ProgressStage::Queries:
        return QStringLiteral("Consultando o banco de dados ...");
    case base::ProgressStage::CountPages:
        return QStringLiteral("Contando as páginas ... %1").arg(done);
    case base::ProgressStage::Pages:
        return total > 0 ? QStringLiteral("Gerando a página %1 de %2 ...").arg(done).arg(total)
                         : QStringLiteral("Gerando a página %1 ...").arg(done);
    case base::ProgressStage::Rows:
        return QStringLiteral("Gravando a linha %1 ...").arg(done);
    }
    return {};
}

RunProgressDialog::RunProgressDialog(QWidget* fallbackParent, int showAfterMs)
    : fallbackParent_(fallbackParent), showAfterMs_(showAfterMs) {
    running_.start();
    sinceLook_.start();
    sinceTold_.start();
    silence_.setInterval(kSilenceMs / 2);
    QObject::connect(&silence_, &QTimer::timeout, [this] {
        if (dialog_ && sinceTold_.elapsed() >= kSilenceMs) {
            delete dialog_.data(); // comes back, over whatever window is active then, if the run goes on
            running_.restart();
        }
    });
    silence_.start();
}

RunProgressDialog::~RunProgressDialog() {
    delete dialog_.data();
}

void RunProgressDialog::show() {
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    if (!parent)
        parent = fallbackParent_;
    dialog_ = new QProgressDialog(parent);
    dialog_->setObjectName(QStringLiteral("F_Progresso"));
    dialog_->setWindowTitle(QStringLiteral("Aguarde"));
    dialog_->setCancelButtonText(QStringLiteral("Cancelar"));
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    dialog_->setMinimumDuration(0);
    dialog_->setMinimumWidth(360);
    dialog_->show();
}

void RunProgressDialog::progress(base::ProgressStage stage, int done, int total) {
    if (paused_)
        return;
    sinceTold_.restart();
    if (dialog_ && dialog_->wasCanceled())
        throw base::RunCancelled();
    if (sinceLook_.elapsed() < kLookMs)
        return;
    sinceLook_.restart();
    if (!dialog_) {
        if (running_.elapsed() < showAfterMs_)
            return;
        show();
    }
    dialog_->setLabelText(progressText(stage, done, total));
    if (stage == base::ProgressStage::Pages && total > 0) {
        dialog_->setRange(0, total);
        dialog_->setValue(std::min(done, total));
    } else {
        dialog_->setRange(0, 0); // busy: the end is not known
    }
    // The window is modal: what the user can reach is the progress window and its Cancel.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (dialog_->wasCanceled())
        throw base::RunCancelled();
}

void RunProgressDialog::paused(bool on) {
    paused_ = on;
    // The other watcher's window replaces this one; afterwards it comes back only if the run goes on.
    delete dialog_.data();
    running_.restart();
    sinceLook_.restart();
}

} // namespace est03::forms
