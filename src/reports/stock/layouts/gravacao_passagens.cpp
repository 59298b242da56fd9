/*
 * Tracks passes and the budget of recorded values.
 */
#include "reports/stock/layouts/gravacao_passagens.h"

namespace est03::stock {

bool GravacaoPassagens::iniciarPassagem() {
    ++passagens_;
    if (passagens_ == 1) {
        gravando_ = !estourou_;
        reproduzindo_ = false;
    } else {
        gravando_ = false;
        // Later passes replay only when the first recorded to its end within budget.
        reproduzindo_ = completa_ && !estourou_;
    }
    return reproduzindo_;
}

bool GravacaoPassagens::reservar(std::size_t n) {
    if (estourou_)
        return false;
    if (usados_ + n <= limite_) {
        usados_ += n;
        return true;
    }
    // An overrun is final: the callbacks drop the records once, and every later call fails at
    // once.
    estourou_ = true;
    gravando_ = false;
    completa_ = false;
    for (auto& f : descartar_)
        f();
    usados_ = 0;
    return false;
}

} // namespace est03::stock
