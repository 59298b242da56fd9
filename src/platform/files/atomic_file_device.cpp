/*
 * Device is a write-only QIODevice in front of an AtomicFile. It collects writes into a buffer and
 * passes them on in 64 KiB blocks. It records the message of the first failure, and after that
 * every write returns -1. commit flushes the remaining bytes, closes the device and then commits
 * the file.
 */
#include "platform/files/atomic_file_device.h"

#include <QFile>
#include <QIODevice>

#include <string>

#include "platform/files/file_error.h"

namespace est03::files {

// Buffers writes in large blocks (the PDF writer sends many small ones) and hands them to the
// AtomicFile, which keeps the system's reason when one fails.
class AtomicFileDevice::Device : public QIODevice {
public:
    // Unbuffered keeps Qt from adding its own buffer on top of buffer_.
    explicit Device(AtomicFile& file) : file_(file) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

    bool flushBuffer() {
        // After a failure nothing more is written and this returns false. An empty buffer counts
        // as success.
        if (!error_.empty() || buffer_.empty())
            return error_.empty();
        try {
            file_.write(buffer_);
        } catch (const FileError& e) {
            error_ = e.what();
            setErrorString(QString::fromStdString(reason()));
        }
        // The buffer is dropped even when the write failed.
        buffer_.clear();
        return error_.empty();
    }
    // The whole message ("cannot write FILE: REASON") and the reason alone.
    const std::string& error() const { return error_; }
    std::string reason() const {
        const std::string prefix = "cannot write " + file_.name() + ": ";
        // rfind at position 0 is a starts-with test. Without the prefix, the whole message is
        // returned.
        return error_.rfind(prefix, 0) == 0 ? error_.substr(prefix.size()) : error_;
    }

protected:
    qint64 writeData(const char* data, qint64 size) override {
        if (!error_.empty())
            return -1;
        buffer_.append(data, std::size_t(size));
        // The full size is reported even though the bytes are only buffered. A failure shows up on
        // the write that crosses kBlock, or at commit.
        if (buffer_.size() >= kBlock && !flushBuffer())
            return -1;
        return size;
    }
    qint64 readData(char*, qint64) override { return -1; }

private:
    static constexpr std::size_t kBlock = 1 << 16;
    AtomicFile& file_;
    std::string buffer_;
    std::string error_;
};

// onDisk_ is declared before device_, so it already exists when Device binds its reference to it.
AtomicFileDevice::AtomicFileDevice(const QString& target, Replace replace, Temporary temporary)
    : onDisk_(QFile::encodeName(target).toStdString(), replace, temporary),
      device_(std::make_unique<Device>(onDisk_)) {}

AtomicFileDevice::~AtomicFileDevice() = default;

QIODevice& AtomicFileDevice::device() {
    return *device_;
}

QString AtomicFileDevice::writeError() const {
    return device_->error().empty() ? QString() : QString::fromStdString(device_->reason());
}

void AtomicFileDevice::commit() {
    // The last partial block has to reach the file before it is committed. On failure, onDisk_'s
    // destructor discards the temporary.
    if (!device_->flushBuffer())
        throw FileError(device_->error());
    device_->close();
    onDisk_.commit();
}

} // namespace est03::files
