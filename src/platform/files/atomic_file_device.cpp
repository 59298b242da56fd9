#include "platform/files/atomic_file_device.h"

#include <cerrno>

#include "platform/files/file_error.h"

namespace est03::files {

AtomicFileDevice::AtomicFileDevice(const QString& target, Replace replace, Temporary temporary)
    : onDisk_(QFile::encodeName(target).toStdString(), replace, temporary) {
    // The descriptor stays the AtomicFile's: it must outlive the device until the file has its name.
    if (!file_.open(onDisk_.fd(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        throw FileError("cannot write " + onDisk_.name() + ": " + file_.errorString().toStdString());
}

QString AtomicFileDevice::writeError() const {
    return file_.error() == QFileDevice::NoError ? QString() : file_.errorString();
}

void AtomicFileDevice::commit() {
    file_.flush();
    const QString error = writeError();
    file_.close();
    if (!error.isEmpty())
        throw FileError("cannot write " + onDisk_.name() + ": " + error.toStdString());
    onDisk_.commit();
}

} // namespace est03::files
