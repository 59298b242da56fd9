#include "reports/stock/quebras_estoque.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace est03::stock {

namespace {

// The break table checked while it compiles: what the callers rely on when they ask a row instead of a
// number.
constexpr bool vazio(const char* s) {
    return s == nullptr || *s == '\0';
}

constexpr bool linhasNaOrdem() {
    for (std::size_t i = 0; i < quebrasEstoque().size(); ++i)
        if (quebrasEstoque()[i].quebra != int(i))
            return false;
    return true;
}

constexpr bool itensDistintos() {
    const auto& t = quebrasEstoque();
    for (std::size_t i = 0; i < t.size(); ++i)
        for (std::size_t j = i + 1; j < t.size(); ++j)
            if (std::string_view(t[i].item) == t[j].item)
                return false;
    return true;
}

// The box lists the layout prints are the lists the break has.
constexpr bool listasDoLayout() {
    for (const QuebraEstoque& q : quebrasEstoque()) {
        for (bool analitico : {false, true}) {
            const LayoutDaQuebra& l = layoutDaListagem(q, analitico);
            if (vazio(l.nome) || vazio(l.arquivo))
                return false;
            if (l.temListas == vazio(q.analitica) ||
                (l.temListas && l.temSegundaLista == vazio(q.enderecada)))
                return false;
            if (!l.temListas && !vazio(q.enderecada))
                return false;
        }
    }
    return true;
}

// Breaks sharing a master query share its layout and its parameter set (they differ in the flags).
constexpr bool mestreCompartilhado() {
    const auto& t = quebrasEstoque();
    for (std::size_t i = 0; i < t.size(); ++i)
        for (std::size_t j = i + 1; j < t.size(); ++j)
            if (std::string_view(t[i].mestre) == t[j].mestre &&
                (std::string_view(t[i].layout.nome) != t[j].layout.nome || t[i].conjunto != t[j].conjunto))
                return false;
    return true;
}

// The grouping flags bind AGRUPA_SIF / AGRUPA_VALIDADE, which only set B carries; "Tendal" alone goes
// with set C, which leaves the other kinds unbound; the chamber-and-address break binds nothing and has
// an analytic layout of its own, on which the header prints its address line.
constexpr bool fatosCoerentes() {
    int porEndereco = 0;
    for (const QuebraEstoque& q : quebrasEstoque()) {
        if ((q.agrupaSif || q.agrupaValidade) && q.conjunto != ConjuntoParametros::B)
            return false;
        if (q.agrupaSif && q.agrupaValidade)
            return false;
        if (q.somenteTendal != (q.conjunto == ConjuntoParametros::C))
            return false;
        if (q.porEndereco != (q.conjunto == ConjuntoParametros::Nenhum) ||
            q.porEndereco != (q.layoutAnalitico.nome != nullptr) ||
            q.porEndereco != (q.layout.familia == FamiliaLayout::CamaraEndereco))
            return false;
        if ((q.agrupaSif || q.agrupaValidade) && q.layout.familia != FamiliaLayout::Produto)
            return false;
        porEndereco += q.porEndereco;
    }
    return porEndereco == 1;
}

static_assert(linhasNaOrdem(), "row i of the break table is break i");
static_assert(itensDistintos(), "every break has its own item in cmbQuebra");
static_assert(listasDoLayout(), "a break's layouts print exactly the box lists it has");
static_assert(mestreCompartilhado(), "breaks with one master query share its layout and parameters");
static_assert(fatosCoerentes(), "the flags of a break agree with its parameter set and layout");

} // namespace

const QuebraEstoque& quebraEstoque(int quebra) {
    if (const QuebraEstoque* q = buscarQuebra(quebra))
        return *q;
    throw std::out_of_range("no stock report break " + std::to_string(quebra));
}

} // namespace est03::stock
