// Message boxes of the system: the caller's Portuguese text, an icon, and the title and button captions
// of the session's language.
#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace est03::forms {

enum class MessageKind { Information, Warning, Error, Confirmation };

// The kind's title in the installed language.
QString messageTitle(MessageKind kind);
// Caption of a standard button in the installed language; an empty text for a button the system never
// shows.
QString buttonCaption(QMessageBox::StandardButton button);

// Builds the box without showing it (tests look at it; showMessage runs it). An empty title gives the
// kind's own title in the active language; a window's own title (".:: Advertência ::.") is kept as given.
std::unique_ptr<QMessageBox> buildMessageBox(QWidget* parent, MessageKind kind, const QString& text,
                                             QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                             const QString& title = {});

// Shows the box modally and returns the button pressed.
QMessageBox::StandardButton showMessage(QWidget* parent, MessageKind kind, const QString& text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        const QString& title = {});

// Who answers the boxes that showMessage builds: by default the user (the box runs modally). Tests put
// a recorder here that looks at the box and picks a button; an empty function restores the default.
using MessagePresenter = std::function<QMessageBox::StandardButton(QMessageBox& box)>;
void setMessagePresenter(MessagePresenter presenter);

} // namespace est03::forms
