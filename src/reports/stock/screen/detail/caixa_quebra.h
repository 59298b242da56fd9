// The break list: a pick list that also says when its list closes (a close-up), chosen item changed or
// not, since the address-panel rule runs on both.
#pragma once

#include <QComboBox>

namespace est03::stock {

class CaixaQuebra : public QComboBox {
    Q_OBJECT

public:
    using QComboBox::QComboBox;
    void hidePopup() override {
        QComboBox::hidePopup();
        emit listaFechada();
    }

signals:
    void listaFechada();
};

} // namespace est03::stock
