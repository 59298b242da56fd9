// Reads back what a test needs of an XLSX file: sheet names, cells (typed, strings resolved), column
// widths and the number format of a cell's style. The parts come out of the zip with `unzip -p`.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace est03::forms::testing {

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
};

struct XlsxSheet {
    QMap<QString, XlsxCell> cells; // by reference, "A1"
    QMap<int, double> widths;      // by 1-based column
    int rows = 0;                  // <row> elements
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
    QStringList shared;
    {
        QXmlStreamReader xml(unzipPart(xlsx, QStringLiteral("xl/sharedStrings.xml")));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("t"))
                shared << xml.readElementText();
        }
    }
    // Style index -> number format code.
    QStringList styleFormats;
    {
        QMap<int, QString> codes{{14, QStringLiteral("builtin 14")}};
        QXmlStreamReader xml(unzipPart(xlsx, QStringLiteral("xl/styles.xml")));
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("numFmt"))
                codes[xml.attributes().value(QLatin1String("numFmtId")).toInt()] =
                    xml.attributes().value(QLatin1String("formatCode")).toString();
            if (xml.name() == QLatin1String("cellXfs"))
                inCellXfs = xml.isStartElement();
            if (inCellXfs && xml.isStartElement() && xml.name() == QLatin1String("xf"))
                styleFormats << codes.value(xml.attributes().value(QLatin1String("numFmtId")).toInt());
        }
    }
    XlsxSheet sheet;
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
        } else if (name == QLatin1String("v") || name == QLatin1String("t")) {
            const QString content = xml.readElementText();
            XlsxCell cell;
            cell.format = styleFormats.value(style);
            if (type.isEmpty() || type == QLatin1String("n")) {
                cell.number = true;
                bool ok = false;
                cell.value = content.toDouble(&ok);
                cell.text = content; // the raw text, to see that it is in the C form
            } else if (type == QLatin1String("s")) {
                cell.text = shared.value(content.toInt());
            } else {
                cell.text = content;
            }
            sheet.cells[ref] = cell;
        }
    }
    return sheet;
}

} // namespace est03::forms::testing
