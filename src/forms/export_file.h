// The one place where the exports of this folder put a file on disk: whole or not at all.
// (The project's shared safe-file module takes over this function's body when it arrives.)
#pragma once

#include <QString>
#include <functional>
#include <stdexcept>

namespace est03::forms {

class ErroGravacaoArquivo : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `write` fills a temporary file beside `target` (it gets the temporary's path); only when it returns
// is the flushed file renamed over the target, which keeps an existing target's permissions. A target
// that exists but is not a regular file is refused. On any failure the earlier file stays untouched, no
// temporary is left behind, and ErroGravacaoArquivo (or what `write` threw) carries the reason.
void gravarArquivoInteiro(const QString& target,
                          const std::function<void(const QString& temporaryPath)>& write);

} // namespace est03::forms
