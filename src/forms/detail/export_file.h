// The one place where the exports of this folder put a file on disk: whole or not at all, by the rules
// of platform/files (the target's mode kept, symbolic links written through, no temporary left).
#pragma once

#include <QString>
#include <functional>
#include <stdexcept>

namespace est03::forms {

class ErroGravacaoArquivo : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `write` fills a temporary file beside `target` by the name it is given (a library opens it by that
// name); only when it returns does the flushed file take the target's place. A target that exists but
// is not a regular file, or is read-only, is refused. On any failure the earlier file stays untouched, no
// temporary is left behind, and ErroGravacaoArquivo (or what `write` threw) carries the reason.
void gravarArquivoInteiro(const QString& target,
                          const std::function<void(const QString& temporaryPath)>& write);

} // namespace est03::forms
