// What the report logic asks of whoever drives it: show a message, move the focus to a field. The filter
// screen shows message boxes and focuses its controls; the command line prints; tests record.
#pragma once

#include <string>

namespace est03::stock {

enum class MessageIcon { Information, Warning, Error };

class UserInteraction {
public:
    virtual ~UserInteraction() = default;
    // `text` is shown exactly as given, with one OK button.
    virtual void showMessage(MessageIcon icon, const std::string& text) = 0;
    // `field` is the objectName of the filter screen's control (e.g. "EdtDiasEstoqueFim").
    virtual void focusField(const std::string& field) = 0;
};

} // namespace est03::stock
