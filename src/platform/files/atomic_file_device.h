// An AtomicFile as a QIODevice, for Qt writers that take a device (QPdfWriter, text streams): the
// same rules for the target (symbolic links followed, its mode kept, non-regular files refused) and
// the same all-or-nothing result.
//
// Not QSaveFile: its temporary for a replaced file is named TARGET.XXXXXX, which does not fit beside
// a target of 249 to 255 bytes, and a short write loses the reason ("Unknown error"). Not a QFile on
// the descriptor either, for the same lost reason. This device keeps the system's reason of the first
// failed write.
#pragma once

#include <QString>
#include <memory>

#include "platform/files/atomic_file.h"

class QIODevice;

namespace est03::files {

class AtomicFileDevice {
public:
    // Throws FileError.
    explicit AtomicFileDevice(const QString& target, Replace replace = Replace::Existing,
                              Temporary temporary = Temporary::Unnamed);
    ~AtomicFileDevice();
    AtomicFileDevice(const AtomicFileDevice&) = delete;
    AtomicFileDevice& operator=(const AtomicFileDevice&) = delete;

    QIODevice& device();

    // The reason of the first write that failed ("No space left on device"), or an empty text. Qt's
    // writers carry on after a failed write; a caller can stop early instead of producing the rest of
    // a file that cannot be kept.
    QString writeError() const;

    // Writes what is buffered, checks every write made through device() and puts the file in place.
    // Throws FileError with the reason of the first failure.
    void commit();

private:
    class Device;
    AtomicFile onDisk_;
    std::unique_ptr<Device> device_;
};

} // namespace est03::files
