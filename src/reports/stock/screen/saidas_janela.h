// The outputs of a run that need windows: the preview (modal over `pai`) and the printer chosen in the
// print dialog. The run itself stays below the windows; the screen and the command line hand these in.
#pragma once

#include "reports/stock/estoque_saidas.h"

class QWidget;

namespace est03::stock {

class SaidaVisualizacao : public SaidaRelatorio {
public:
    explicit SaidaVisualizacao(QWidget* pai = nullptr) : pai_(pai) {}
    void emitir(const RelatorioPronto& pronto) override;

private:
    QWidget* pai_;
};

class SaidaImpressoraComDialogo : public SaidaRelatorio {
public:
    explicit SaidaImpressoraComDialogo(QWidget* pai = nullptr) : pai_(pai) {}
    void emitir(const RelatorioPronto& pronto) override;

private:
    QWidget* pai_;
};

} // namespace est03::stock
