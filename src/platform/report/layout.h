// The layout model of the banded report engine: page set-up, bands, group levels and named elements.
// A layout is read from a layout file (see LAYOUT_FORMAT.md); print handlers change its elements while
// the report prints, and those changes stay until a handler changes them again.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace est03::report {

enum class ElementKind { Text, Field, Total, SystemValue, Image, Memo, CheckMark, ColorBand, Line, BoxList };

enum class TotalFunction { Sum, Count };

enum class SystemValueKind { PrintDateTime, PageNumber, PageCount, PageNofM };

// One cell of a box-list entry or heading: a fixed text or a column of the list's source.
struct BoxListCell {
    QString text;   // fixed text (heading, or a literal such as "-")
    QString column; // column of the list's source; empty = fixed text
    QString mask;
    bool isDate = false;
    double left = 0; // mm from the entry's left edge
    double width = 10;
    int alignment = 0;
    QFont font;
};

struct BoxListSpec {
    QString source;  // name of the data source the caller supplies
    int columns = 4; // entries per row, filled left to right
    double entryWidth = 49.32;
    double titleHeight = 4; // 0 = no title line
    QFont titleFont;
    double headingHeight = 3.5; // 0 = no heading
    bool headingPerColumn = true;
    std::vector<BoxListCell> heading;
    double rowHeight = 3.2;
    std::vector<BoxListCell> entry;
};

struct Element {
    QString name;
    ElementKind kind = ElementKind::Text;
    QRectF rect; // mm relative to the band; changed by handlers to move an element
    bool visible = true;
    QString text; // caption, memo text, box-list title; handlers may set it
    QString column;
    QString mask;
    bool isDate = false;           // field/total: the value is a date even without a date mask
    bool suppressRepeated = false; // field: print only when the text differs from the previous row's
    int alignment = 0;             // Qt::Alignment
    QFont font;
    QColor color = Qt::black;
    QColor fill;             // colour band, check mark background
    double penWidthMm = 0.2; // line, frames
    bool frame = false;      // draw a frame around text/field/memo/check mark
    bool checked = false;    // check mark value (when no column)
    QString imageName;       // image supplied by the caller under this name
    QImage image;            // image set by a handler; wins over imageName
    TotalFunction totalFunction = TotalFunction::Sum;
    QString resetGroup; // total: group whose footer resets it; empty = whole report
    SystemValueKind systemValue = SystemValueKind::PrintDateTime;
    QString below;       // name of an element of the same band this one is placed below ...
    double belowGap = 0; // ... this far under its bottom (from the file, so moving either keeps it)
    std::shared_ptr<BoxListSpec> boxList;

    void setText(const QString& t) { text = t; }
    void setVisible(bool v) { visible = v; }
    void setLeft(double mm) { rect.moveLeft(mm); }
    void setTop(double mm) { rect.moveTop(mm); }
    void setWidth(double mm) { rect.setWidth(mm); }
    void setBold(bool bold) { font.setBold(bold); }
    void setChecked(bool c) { checked = c; }
};

enum class BandKind { Title, PageHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

struct Band {
    QString name;
    BandKind kind = BandKind::Detail;
    double height = 0; // design height in mm
    bool visible = true;
    // A band taller than what is left of the page moves to the next page; with `split` it instead
    // breaks between box-list rows whenever its first part fits.
    bool split = false;
    std::vector<Element> elements;

    Element* find(const QString& elementName);
};

struct GroupLevel {
    QString name;
    QString breakColumn;  // break when this column's value changes ...
    QString breakElement; // ... or when the printed text of this element changes
    bool reprintHeader = true;
    bool keepTogether = false;
    std::optional<Band> header;
    std::optional<Band> footer;
};

struct PageSetup {
    QString paper = QStringLiteral("A4"); // "A4" or "Letter" (also "Carta")
    bool landscape = false;
    double leftMm = 6.35, topMm = 6.35, rightMm = 6.35, bottomMm = 6.35;

    QSizeF sizeMm() const;
};

struct Layout {
    QString name;
    QString fileName;
    PageSetup page;
    QString pageOutline = QStringLiteral("%1"); // each page's entry in the outline; %1 = page number
    std::optional<Band> title;
    std::optional<Band> pageHeader;
    std::vector<GroupLevel> groups; // outermost first
    Band detail;
    std::optional<Band> summary;
    std::optional<Band> pageFooter;

    // Every band, in no particular order; for look-ups by name.
    std::vector<Band*> bands();
    Band* findBand(const QString& bandName);
    // The element of this name in any band (names are unique in a layout).
    Element* findElement(const QString& elementName);
};

} // namespace est03::report
