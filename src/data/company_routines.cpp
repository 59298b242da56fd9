/*
 * Reads company data on the shared connection: the name for a code, the current company's logo and
 * the current company's code, each with a query of its own. Logo bytes go through decodeBitmap,
 * which gives a bare device-independent bitmap the 14-byte file header it lacks so that Qt can
 * load it. A failure there yields no image, not an error.
 */
#include <QByteArray>
#include <cmath>
#include <cstdint>

#include "data/db_routines.h"
#include "platform/base/ascii_text.h"
#include "platform/sql/query.h"

namespace est03::data {

namespace {

std::uint32_t littleEndian32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// A device-independent bitmap comes either as a bitmap file or as the bare bitmap (header, palette,
// pixels); the bare form gets the file header it lacks.
std::optional<QImage> decodeBitmap(const std::vector<unsigned char>& bytes) {
    QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    // Input under 40 bytes, or input already starting with the file signature, goes to the loader
    // unchanged.
    if (bytes.size() >= 40 && !(bytes[0] == 'B' && bytes[1] == 'M')) {
        // The bare form begins with the size of its own header; any size other than the six listed
        // rejects the bytes.
        const std::uint32_t headerSize = littleEndian32(bytes.data());
        if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 &&
            headerSize != 108 && headerSize != 124) {
            return std::nullopt;
        }
        std::uint32_t paletteBytes = 0;
        // A 12-byte header carries no palette length, so paletteBytes stays 0.
        if (headerSize >= 40) {
            const std::uint16_t bitCount = static_cast<std::uint16_t>(bytes[14] | bytes[15] << 8);
            std::uint32_t colours = littleEndian32(bytes.data() + 32);
            // A palette length of 0 means a full palette for up to 8 bits: 8 bits gives 256
            // entries of 4 bytes, 1024 bytes.
            if (colours == 0 && bitCount <= 8)
                colours = 1u << bitCount;
            paletteBytes = colours * 4;
            const std::uint32_t compression = littleEndian32(bytes.data() + 16);
            if (compression == 3 && headerSize == 40)
                paletteBytes += 12; // bit-field masks
        }
        const std::uint32_t fileSize = static_cast<std::uint32_t>(bytes.size()) + 14;
        // Pixels follow the file header, the bitmap header and the palette: in that 8-bit case
        // with a 40-byte header, 14 + 40 + 1024 = 1078.
        const std::uint32_t offset = 14 + headerSize + paletteBytes;
        const unsigned char fileHeader[14] = {'B',
                                              'M',
                                              static_cast<unsigned char>(fileSize),
                                              static_cast<unsigned char>(fileSize >> 8),
                                              static_cast<unsigned char>(fileSize >> 16),
                                              static_cast<unsigned char>(fileSize >> 24),
                                              0,
                                              0,
                                              0,
                                              0,
                                              static_cast<unsigned char>(offset),
                                              static_cast<unsigned char>(offset >> 8),
                                              static_cast<unsigned char>(offset >> 16),
                                              static_cast<unsigned char>(offset >> 24)};
        data.prepend(reinterpret_cast<const char*>(fileHeader), 14);
    }
    QImage image;
    // A load failure and a loaded but null image both yield no image.
    if (!image.loadFromData(data, "BMP") || image.isNull())
        return std::nullopt;
    return image;
}

} // namespace

std::string NomeEmpresa(double codigoEmpresa) {
    if (codigoEmpresa <= 0)
        return "<Todas>";
    sql::Query q;
    q.setSql("select RAZAO_SOCIAL NOME from KARVO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa");
    q.bindDouble("empresa", codigoEmpresa);
    q.open();
    if (q.eof())
        return {};
    // only a to z: accented letters stay as the database holds them
    return base::upperAscii(q.fieldByName("NOME").asText());
}

std::optional<QImage> LogotipoEmpresa() {
    try {
        sql::Query q;
        q.setLines({"SELECT LOGOTIPO FROM KARVO_FIS.EMPRESA",
                    " WHERE CODIGO_EMPRESA = KARVO.PKG_KARVO.GET_EMPRESA"});
        q.open();
        if (q.eof())
            return std::nullopt;
        const sql::Value& logo = q.fieldByName("LOGOTIPO");
        // A null logo or a column that is not a blob counts as no logo, so decodeBitmap only ever
        // sees blob bytes.
        if (logo.isNull() || logo.type() != sql::Value::Type::Blob)
            return std::nullopt;
        return decodeBitmap(logo.asBlob());
    } catch (...) {
        // The logo is decoration: a page header prints without it rather than fail.
        return std::nullopt;
    }
}

int EmpresaAtual() {
    sql::Query q;
    q.setSql("select KARVO.PKG_KARVO.Get_Empresa EMPRESA from dual");
    q.open();
    if (q.eof())
        return 0;
    const sql::Value& v = q.fieldByName("EMPRESA");
    if (v.isNull())
        return 0;
    // std::lround rounds halves away from zero, so a company code read as 2.5 becomes 3.
    return static_cast<int>(std::lround(v.asDouble()));
}

} // namespace est03::data
