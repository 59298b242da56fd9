// Recording doubles for the stock report run: the messages and focus requests it makes, and what it
// hands to its output.
#pragma once

#include <string>
#include <vector>

#include "reports/stock/execucao_estoque.h"

namespace est03::stock::testing {

struct Mensagem {
    MessageIcon icone;
    std::string texto;
};

class InteracaoGravada : public UserInteraction {
public:
    void showMessage(MessageIcon icon, const std::string& text) override {
        mensagens.push_back({icon, text});
    }
    void focusField(const std::string& field) override { focos.push_back(field); }
    std::vector<Mensagem> mensagens;
    std::vector<std::string> focos;
};

class SaidaGravada : public SaidaRelatorio {
public:
    void emitir(const RelatorioPronto& pronto) override {
        ++chamadas;
        mestre = &pronto.mestre;
        linhas = 0;
        for (pronto.mestre.first(); !pronto.mestre.eof(); pronto.mestre.next())
            ++linhas;
    }
    int chamadas = 0;
    int linhas = 0;
    sql::Query* mestre = nullptr;
};

} // namespace est03::stock::testing
