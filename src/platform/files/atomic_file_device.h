// An AtomicFile as a QIODevice, for Qt writers that take a device (QPdfWriter, text streams): the
// same rules for the target (symbolic links followed, its mode kept, non-regular files refused) and
// the same all-or-nothing result.
#pragma once

#include <QFile>
#include <QString>

#include "platform/files/atomic_file.h"

namespace est03::files {

class AtomicFileDevice {
public:
    // Throws FileError.
    explicit AtomicFileDevice(const QString& target, Replace replace = Replace::Existing,
                              Temporary temporary = Temporary::Unnamed);

    QIODevice& device() { return file_; }

    // The reason of the first write that failed, or an empty string. Qt's writers carry on after a
    // failed write; a caller can stop early instead of producing the rest of a file that cannot be kept.
    QString writeError() const;

    // Flushes, checks every write made through device(), and puts the file in place. Throws FileError
    // with the reason of the first failure ("No space left on device").
    void commit();

private:
    AtomicFile onDisk_;
    QFile file_;
};

} // namespace est03::files
