/*
 * Builds and runs the system's message boxes. The kind chooses the icon and the default title, and
 * each standard button gets a caption looked up in the "MessageBox" translation context.
 * showMessage then hands the built box either to the presenter held in one file-level function
 * object, which setMessagePresenter replaces, or to a modal exec.
 */
#include "forms/message_box.h"

#include <QAbstractButton>
#include <QCoreApplication>

namespace est03::forms {
namespace {

MessagePresenter g_presenter;

// Source texts are those of the Portuguese column, which keeps the component library's own English.
constexpr const char* kContext = "MessageBox";

// Looks the source text up in the installed translators; when none has it, Qt returns the source
// text unchanged.
QString translated(const char* text) {
    return QCoreApplication::translate(kContext, text);
}

} // namespace

QString messageTitle(MessageKind kind) {
    switch (kind) {
    case MessageKind::Warning:
        // QT_TRANSLATE_NOOP only marks the text for the extraction tools; the actual lookup
        // happens in translated.
        return translated(QT_TRANSLATE_NOOP("MessageBox", "Warning"));
    case MessageKind::Error:
        return translated(QT_TRANSLATE_NOOP("MessageBox", "Error"));
    case MessageKind::Information:
        return translated(QT_TRANSLATE_NOOP("MessageBox", "Information"));
    case MessageKind::Confirmation:
        return translated(QT_TRANSLATE_NOOP("MessageBox", "Confirm"));
    }
    return {};
}

QString buttonCaption(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Yes:
        return translated(QT_TRANSLATE_NOOP("MessageBox", "&Yes"));
    case QMessageBox::No:
        return translated(QT_TRANSLATE_NOOP("MessageBox", "&No"));
    case QMessageBox::Ok:
        return translated(QT_TRANSLATE_NOOP("MessageBox", "OK"));
    case QMessageBox::Cancel:
        return translated(QT_TRANSLATE_NOOP("MessageBox", "Cancel"));
    case QMessageBox::Abort:
        return translated(QT_TRANSLATE_NOOP("MessageBox", "&Abort"));
    case QMessageBox::Retry:
        return translated(QT_TRANSLATE_NOOP("MessageBox", "&Retry"));
    case QMessageBox::Ignore:
        return translated(QT_TRANSLATE_NOOP("MessageBox", "&Ignore"));
    case QMessageBox::YesToAll:
        return translated(QT_TRANSLATE_NOOP("MessageBox", "Yes to &All"));
    case QMessageBox::NoToAll:
        return translated(QT_TRANSLATE_NOOP("MessageBox", "N&o to All"));
    case QMessageBox::Help:
        return translated(QT_TRANSLATE_NOOP("MessageBox", "&Help"));
    // A button with no caption here gets an empty string, and buildMessageBox then leaves Qt's own
    // text on that button.
    default:
        return {};
    }
}

// "&All" has no standard button of its own; its caption is kept with the others for the windows that add
// such a button themselves.
[[maybe_unused]] static const char* const kAll = QT_TRANSLATE_NOOP("MessageBox", "&All");

std::unique_ptr<QMessageBox> buildMessageBox(QWidget* parent, MessageKind kind, const QString& text,
                                             QMessageBox::StandardButtons buttons, const QString& title) {
    // Information is the starting icon, so its case in the switch needs no change.
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (kind) {
    case MessageKind::Warning:
        icon = QMessageBox::Warning;
        break;
    case MessageKind::Error:
        icon = QMessageBox::Critical;
        break;
    case MessageKind::Confirmation:
        icon = QMessageBox::Question;
        break;
    case MessageKind::Information:
        break;
    }
    auto box = std::make_unique<QMessageBox>(icon, title.isEmpty() ? messageTitle(kind) : title, text,
                                             buttons, parent);
    // The buttons come from the StandardButtons flags, and each one is re-captioned by its
    // standard role.
    for (QAbstractButton* b : box->buttons()) {
        const QString caption = buttonCaption(box->standardButton(b));
        if (!caption.isEmpty())
            b->setText(caption);
    }
    return box;
}

void setMessagePresenter(MessagePresenter presenter) {
    g_presenter = std::move(presenter);
}

QMessageBox::StandardButton showMessage(QWidget* parent, MessageKind kind, const QString& text,
                                        QMessageBox::StandardButtons buttons, const QString& title) {
    auto box = buildMessageBox(parent, kind, text, buttons, title);
    if (g_presenter) {
        // Calling a copy lets the presenter call setMessagePresenter from inside itself without
        // destroying the function that is running.
        const MessagePresenter presenter = g_presenter; // the presenter may replace itself
        return presenter(*box);
    }
    // For standard buttons, exec returns the clicked button's value, which is cast back to the
    // enum.
    return static_cast<QMessageBox::StandardButton>(box->exec());
}

} // namespace est03::forms
