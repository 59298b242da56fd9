// TNumEdit: a single-line field for one number. The text is the only store of the value; while the field
// has the focus it shows the plain digits being edited, without it the value with thousands separators.
#pragma once

#include <QLineEdit>
#include <functional>

class QKeyEvent;

namespace est03::forms {

class TNumEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(int decimals READ decimals WRITE setDecimals)
    Q_PROPERTY(double maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(double minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(bool showSeparator READ showSeparator WRITE setShowSeparator)
    Q_PROPERTY(bool ctl3D READ ctl3D WRITE setCtl3D)
    Q_PROPERTY(double value READ value WRITE setValue)

public:
    // Sees every key before the field does (the owner's key-down handler); returning true consumes it.
    using KeyDownHandler = std::function<bool(QKeyEvent* event)>;

    explicit TNumEdit(QWidget* parent = nullptr);

    Qt::Alignment alignment() const { return QLineEdit::alignment(); }
    // Hides QLineEdit::setAlignment so that a focused field keeps its text selected.
    void setAlignment(Qt::Alignment alignment);

    int decimals() const { return decimals_; }
    void setDecimals(int decimals); // 0..255

    double maxValue() const { return maxValue_; }
    void setMaxValue(double value) { maxValue_ = value; }
    double minValue() const { return minValue_; }
    void setMinValue(double value) { minValue_ = value; }
    // The range is off while both bounds are 0.
    bool rangeEnabled() const { return minValue_ != 0 || maxValue_ != 0; }

    bool showSeparator() const { return showSeparator_; }
    void setShowSeparator(bool show);

    // Three-dimensional border (the style's own frame); without it an unfocused framed field draws a
    // one-pixel line.
    bool ctl3D() const { return ctl3D_; }
    void setCtl3D(bool on);

    double value() const;
    void setValue(double value);

    void setOnKeyDown(KeyDownHandler handler) { onKeyDown_ = std::move(handler); }

    // The value with `Decimals` places and the session language's separators, without / with thousands
    // separators.
    QString plainForm(double value) const;
    QString displayForm(double value) const;

signals:
    // The focus came in (not merely back from another window).
    void entered();
    // The focus left with the value in range.
    void exited();
    // The focus tried to leave with the value out of range; without a receiver the field beeps.
    void outOfRange();
    // A keystroke was refused or the range check failed without a receiver: the system beep sounded.
    void beeped();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QChar decimalSeparator() const;
    void beep();
    // Applies one typed character; false when it was refused (the rest of the keystroke is dropped).
    bool typeCharacter(QChar character);
    // Replaces the selection (or inserts at the caret) with `text`, refusing what would not fit the field.
    bool typeText(const QString& text);
    bool setEditedText(const QString& text, int caret);
    bool fitsWidth(const QString& text) const;

    int decimals_ = 2;
    double maxValue_ = 0;
    double minValue_ = 0;
    bool showSeparator_ = true;
    bool ctl3D_ = true;
    KeyDownHandler onKeyDown_;
    // The focus is in the field, or away only in another window or a popup.
    bool entered_ = false;
    // The focus came with a mouse click: the click selects all instead of placing the caret.
    bool selectOnClick_ = false;
    bool ignoreDrag_ = false;
};

} // namespace est03::forms
