#include "forms/export_file.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace est03::forms {
namespace {

[[noreturn]] void fail(const QString& target, const std::string& reason) {
    throw ErroGravacaoArquivo("Não foi possível gravar o arquivo \"" + target.toStdString() +
                              "\": " + reason);
}

std::string systemReason(int error) {
    return std::strerror(error);
}

// Removes the temporary unless the rename has taken it.
class Temporary {
public:
    explicit Temporary(std::string path) : path_(std::move(path)) {}
    ~Temporary() {
        if (!path_.empty())
            ::unlink(path_.c_str());
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    const std::string& path() const { return path_; }
    void taken() { path_.clear(); }

private:
    std::string path_;
};

} // namespace

void gravarArquivoInteiro(const QString& target,
                          const std::function<void(const QString& temporaryPath)>& write) {
    const QByteArray destino = QFile::encodeName(target);
    struct stat existing {};
    const bool exists = ::stat(destino.constData(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        fail(target, "não é um arquivo comum");

    const QFileInfo info(target);
    std::string pattern =
        QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()).toStdString() +
        ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        fail(target, systemReason(errno));
    ::close(fd);
    Temporary temporary(pattern);

    write(QFile::decodeName(QByteArray::fromStdString(temporary.path())));

    // The data reaches the disk before the file takes the target's name.
    const int sync = ::open(temporary.path().c_str(), O_RDONLY);
    if (sync < 0 || ::fsync(sync) != 0) {
        const int error = errno;
        if (sync >= 0)
            ::close(sync);
        fail(target, systemReason(error));
    }
    ::close(sync);
    mode_t mode = 0;
    if (exists) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::chmod(temporary.path().c_str(), mode) != 0)
        fail(target, systemReason(errno));
    if (std::rename(temporary.path().c_str(), destino.constData()) != 0)
        fail(target, systemReason(errno));
    temporary.taken();
}

} // namespace est03::forms
