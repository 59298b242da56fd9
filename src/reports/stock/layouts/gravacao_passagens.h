// The engine prints a report in several passes when it needs the page count first (page N of M) or the
// heights of groups kept together; each pass reads every statement again. The statements of one report
// return the same rows in every pass, so the rows the first pass reads are kept (up to a budget) and
// the later passes read them from memory: the master query and the box-list queries then run once.
//
// The master source starts each pass; a later pass replays when the first pass was recorded whole.
// Box-list sources record each reading of a list in order and replay them in the same order (the
// handlers make the same choices in every pass). Over the budget the recording is dropped and every
// pass reads the statements, as without it.
#pragma once

#include <QStringList>
#include <QVariant>
#include <cstddef>
#include <functional>
#include <vector>

namespace est03::stock {

class GravacaoPassagens {
public:
    explicit GravacaoPassagens(std::size_t limiteValores = 1'500'000) : limite_(limiteValores) {}

    // True while a later pass replays the first one: the handlers leave the statements alone.
    bool reproduzindo() const { return reproduzindo_; }

    // Called by the master source at the start of every pass. Returns true when this pass replays.
    bool iniciarPassagem();
    // The master source read its last row in the recording pass: the recording is whole.
    void mestreCompleto() {
        completa_ = gravando_;
        gravando_ = false;
    }
    bool gravando() const { return gravando_; }
    // 1 for the first pass, 2 for the next, ...
    int passagem() const { return passagens_; }

    // Room for `n` more values; false (and everything recorded dropped) when over the budget.
    bool reservar(std::size_t n);
    void aoDescartar(std::function<void()> f) { descartar_.push_back(std::move(f)); }

private:
    std::size_t limite_;
    std::size_t usados_ = 0;
    int passagens_ = 0;
    bool gravando_ = false;
    bool completa_ = false;
    bool estourou_ = false;
    bool reproduzindo_ = false;
    std::vector<std::function<void()>> descartar_;
};

} // namespace est03::stock
