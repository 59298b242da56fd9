#include "detail/export_file.h"

#include <QFile>

#include "platform/files/atomic_file.h"
#include "platform/files/file_error.h"

namespace est03::forms {

void gravarArquivoInteiro(const QString& target,
                          const std::function<void(const QString& temporaryPath)>& write) {
    try {
        files::AtomicFile file(QFile::encodeName(target).toStdString());
        write(QFile::decodeName(QByteArray::fromStdString(file.path())));
        file.commit();
    } catch (const files::FileError& e) {
        // the files module says which file and why ("cannot write X: No space left on device")
        throw ErroGravacaoArquivo(e.what());
    }
}

} // namespace est03::forms
