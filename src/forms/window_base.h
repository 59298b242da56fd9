// What every window of the system shares, whichever base it comes from: the white tool-bar frame at the
// top, keyboard events that reach the window before its controls (key preview), the leave checks of
// fields, the Enter-key rule, and texts that follow the active language.
#pragma once

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <functional>

class QFrame;
class QKeyEvent;
class QToolButton;
class QVBoxLayout;

namespace est03::forms {

// A control that handles Enter itself (the cells of the component library's grids): the Enter rule of
// the single-record windows leaves the key to it.
void setKeepsEnterKey(QWidget* control, bool keeps = true);
bool keepsEnterKey(const QWidget* control);

// What the Enter key does for the focused control.
enum class EnterAction {
    NextControl, // swallowed; the focus moves on as with Tab
    NextColumn,  // a data grid: its current column moves right (wrapping), and the grid gets the key
    PassOn,      // a multi-line text box (or a grid that keeps Enter): the control gets the key
};
EnterAction enterActionFor(const QWidget* focused, bool gridsMayKeepEnter);

class WindowBase : public QDialog {
    Q_OBJECT

public:
    explicit WindowBase(QWidget* parent = nullptr);
    ~WindowBase() override;

    // Runs `check` when `control` loses the focus to another control of this window (not when the
    // window itself is deactivated, e.g. by a message box the check shows). The check reports a wrong
    // value by throwing; on a focus change the error goes to the application's handler.
    void setLeaveCheck(QWidget* control, std::function<void()> check);

    // Takes the focus away from the current control so that its leave check runs first. An error of
    // the check propagates to the caller (it ends the caller's action) and the focus stays.
    void leaveCurrentControl();

    bool keyPreview() const { return keyPreview_; }
    void setKeyPreview(bool on) { keyPreview_ = on; }

    // The frame's parts, for the derived windows and for tests.
    QFrame* toolBarPanel() const { return Panel_ToolBar; }
    QFrame* toolBar() const { return ToolBar1; }
    // Where derived windows put their controls (below the tool bar).
    QWidget* clientArea() const { return client_; }

protected:
    // A flat tool-bar button (65 wide, bold navy caption under its picture) appended to the tool bar.
    QToolButton* addToolButton(const char* objectName, const QIcon& icon);
    void addToolDivider(const char* objectName);

    // Sets every caption and hint in the active language; derived windows call their base first.
    virtual void retranslateUi() {}

    // Key preview: sees every key press meant for a control of this window before the control does.
    // Returns true when the key is consumed.
    virtual bool FormKeyPress(QKeyEvent* key);
    // The Enter rule for the focused control (the bases choose whether grids may keep Enter).
    bool enterKey(QKeyEvent* key, bool gridsMayKeepEnter);

    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runLeaveCheck(QWidget* control);
    QWidget* checkedControlOf(QWidget* focused) const;

    QFrame* Panel_ToolBar = nullptr;
    QFrame* Panel_TopToolBar = nullptr;
    QFrame* ToolBar1 = nullptr;
    QFrame* Bevel_Panel = nullptr;
    QWidget* client_ = nullptr;
    bool keyPreview_ = false;
    QHash<QWidget*, std::function<void()>> leaveChecks_;
    QPointer<QWidget> checking_; // the control whose check runs now (no second run on its focus-out)
};

} // namespace est03::forms
