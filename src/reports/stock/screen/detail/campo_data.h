// A date field that may be left empty (a QDateEdit cannot): the text "dd/mm/yyyy" (with " hh:nn" for a
// date and time) under an input mask, and a calendar that pops up from the button at its right end.
#pragma once

#include <QLineEdit>
#include <optional>

class QCalendarWidget;

namespace est03::stock {

class CampoData : public QLineEdit {
    Q_OBJECT

public:
    explicit CampoData(bool comHora, QWidget* parent = nullptr);

    // True when nothing but the mask's separators is typed.
    bool vazio() const;
    // The date as a day count since 30/12/1899 (the time as a fraction); nothing for an empty field.
    // A typed text that is no date ("31/02/2026", a half-typed one) throws sql::ConversionError.
    std::optional<double> diaContado() const;
    void setDiaContado(std::optional<double> dia);
    void limpa() { setDiaContado(std::nullopt); }

    // The calendar pop-up (made on first use).
    void abreCalendario();
    QCalendarWidget* calendario() const { return calendario_; }

private:
    bool comHora_;
    QCalendarWidget* calendario_ = nullptr;
};

} // namespace est03::stock
