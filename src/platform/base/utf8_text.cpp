/*
 * These functions check, repair and escape byte text as UTF-8, and all three measure characters
 * with sequenceLength. isValidUtf8 first skips the leading ASCII eight bytes at a time. validUtf8
 * keeps each well-formed sequence and recodes every other byte as two bytes. printable copies
 * printable characters and writes an escape for everything else.
 */
#include "platform/base/utf8_text.h"

#include <cstdint>
#include <cstring>

namespace est03::base {

namespace {

// The length of the well-formed UTF-8 sequence that starts `text` (1 to 4), or 0 when none does
// (RFC 3629: the second byte's range depends on the first, which rules out overlong forms, surrogates
// and code points beyond U+10FFFF).
std::size_t sequenceLength(const unsigned char* p, std::size_t left) {
    const unsigned char b = p[0];
    if (b < 0x80)
        return 1;
    // The index is checked against `left`, so a sequence cut short at the end of the text yields 0
    // instead of reading past it.
    auto continuation = [&](std::size_t i) { return i < left && (p[i] & 0xC0) == 0x80; };
    // 0xC0 and 0xC1 are left out because they could only begin overlong two-byte forms.
    if (b >= 0xC2 && b <= 0xDF)
        return continuation(1) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        // The length check makes p[1] readable. The second byte is checked by the ranges below
        // rather than by continuation(1).
        if (left < 3 || !continuation(2))
            return 0;
        const unsigned char c = p[1];
        // E0 needs A0 to BF, which rules out overlong forms. ED needs 80 to 9F, which rules out
        // surrogates. For example, ED A0 80 returns 0.
        const bool second = b == 0xE0   ? (c >= 0xA0 && c <= 0xBF)
                            : b == 0xED ? (c >= 0x80 && c <= 0x9F)
                                        : (c & 0xC0) == 0x80;
        return second ? 3 : 0;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        if (left < 4 || !continuation(2) || !continuation(3))
            return 0;
        const unsigned char c = p[1];
        // F0 needs 90 to BF (no overlong forms) and F4 needs 80 to 8F (nothing beyond U+10FFFF).
        // F5 and above fall through to 0.
        const bool second = b == 0xF0   ? (c >= 0x90 && c <= 0xBF)
                            : b == 0xF4 ? (c >= 0x80 && c <= 0x8F)
                                        : (c & 0xC0) == 0x80;
        return second ? 4 : 0;
    }
    return 0;
}

// Plain ASCII is most of what the database holds: eight bytes at a time.
std::size_t asciiPrefix(const unsigned char* p, std::size_t n) {
    std::size_t i = 0;
    // A block with any high bit set stops this loop, and the byte loop then finds the exact
    // position. For 10 ASCII bytes, the block covers 0 to 7 and the byte loop adds 8 and 9, giving
    // 10.
    for (; i + 8 <= n; i += 8) {
        std::uint64_t block;
        std::memcpy(&block, p + i, 8);
        if (block & 0x8080808080808080ULL)
            break;
    }
    while (i < n && p[i] < 0x80)
        ++i;
    return i;
}

void appendHex(std::string& out, const char* prefix, unsigned value, int digits) {
    static const char kHex[] = "0123456789abcdef";
    out += prefix;
    // Digits go from most significant to least. For example, 0x1B with 2 digits gives "1b".
    for (int d = digits - 1; d >= 0; --d)
        out += kHex[(value >> (4 * d)) & 0xF];
}

} // namespace

bool isValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    // Scanning starts after the ASCII prefix. Empty text returns true.
    for (std::size_t i = asciiPrefix(p, n); i < n;) {
        const std::size_t length = sequenceLength(p + i, n - i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::string validUtf8(std::string_view text) {
    if (isValidUtf8(text))
        return std::string(text);
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::string out;
    // This reserves room for a quarter of the bytes to double in size. More than that just grows
    // the string.
    out.reserve(n + n / 4);
    for (std::size_t i = 0; i < n;) {
        const std::size_t length = sequenceLength(p + i, n - i);
        if (length > 0) {
            out.append(text.data() + i, length);
            i += length;
            continue;
        }
        // A Latin-1 byte: U+0080 to U+00FF in two bytes.
        out += static_cast<char>(0xC0 | (p[i] >> 6));
        out += static_cast<char>(0x80 | (p[i] & 0x3F));
        ++i;
    }
    return out;
}

std::string printable(std::string_view text, LineBreaks lineBreaks) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::string out;
    out.reserve(n);
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = p[i];
        // Only 0x20 to 0x7E are copied as they are. DEL (0x7F) reaches the default case and
        // becomes \x7f.
        if (b >= 0x20 && b < 0x7F) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        if (b < 0x80) {
            switch (b) {
            case '\n':
                // LineBreaks only affects the line feed; every other control character is escaped
                // either way.
                out += lineBreaks == LineBreaks::Kept ? "\n" : "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case 0x1B:
                out += "\\e";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\a':
                out += "\\a";
                break;
            default:
                appendHex(out, "\\x", b, 2);
            }
            ++i;
            continue;
        }
        const std::size_t length = sequenceLength(p + i, n - i);
        if (length == 0) {
            appendHex(out, "\\x", b, 2);
            ++i;
        } else if (length == 2 && b == 0xC2 && p[i + 1] < 0xA0) {
            // C1 controls: some terminals take U+009B as the start of a control sequence.
            appendHex(out, "\\u", p[i + 1], 4);
            i += 2;
        } else {
            // Any other well-formed sequence is copied whole.
            out.append(text.data() + i, length);
            i += length;
        }
    }
    return out;
}

} // namespace est03::base
