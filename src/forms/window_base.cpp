#include "forms/window_base.h"

#include "errors/error_guard.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace est03::forms {
namespace {

constexpr const char* kKeepsEnterKey = "est03KeepsEnterKey";
constexpr int kToolButtonWidth = 65;
const QColor kCaptionColour(0, 0, 128); // navy

QFrame* whitePanel(QWidget* parent, const char* name) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    return panel;
}

// The grid's current column moves one to the right, or back to the first visible one after the last.
void nextColumn(QTableView* grid) {
    const QAbstractItemModel* model = grid->model();
    if (!model || model->rowCount() == 0 || model->columnCount() == 0)
        return;
    const QModelIndex current = grid->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    const int columns = model->columnCount();
    int column = current.isValid() ? current.column() : -1;
    for (int step = 0; step < columns; ++step) {
        column = column + 1 >= columns ? 0 : column + 1;
        if (!grid->isColumnHidden(column))
            break;
    }
    grid->setCurrentIndex(model->index(row, column));
}

} // namespace

void setKeepsEnterKey(QWidget* control, bool keeps) {
    control->setProperty(kKeepsEnterKey, keeps);
}

bool keepsEnterKey(const QWidget* control) {
    return control && control->property(kKeepsEnterKey).toBool();
}

EnterAction enterActionFor(const QWidget* focused, bool gridsMayKeepEnter) {
    if (gridsMayKeepEnter && keepsEnterKey(focused))
        return EnterAction::PassOn;
    if (qobject_cast<const QTableView*>(focused))
        return EnterAction::NextColumn;
    if (qobject_cast<const QPlainTextEdit*>(focused) || qobject_cast<const QTextEdit*>(focused))
        return EnterAction::PassOn;
    return EnterAction::NextControl;
}

WindowBase::WindowBase(QWidget* parent) : QDialog(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel_ToolBar = whitePanel(this, "Panel_ToolBar");
    auto* frame = new QVBoxLayout(Panel_ToolBar);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    Panel_TopToolBar = whitePanel(Panel_ToolBar, "Panel_TopToolBar");
    Panel_TopToolBar->setFixedHeight(5);
    frame->addWidget(Panel_TopToolBar);
    // A plain row rather than QToolBar: buttons are hidden and shown as widgets (B_Exportar, b_grafico).
    ToolBar1 = whitePanel(Panel_ToolBar, "ToolBar1");
    ToolBar1->setMinimumHeight(30);
    auto* row = new QHBoxLayout(ToolBar1);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QFrame* spacer = whitePanel(ToolBar1, "Panel_Separator_1");
    spacer->setFixedWidth(1);
    row->addWidget(spacer);
    row->addStretch(1);
    frame->addWidget(ToolBar1);
    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    Bevel_Panel->setFixedHeight(3);
    frame->addWidget(Bevel_Panel);
    layout->addWidget(Panel_ToolBar);

    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("pnlCliente"));
    layout->addWidget(client_, 1);

    // Key preview and leave checks watch the events of this window's controls on their way in.
    qApp->installEventFilter(this);
}

WindowBase::~WindowBase() {
    qApp->removeEventFilter(this);
    // The controls outlive this part of the window (QWidget deletes them later): their goodbyes must not
    // reach the map any more.
    for (auto it = leaveChecks_.keyBegin(); it != leaveChecks_.keyEnd(); ++it)
        disconnect(*it, &QObject::destroyed, this, nullptr);
}

QToolButton* WindowBase::addToolButton(const char* objectName, const QIcon& icon) {
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setIcon(icon);
    button->setIconSize(QSize(20, 20));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    // 65 wide, wider where the caption of the language needs it ("Selecionar Tudo").
    button->setMinimumWidth(kToolButtonWidth);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // Like the tool-bar buttons they stand for, they leave the focus where it is.
    button->setFocusPolicy(Qt::NoFocus);
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    QPalette navy = button->palette();
    navy.setColor(QPalette::ButtonText, kCaptionColour);
    button->setPalette(navy);
    auto* row = static_cast<QHBoxLayout*>(ToolBar1->layout());
    row->insertWidget(row->count() - 1, button); // before the closing stretch
    return button;
}

void WindowBase::addToolDivider(const char* objectName) {
    auto* divider = new QFrame(ToolBar1);
    divider->setObjectName(QString::fromLatin1(objectName));
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    auto* row = static_cast<QHBoxLayout*>(ToolBar1->layout());
    row->insertWidget(row->count() - 1, divider);
}

void WindowBase::setLeaveCheck(QWidget* control, std::function<void()> check) {
    if (!check) {
        leaveChecks_.remove(control);
        return;
    }
    if (!leaveChecks_.contains(control))
        connect(control, &QObject::destroyed, this, [this, control] { leaveChecks_.remove(control); });
    leaveChecks_.insert(control, std::move(check));
}

void WindowBase::leaveCurrentControl() {
    QWidget* current = focusWidget();
    if (!current)
        return;
    struct Checking {
        QPointer<QWidget>& slot;
        ~Checking() { slot = nullptr; }
    } checking{checking_};
    QWidget* control = checkedControlOf(current);
    checking_ = control ? control : current;
    if (control) {
        const std::function<void()> check = leaveChecks_.value(control);
        check();
    }
    current->clearFocus();
}

QWidget* WindowBase::checkedControlOf(QWidget* focused) const {
    // The focus may sit in a part of the control (the text field of a date edit).
    for (QWidget* w = focused; w && w != this; w = w->parentWidget())
        if (leaveChecks_.contains(w))
            return w;
    return nullptr;
}

void WindowBase::runLeaveCheck(QWidget* control) {
    const auto check = leaveChecks_.constFind(control);
    if (check == leaveChecks_.constEnd())
        return;
    const std::function<void()> run = *check; // the check may change the map
    errors::guarded(run);
}

bool WindowBase::FormKeyPress(QKeyEvent*) {
    return false;
}

bool WindowBase::enterKey(QKeyEvent* key, bool gridsMayKeepEnter) {
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    QWidget* focused = focusWidget();
    switch (enterActionFor(focused, gridsMayKeepEnter)) {
    case EnterAction::NextControl:
        focusNextChild();
        return true;
    case EnterAction::NextColumn:
        nextColumn(static_cast<QTableView*>(focused));
        return false;
    case EnterAction::PassOn:
        return false;
    }
    return false;
}

void WindowBase::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void WindowBase::keyPressEvent(QKeyEvent* event) {
    // Esc closes only the windows that say so (through their exit button's shortcut), not every dialog.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool WindowBase::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* control = qobject_cast<QWidget*>(watched);
        // Only the first delivery, to the focused control; the key's way up to the parents is not ours.
        if (!keyPreview_ || !control || control != QApplication::focusWidget() ||
            (control != this && !isAncestorOf(control)))
            break;
        bool consumed = false;
        errors::guarded([&] { consumed = FormKeyPress(static_cast<QKeyEvent*>(event)); });
        return consumed;
    }
    case QEvent::FocusOut: {
        auto* focused = qobject_cast<QWidget*>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Another window taking over (a message box, a menu) is no leaving of the field.
        if (!focused || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
            (focused != this && !isAncestorOf(focused)))
            break;
        QWidget* control = checkedControlOf(focused);
        if (!control || control == checking_)
            break;
        // Moving between the parts of one control is no leaving of it.
        QWidget* next = QApplication::focusWidget();
        if (next && (next == control || control->isAncestorOf(next)))
            break;
        runLeaveCheck(control);
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace est03::forms
