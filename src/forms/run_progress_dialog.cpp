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
    : m_fallbackParent(fallbackParent), m_showAfterMs(showAfterMs) {
    m_running.start();
    m_sinceLook.start();
    m_sinceTold.start();
    m_silence.setInterval(kSilenceMs / 2);
    QObject::connect(&m_silence, &QTimer::timeout, [this] {
        if (m_dialog && m_sinceTold.elapsed() >= kSilenceMs) {
            delete m_dialog.data(); // comes back, over whatever window is active then, if the run goes on
            m_running.restart();
        }
    });
    m_silence.start();
}

RunProgressDialog::~RunProgressDialog() {
    delete m_dialog.data();
}

void RunProgressDialog::show() {
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    if (!parent)
        parent = m_fallbackParent;
    m_dialog = new QProgressDialog(parent);
    m_dialog->setObjectName(QStringLiteral("F_Progresso"));
    m_dialog->setWindowTitle(QStringLiteral("Aguarde"));
    m_dialog->setCancelButtonText(QStringLiteral("Cancelar"));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    m_dialog->setMinimumDuration(0);
    m_dialog->setMinimumWidth(360);
    m_dialog->show();
}

void RunProgressDialog::progress(base::ProgressStage stage, int done, int total) {
    if (m_paused)
        return;
    m_sinceTold.restart();
    if (m_dialog && m_dialog->wasCanceled())
        throw base::RunCancelled();
    if (m_sinceLook.elapsed() < kLookMs)
        return;
    m_sinceLook.restart();
    if (!m_dialog) {
        if (m_running.elapsed() < m_showAfterMs)
            return;
        show();
    }
    m_dialog->setLabelText(progressText(stage, done, total));
    if (stage == base::ProgressStage::Pages && total > 0) {
        m_dialog->setRange(0, total);
        m_dialog->setValue(std::min(done, total));
    } else {
        m_dialog->setRange(0, 0); // busy: the end is not known
    }
    // The window is modal: what the user can reach is the progress window and its Cancel.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (m_dialog->wasCanceled())
        throw base::RunCancelled();
}

void RunProgressDialog::paused(bool on) {
    m_paused = on;
    // The other watcher's window replaces this one; afterwards it comes back only if the run goes on.
    delete m_dialog.data();
    m_running.restart();
    m_sinceLook.restart();
}

} // namespace est03::forms
