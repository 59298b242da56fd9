// Reads back what a test needs of an XLSX file: sheet names, cells (typed, strings resolved, formulas
// seen), column widths, the number format and boldness of a cell's style, and whether every part read
// is well-formed XML. The parts come out of the zip with `unzip -p`.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <vector>

namespace est03::spreadsheet::testing {

inline QByteArray unzipPart(const QString& xlsx, const QString& part) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, part});
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

struct XlsxCell {
    bool number = false;
    double value = 0;
    QString text;
    QString format; // the number format of the cell's style ("" for the general one)
    bool bold = false;
    bool formula = false; // the cell holds a formula (<f>), which the spreadsheet would run
};

struct XlsxSheet {
    QMap<QString, XlsxCell> cells; // by reference, "A1"
    QMap<int, double> widths;      // by 1-based column
    int rows = 0;                  // <row> elements
    bool wellFormed = true;        // the sheet, the shared strings and the styles parse as XML
    bool has(const QString& ref) const { return cells.contains(ref); }
    XlsxCell at(const QString& ref) const { return cells.value(ref); }
};

inline QStringList xlsxSheetNames(const QString& xlsx) {
    QStringList names;
    QXmlStreamReader xml(unzipPart(xlsx, QStringLiteral("xl/workbook.xml")));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("sheet"))
            names << xml.attributes().value(QLatin1String("name")).toString();
    }
    return names;
}

inline XlsxSheet readXlsxSheet(const QString& xlsx, int sheetNumber = 1) {
    XlsxSheet sheet;
    QStringList shared;
    {
        QXmlStreamReader xml(unzipPart(xlsx, QStringLiteral("xl/sharedStrings.xml")));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("t"))
                shared << xml.readElementText();
        }
        // A workbook written in constant-memory mode has no shared strings at all.
        sheet.wellFormed = !xml.hasError() || xml.error() == QXmlStreamReader::PrematureEndOfDocumentError;
    }
    // Style index -> number format code and boldness.
    QStringList styleFormats;
    std::vector<bool> styleBold;
    {
        QMap<int, QString> codes{{14, QStringLiteral("builtin 14")}};
        std::vector<bool> fontBold;
        QXmlStreamReader xml(unzipPart(xlsx, QStringLiteral("xl/styles.xml")));
        bool inCellXfs = false, inFonts = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("numFmt"))
                codes[xml.attributes().value(QLatin1String("numFmtId")).toInt()] =
                    xml.attributes().value(QLatin1String("formatCode")).toString();
            if (xml.name() == QLatin1String("fonts"))
                inFonts = xml.isStartElement();
            if (inFonts && xml.isStartElement() && xml.name() == QLatin1String("font"))
                fontBold.push_back(false);
            if (inFonts && xml.isStartElement() && xml.name() == QLatin1String("b") && !fontBold.empty())
                fontBold.back() = true;
            if (xml.name() == QLatin1String("cellXfs"))
                inCellXfs = xml.isStartElement();
            if (inCellXfs && xml.isStartElement() && xml.name() == QLatin1String("xf")) {
                styleFormats << codes.value(xml.attributes().value(QLatin1String("numFmtId")).toInt());
                const auto font = std::size_t(xml.attributes().value(QLatin1String("fontId")).toInt());
                styleBold.push_back(font < fontBold.size() && fontBold[font]);
            }
        }
        sheet.wellFormed = sheet.wellFormed && !xml.hasError();
    }
    QXmlStreamReader xml(unzipPart(xlsx, QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheetNumber)));
    QString ref, type;
    int style = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("col")) {
            const int min = xml.attributes().value(QLatin1String("min")).toInt();
            const int max = xml.attributes().value(QLatin1String("max")).toInt();
            for (int c = min; c <= max; ++c)
                sheet.widths[c] = xml.attributes().value(QLatin1String("width")).toDouble();
        } else if (name == QLatin1String("row")) {
            ++sheet.rows;
        } else if (name == QLatin1String("c")) {
            ref = xml.attributes().value(QLatin1String("r")).toString();
            type = xml.attributes().value(QLatin1String("t")).toString();
            style = xml.attributes().value(QLatin1String("s")).toInt();
        } else if (name == QLatin1String("f")) {
            sheet.cells[ref].formula = true;
        } else if (name == QLatin1String("v") || name == QLatin1String("t")) {
            const QString content = xml.readElementText();
            XlsxCell& cell = sheet.cells[ref];
            cell.format = styleFormats.value(style);
            cell.bold = std::size_t(style) < styleBold.size() && styleBold[std::size_t(style)];
            if (type.isEmpty() || type == QLatin1String("n")) {
                cell.number = true;
                cell.value = content.toDouble();
                cell.text = content; // the raw text, to see that it is in the C form
            } else if (type == QLatin1String("s")) {
                cell.text = shared.value(content.toInt());
            } else {
                cell.text = content;
            }
        }
    }
    sheet.wellFormed = sheet.wellFormed && !xml.hasError();
    return sheet;
}

} // namespace est03::spreadsheet::testing
