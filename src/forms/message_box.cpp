#include "forms/message_box.h"

#include <QAbstractButton>
#include <array>

namespace est03::forms {
namespace {

int g_language = 1;
MessagePresenter g_presenter;

int validLanguage(int language) {
    return language >= 1 && language <= 3 ? language : 1;
}

// Portuguese, Spanish, English. The Portuguese column keeps the component library's own English texts.
using Texts = std::array<const char*, 3>;

const char* pick(const Texts& texts, int language) {
    return texts[validLanguage(language) - 1];
}

} // namespace

void setActiveLanguage(int language) {
    g_language = validLanguage(language);
}

int activeLanguage() {
    return g_language;
}

QString messageTitle(MessageKind kind, int language) {
    static const Texts warning{"Warning", "Advertencia", "Warning"};
    static const Texts error{"Error", "Error", "Error"};
    static const Texts information{"Information", "Información", "Information"};
    static const Texts confirmation{"Confirm", "Confirmar", "Confirm"};
    switch (kind) {
    case MessageKind::Warning:
        return QString::fromUtf8(pick(warning, language));
    case MessageKind::Error:
        return QString::fromUtf8(pick(error, language));
    case MessageKind::Information:
        return QString::fromUtf8(pick(information, language));
    case MessageKind::Confirmation:
        return QString::fromUtf8(pick(confirmation, language));
    }
    return {};
}

QString buttonCaption(QMessageBox::StandardButton button, int language) {
    static const Texts yes{"&Yes", "&Sí", "&Yes"};
    static const Texts no{"&No", "&No", "&No"};
    static const Texts ok{"OK", "OK", "OK"};
    static const Texts cancel{"Cancel", "Cancelar", "Cancel"};
    static const Texts abort{"&Abort", "&Abortar", "&Abort"};
    static const Texts retry{"&Retry", "&Reintente", "&Retry"};
    static const Texts ignore{"&Ignore", "&Pasar por alto", "&Ignore"};
    static const Texts all{"&All", "&Todo", "&All"};
    static const Texts noToAll{"N&o to All", "N&o a todo", "N&o to All"};
    switch (button) {
    case QMessageBox::Yes:
        return QString::fromUtf8(pick(yes, language));
    case QMessageBox::No:
        return QString::fromUtf8(pick(no, language));
    case QMessageBox::Ok:
        return QString::fromUtf8(pick(ok, language));
    case QMessageBox::Cancel:
        return QString::fromUtf8(pick(cancel, language));
    case QMessageBox::Abort:
        return QString::fromUtf8(pick(abort, language));
    case QMessageBox::Retry:
        return QString::fromUtf8(pick(retry, language));
    case QMessageBox::Ignore:
        return QString::fromUtf8(pick(ignore, language));
    case QMessageBox::YesToAll:
        return QString::fromUtf8(pick(all, language));
    case QMessageBox::NoToAll:
        return QString::fromUtf8(pick(noToAll, language));
    default:
        return {};
    }
}

std::unique_ptr<QMessageBox> buildMessageBox(QWidget* parent, MessageKind kind, const QString& text,
                                             QMessageBox::StandardButtons buttons, const QString& title) {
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
    const int language = activeLanguage();
    auto box = std::make_unique<QMessageBox>(icon, title.isEmpty() ? messageTitle(kind, language) : title,
                                             text, buttons, parent);
    for (QAbstractButton* b : box->buttons()) {
        const QString caption = buttonCaption(box->standardButton(b), language);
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
        const MessagePresenter presenter = g_presenter; // the presenter may replace itself
        return presenter(*box);
    }
    return static_cast<QMessageBox::StandardButton>(box->exec());
}

} // namespace est03::forms
