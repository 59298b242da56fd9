// What the report logic asks of whoever drives it: show a message, move the focus to a field, show a value
// the run wrote into a field. The filter screen shows message boxes and focuses its controls; the command
// line prints; tests record.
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
    // The run wrote `text` into the control `field` (the days of a production period): a screen shows
    // it at once, before the later steps run.
    virtual void fieldChanged(const std::string& field, const std::string& text) {
        (void)field;
        (void)text;
    }
};

} // namespace est03::stock
