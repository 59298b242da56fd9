/*
 * Turns a layout JSON document into a Layout, and rejects any fault in it by throwing a
 * LayoutError. loadLayout reads the file and hands its bytes to parseLayout. parseLayout checks
 * that the JSON is one object, passes it through composeLayout, and gives the result to a fresh
 * Reader. Reader::read walks the root in order: page setup, base font, the fixed bands, then the
 * groups, with band() and element() building each band and its elements. The Reader keeps the
 * names of the band and element being read in band_ and element_, so that fail() can prefix every
 * message with where the fault is.
 */
#include "platform/report/layout_reader.h"

#include "detail/layout_composition.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <limits>

namespace est03::report {

namespace {

// One Reader serves one parse, because names_ and defaultFont_ carry over from read() into every
// element() call and nothing clears them.
class Reader {
public:
    explicit Reader(QString fileName) : file_(std::move(fileName)) {}

    Layout read(const QJsonObject& root);

private:
    // Builds the message as the file, then the band and element when they are set, then the
    // reason. For example: "a.json: band 'detail': element 'x': 'left' must be a number". band_
    // and element_ are cleared after each band or element is read, so a fault outside them names
    // only the file.
    [[noreturn]] void fail(const QString& what) const {
        QString where = file_;
        if (!band_.isEmpty())
            where += QStringLiteral(": band '%1'").arg(band_);
        if (!element_.isEmpty())
            where += QStringLiteral(": element '%1'").arg(element_);
        throw LayoutError((where + QStringLiteral(": ") + what).toStdString());
    }

    // Fails on any key of o that is not in allowed, comparing exactly and case-sensitively. An
    // empty object passes, which is what lets callers check optional sub-objects that object()
    // returned empty.
    void checkKeys(const QJsonObject& o, std::initializer_list<const char*> allowed, const char* what) const {
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool known = false;
            for (const char* a : allowed)
                if (it.key() == QLatin1String(a))
                    known = true;
            if (!known)
                fail(QStringLiteral("unknown %1 key '%2'").arg(QLatin1String(what), it.key()));
        }
    }

    // An absent key gives the fallback, and a present key of the wrong JSON type fails. A JSON
    // null counts as present, so it fails too; the same holds for boolean() and string() below.
    double number(const QJsonObject& o, const char* key, double fallback) const {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        if (!v.isDouble())
            fail(QStringLiteral("'%1' must be a number").arg(QLatin1String(key)));
        return v.toDouble();
    }
    bool boolean(const QJsonObject& o, const char* key, bool fallback) const {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        if (!v.isBool())
            fail(QStringLiteral("'%1' must be true or false").arg(QLatin1String(key)));
        return v.toBool();
    }
    QString string(const QJsonObject& o, const char* key, const QString& fallback = {}) const {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        if (!v.isString())
            fail(QStringLiteral("'%1' must be a string").arg(QLatin1String(key)));
        return v.toString();
    }
    // An absent key yields an empty object, so callers read their defaults from it just as they
    // would from a missing section.
    QJsonObject object(const QJsonObject& o, const char* key) const {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return {};
        if (!v.isObject())
            fail(QStringLiteral("'%1' must be an object").arg(QLatin1String(key)));
        return v.toObject();
    }

    QFont font(const QJsonValue& v, const QFont& base) const;
    QColor color(const QJsonObject& o, const char* key, const QColor& fallback) const;
    int alignment(const QJsonObject& o, int fallback) const;
    PageSetup page(const QJsonObject& o) const;
    Band band(const QJsonValue& v, BandKind kind, const QString& defaultName);
    Element element(const QJsonObject& o);
    BoxListCell cell(const QJsonObject& o, const QFont& base) const;
    std::shared_ptr<BoxListSpec> boxList(const QJsonObject& o, const QFont& base) const;

    QString file_;
    QString band_;
    QString element_;
    QFont defaultFont_;
    QSet<QString> names_;
};

// Starts from base and overrides only the keys given, so {"bold": true} keeps the base family and
// size. A size of zero or less fails. 'family' goes through printFontFamily, so "Arial" becomes
// "Liberation Sans".
QFont Reader::font(const QJsonValue& v, const QFont& base) const {
    if (v.isUndefined())
        return base;
    if (!v.isObject())
        fail(QStringLiteral("'font' must be an object"));
    const QJsonObject o = v.toObject();
    checkKeys(o, {"family", "size", "bold", "italic", "underline"}, "font");
    QFont f(base);
    if (o.contains(QLatin1String("family")))
        f.setFamily(printFontFamily(string(o, "family")));
    const double size = number(o, "size", base.pointSizeF());
    if (size <= 0)
        fail(QStringLiteral("font size must be positive"));
    f.setPointSizeF(size);
    f.setBold(boolean(o, "bold", base.bold()));
    f.setItalic(boolean(o, "italic", base.italic()));
    f.setUnderline(boolean(o, "underline", base.underline()));
    return f;
}

// Accepts a three-item array, read as integer red, green and blue, or any string
// QColor::fromString parses. Anything else, including an array of another length, leaves c invalid
// and fails.
QColor Reader::color(const QJsonObject& o, const char* key, const QColor& fallback) const {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return fallback;
    QColor c;
    if (v.isArray() && v.toArray().size() == 3) {
        const QJsonArray a = v.toArray();
        c = QColor(a[0].toInt(), a[1].toInt(), a[2].toInt());
    } else if (v.isString()) {
        c = QColor::fromString(v.toString());
    }
    if (!c.isValid())
        fail(QStringLiteral("'%1' is not a colour (\"#RRGGBB\" or [r, g, b])").arg(QLatin1String(key)));
    return c;
}

// Splits 'align' on spaces, commas and bars, lower-cases each word, and lets a later word override
// an earlier one on the same axis. A missing or empty value returns the whole fallback. Once any
// word is given, though, the axis it does not name defaults to left or vertical centre, not to the
// fallback. So "center" on a memo gives AlignHCenter|AlignVCenter, not top.
int Reader::alignment(const QJsonObject& o, int fallback) const {
    const QString text = string(o, "align");
    if (text.isEmpty())
        return fallback;
    int horizontal = Qt::AlignLeft, vertical = Qt::AlignVCenter;
    for (const QString& word : text.split(QRegularExpression(QStringLiteral("[ ,|]+")), Qt::SkipEmptyParts)) {
        const QString w = word.toLower();
        if (w == QLatin1String("left"))
            horizontal = Qt::AlignLeft;
        else if (w == QLatin1String("right"))
            horizontal = Qt::AlignRight;
        else if (w == QLatin1String("center") || w == QLatin1String("centre"))
            horizontal = Qt::AlignHCenter;
        else if (w == QLatin1String("top"))
            vertical = Qt::AlignTop;
        else if (w == QLatin1String("bottom"))
            vertical = Qt::AlignBottom;
        else if (w == QLatin1String("middle") || w == QLatin1String("vcenter"))
            vertical = Qt::AlignVCenter;
        else
            fail(QStringLiteral("unknown alignment '%1'").arg(word));
    }
    return horizontal | vertical;
}

// The paper keeps the spelling it was given but is checked case-insensitively against A4, Letter
// and Carta. 'margin' sets all four sides, and each side key overrides it: {"margin": 10, "left":
// 20} gives left 20 and top, right and bottom 10.
PageSetup Reader::page(const QJsonObject& o) const {
    checkKeys(o, {"paper", "orientation", "margin", "left", "top", "right", "bottom"}, "page");
    PageSetup p;
    p.paper = string(o, "paper", p.paper);
    const QString paper = p.paper.toLower();
    if (paper != QLatin1String("a4") && paper != QLatin1String("letter") && paper != QLatin1String("carta"))
        fail(QStringLiteral("unknown paper '%1' (A4, Letter or Carta)").arg(p.paper));
    const QString orientation = string(o, "orientation", QStringLiteral("portrait")).toLower();
    if (orientation != QLatin1String("portrait") && orientation != QLatin1String("landscape"))
        fail(QStringLiteral("orientation must be portrait or landscape"));
    p.landscape = orientation == QLatin1String("landscape");
    const double all = number(o, "margin", 6.35);
    p.leftMm = number(o, "left", all);
    p.topMm = number(o, "top", all);
    p.rightMm = number(o, "right", all);
    p.bottomMm = number(o, "bottom", all);
    return p;
}

// A box-list cell has its own unknown-key check and defaults, including a width of 10 when none is
// given. Its font derives from the box-list element's font, not from the layout default.
BoxListCell Reader::cell(const QJsonObject& o, const QFont& base) const {
    checkKeys(o, {"text", "column", "mask", "date", "left", "width", "align", "font"}, "box-list cell");
    BoxListCell c;
    c.text = string(o, "text");
    c.column = string(o, "column");
    c.mask = string(o, "mask");
    c.isDate = boolean(o, "date", false);
    c.left = number(o, "left", 0);
    c.width = number(o, "width", 10);
    c.alignment = alignment(o, Qt::AlignLeft | Qt::AlignVCenter);
    c.font = font(o.value(QLatin1String("font")), base);
    return c;
}

std::shared_ptr<BoxListSpec> Reader::boxList(const QJsonObject& o, const QFont& base) const {
    auto spec = std::make_shared<BoxListSpec>();
    spec->source = string(o, "source");
    if (spec->source.isEmpty())
        fail(QStringLiteral("a box list needs a 'source'"));
    // The column count is truncated toward zero, so 2.7 becomes 2 and 0.5 becomes 0 and fails.
    spec->columns = int(number(o, "columns", 4));
    if (spec->columns < 1)
        fail(QStringLiteral("'columns' must be at least 1"));
    spec->entryWidth = number(o, "entryWidth", 49.32);
    const QJsonObject title = object(o, "title");
    checkKeys(title, {"height", "font"}, "box-list title");
    // Title and heading heights are 0 when their section is absent, and 4 or 3.5 when the section
    // is present without a height. headingPerColumn is still read from the heading and defaults to
    // true even when there is no heading.
    spec->titleHeight = title.isEmpty() ? 0 : number(title, "height", 4);
    spec->titleFont = font(title.value(QLatin1String("font")), base);
    const QJsonObject heading = object(o, "heading");
    checkKeys(heading, {"height", "perColumn", "cells"}, "box-list heading");
    spec->headingHeight = heading.isEmpty() ? 0 : number(heading, "height", 3.5);
    spec->headingPerColumn = boolean(heading, "perColumn", true);
    // Each entry is read with toObject, so a non-object entry becomes a cell with all defaults
    // instead of failing. A 'cells' value that is not an array gives no cells.
    for (const QJsonValue& v : heading.value(QLatin1String("cells")).toArray())
        spec->heading.push_back(cell(v.toObject(), base));
    const QJsonObject row = object(o, "row");
    checkKeys(row, {"height", "cells"}, "box-list row");
    // The row section is read even when absent, so the row height falls back to 3.2 and can only
    // fail when given as zero or less.
    spec->rowHeight = number(row, "height", 3.2);
    if (spec->rowHeight <= 0)
        fail(QStringLiteral("box-list row height must be positive"));
    for (const QJsonValue& v : row.value(QLatin1String("cells")).toArray())
        spec->entry.push_back(cell(v.toObject(), base));
    return spec;
}

Element Reader::element(const QJsonObject& o) {
    Element e;
    e.name = string(o, "name");
    // element_ is set first so that every fail() inside this method, including those raised by
    // font(), color() and boxList(), names the element. It is cleared only on success, because a
    // failure throws out of the Reader.
    element_ = e.name.isEmpty() ? QStringLiteral("(unnamed)") : e.name;
    const QString kind = string(o, "kind");
    // Kind words match exactly and case-sensitively. A missing 'kind' reads as the empty string
    // and fails as unknown.
    static const std::pair<const char*, ElementKind> kinds[] = {
        {"text", ElementKind::Text},       {"field", ElementKind::Field},
        {"total", ElementKind::Total},     {"system", ElementKind::SystemValue},
        {"image", ElementKind::Image},     {"memo", ElementKind::Memo},
        {"check", ElementKind::CheckMark}, {"colorBand", ElementKind::ColorBand},
        {"line", ElementKind::Line},       {"boxList", ElementKind::BoxList},
    };
    bool found = false;
    for (const auto& [word, k] : kinds)
        if (kind == QLatin1String(word)) {
            e.kind = k;
            found = true;
        }
    if (!found)
        fail(QStringLiteral("unknown element kind '%1'").arg(kind));
    // The allowed keys are the union of what every kind reads. A key only some kinds use, such as
    // 'function' or 'value', is therefore accepted on any kind and ignored there.
    checkKeys(o, {"name",    "kind",   "left",     "top",        "width", "height",
                  "visible", "text",   "column",   "mask",       "date",  "suppressRepeated",
                  "align",   "font",   "color",    "fill",       "pen",   "frame",
                  "checked", "image",  "function", "reset",      "value", "below",
                  "gap",     "source", "columns",  "entryWidth", "title", "heading",
                  "row"},
              "element");
    // Names are compared lower-cased against every element read so far in any band, since names_
    // lives for the whole Reader. Unnamed elements are never checked.
    if (!e.name.isEmpty()) {
        if (names_.contains(e.name.toLower()))
            fail(QStringLiteral("duplicate element name"));
        names_.insert(e.name.toLower());
    }
    e.rect = QRectF(number(o, "left", 0), number(o, "top", 0), number(o, "width", 0), number(o, "height", 0));
    e.visible = boolean(o, "visible", true);
    e.text = string(o, "text");
    e.column = string(o, "column");
    e.mask = string(o, "mask");
    e.isDate = boolean(o, "date", false);
    e.suppressRepeated = boolean(o, "suppressRepeated", false);
    e.font = font(o.value(QLatin1String("font")), defaultFont_);
    e.color = color(o, "color", Qt::black);
    e.fill = color(o, "fill", QColor());
    e.penWidthMm = number(o, "pen", 0.2);
    // Only check marks get a frame by default; 'frame' overrides this either way.
    e.frame = boolean(o, "frame", e.kind == ElementKind::CheckMark);
    e.checked = boolean(o, "checked", false);
    e.imageName = string(o, "image");
    e.below = string(o, "below");
    // NaN marks a gap that was not given. band() replaces it with the measured distance once the
    // anchor is known.
    e.belowGap = number(o, "gap", std::numeric_limits<double>::quiet_NaN());
    // Memos default to the top, so long text starts at the top edge; every other kind is centred
    // vertically.
    const int defaultAlign = e.kind == ElementKind::Memo ? int(Qt::AlignLeft | Qt::AlignTop)
                                                         : int(Qt::AlignLeft | Qt::AlignVCenter);
    e.alignment = alignment(o, defaultAlign);
    switch (e.kind) {
    case ElementKind::Field:
        if (e.column.isEmpty())
            fail(QStringLiteral("a field needs a 'column'"));
        break;
    // The function defaults to "sum" and matches case-sensitively. The reset group is only stored
    // here; read() checks it after all groups exist, since groups are read after these bands.
    case ElementKind::Total: {
        const QString function = string(o, "function", QStringLiteral("sum"));
        if (function == QLatin1String("sum"))
            e.totalFunction = TotalFunction::Sum;
        else if (function == QLatin1String("count"))
            e.totalFunction = TotalFunction::Count;
        else
            fail(QStringLiteral("unknown total function '%1' (sum or count)").arg(function));
        if (e.column.isEmpty())
            fail(QStringLiteral("a total needs a 'column'"));
        e.resetGroup = string(o, "reset");
        break;
    }
    case ElementKind::SystemValue: {
        // A missing 'value' reads as empty and fails like any unknown word.
        const QString value = string(o, "value");
        if (value == QLatin1String("printDateTime"))
            e.systemValue = SystemValueKind::PrintDateTime;
        else if (value == QLatin1String("pageNumber"))
            e.systemValue = SystemValueKind::PageNumber;
        else if (value == QLatin1String("pageCount"))
            e.systemValue = SystemValueKind::PageCount;
        else if (value == QLatin1String("pageNofM"))
            e.systemValue = SystemValueKind::PageNofM;
        else
            fail(QStringLiteral("unknown system value '%1'").arg(value));
        break;
    }
    case ElementKind::BoxList:
        // Passing e.font makes the cells inherit the element's font, which already carries the
        // layout default and any element override.
        e.boxList = boxList(o, e.font);
        break;
    default:
        break;
    }
    // This check runs after the kind-specific checks, so a field without a column is reported
    // before a negative size. Line elements are exempt from it.
    if (e.kind != ElementKind::Line && (e.rect.width() < 0 || e.rect.height() < 0))
        fail(QStringLiteral("width and height must not be negative"));
    element_.clear();
    return e;
}

Band Reader::band(const QJsonValue& v, BandKind kind, const QString& defaultName) {
    // A JSON null fails here too. Only the optional top-level bands skip null, through
    // optionalBand; a null 'detail' or group 'header' reaches this check.
    if (!v.isObject())
        fail(QStringLiteral("band '%1' must be an object").arg(defaultName));
    const QJsonObject o = v.toObject();
    Band b;
    b.kind = kind;
    // The name defaults to the key or derived name the caller gives, e.g. "title" or a group's
    // name plus "Header". band_ is set right after, so later failures name the band.
    b.name = string(o, "name", defaultName);
    band_ = b.name;
    checkKeys(o, {"name", "height", "visible", "split", "elements"}, "band");
    b.height = number(o, "height", 0);
    if (b.height < 0)
        fail(QStringLiteral("height must not be negative"));
    b.visible = boolean(o, "visible", true);
    b.split = boolean(o, "split", false);
    const QJsonValue elements = o.value(QLatin1String("elements"));
    // An absent 'elements' is allowed: toArray on it yields an empty list, giving a band with no
    // elements.
    if (!elements.isUndefined() && !elements.isArray())
        fail(QStringLiteral("'elements' must be an array"));
    for (const QJsonValue& ev : elements.toArray()) {
        if (!ev.isObject())
            fail(QStringLiteral("every element must be an object"));
        b.elements.push_back(element(ev.toObject()));
    }
    // Anchors are resolved in a second pass over the finished list, so 'below' may name an element
    // listed later in the same band.
    for (Element& e : b.elements) {
        if (e.below.isEmpty())
            continue;
        const Element* anchor = b.find(e.below);
        element_ = e.name;
        if (!anchor)
            fail(QStringLiteral("'below' names '%1', which is not an element of this band").arg(e.below));
        if (anchor == &e)
            fail(QStringLiteral("an element cannot be placed below itself"));
        element_.clear();
        // With no 'gap', the gap is taken from the layout as drawn. An element at top 20 below an
        // anchor with top 5 and height 10 gets 20 − 15 = 5.
        if (std::isnan(e.belowGap))
            e.belowGap = e.rect.top() - anchor->rect.bottom();
    }
    band_.clear();
    return b;
}

Layout Reader::read(const QJsonObject& root) {
    // Bands are read in a fixed order, then the groups. Only after everything is built come the
    // checks that span bands: band names are unique, break elements exist, and reset groups exist.
    // Each of these needs the whole layout.
    checkKeys(root,
              {"name", "page", "pageOutline", "font", "title", "pageHeader", "groups", "detail", "summary",
               "pageFooter"},
              "layout");
    Layout layout;
    layout.fileName = file_;
    layout.name = string(root, "name");
    layout.page = page(object(root, "page"));
    layout.pageOutline = string(root, "pageOutline", layout.pageOutline);
    // defaultFont_ must be set before any band is read, because element() starts every element
    // font from it. The base is Arial, printed as Liberation Sans, at 8 pt, and the root 'font'
    // overrides it.
    QFont base(printFontFamily(QStringLiteral("Arial")));
    base.setPointSizeF(8);
    defaultFont_ = font(root.value(QLatin1String("font")), base);

    // An absent key and a JSON null both mean the band is left out.
    auto optionalBand = [&](const char* key, BandKind kind) -> std::optional<Band> {
        const QJsonValue v = root.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        return band(v, kind, QLatin1String(key));
    };
    layout.title = optionalBand("title", BandKind::Title);
    layout.pageHeader = optionalBand("pageHeader", BandKind::PageHeader);
    if (!root.contains(QLatin1String("detail")))
        fail(QStringLiteral("the layout has no 'detail' band"));
    layout.detail = band(root.value(QLatin1String("detail")), BandKind::Detail, QStringLiteral("detail"));
    layout.summary = optionalBand("summary", BandKind::Summary);
    layout.pageFooter = optionalBand("pageFooter", BandKind::PageFooter);

    const QJsonValue groups = root.value(QLatin1String("groups"));
    if (!groups.isUndefined() && !groups.isArray())
        fail(QStringLiteral("'groups' must be an array"));
    for (const QJsonValue& gv : groups.toArray()) {
        // A non-object group entry becomes an empty object and then fails for lacking a name.
        const QJsonObject o = gv.toObject();
        GroupLevel g;
        g.name = string(o, "name");
        // Group-level failures carry "group <name>" as their band. It is cleared before the header
        // and footer are read, so those name their own bands.
        band_ = QStringLiteral("group ") + g.name;
        if (g.name.isEmpty())
            fail(QStringLiteral("every group needs a 'name'"));
        checkKeys(
            o, {"name", "breakColumn", "breakElement", "reprintHeader", "keepTogether", "header", "footer"},
            "group");
        g.breakColumn = string(o, "breakColumn");
        g.breakElement = string(o, "breakElement");
        // Both empty or both set fails; exactly one must be given.
        if (g.breakColumn.isEmpty() == g.breakElement.isEmpty())
            fail(QStringLiteral("a group breaks on exactly one of 'breakColumn' and 'breakElement'"));
        g.reprintHeader = boolean(o, "reprintHeader", true);
        g.keepTogether = boolean(o, "keepTogether", false);
        band_.clear();
        if (o.contains(QLatin1String("header")))
            g.header = band(o.value(QLatin1String("header")), BandKind::GroupHeader,
                            g.name + QStringLiteral("Header"));
        if (o.contains(QLatin1String("footer")))
            g.footer = band(o.value(QLatin1String("footer")), BandKind::GroupFooter,
                            g.name + QStringLiteral("Footer"));
        layout.groups.push_back(std::move(g));
    }
    // Names compare lower-cased. For example, a group named "page" with a header gets the band
    // name "pageHeader", which clashes with a top-level pageHeader band when layout.bands() yields
    // both.
    QSet<QString> bandNames;
    for (Band* b : layout.bands()) {
        if (bandNames.contains(b->name.toLower()))
            fail(QStringLiteral("duplicate band name '%1'").arg(b->name));
        bandNames.insert(b->name.toLower());
    }
    // This runs after all bands exist, because a break element may sit in any band, including one
    // read after the group.
    for (const GroupLevel& g : layout.groups)
        if (!g.breakElement.isEmpty() && !layout.findElement(g.breakElement))
            fail(QStringLiteral("group '%1' breaks on element '%2', which the layout does not have")
                     .arg(g.name, g.breakElement));
    {
        // Reset groups match group names case-insensitively. On a miss, band_ and element_ are set
        // again so the message points at the total.
        for (Band* b : layout.bands())
            for (const Element& e : b->elements)
                if (e.kind == ElementKind::Total && !e.resetGroup.isEmpty()) {
                    bool known = false;
                    for (const GroupLevel& other : layout.groups)
                        known = known || other.name.compare(e.resetGroup, Qt::CaseInsensitive) == 0;
                    if (!known) {
                        band_ = b->name;
                        element_ = e.name;
                        fail(QStringLiteral("total resets on unknown group '%1'").arg(e.resetGroup));
                    }
                }
    }
    return layout;
}

} // namespace

// The comparison is case-insensitive; every other family is returned unchanged.
QString printFontFamily(const QString& family) {
    if (family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    return family;
}

// Syntax errors report the byte offset and reason from QJsonParseError. A valid document whose top
// level is not an object fails. The Reader's key and type checks apply to what composeLayout
// returns, not to the raw bytes.
Layout parseLayout(const QByteArray& json, const QString& fileName) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw LayoutError(QStringLiteral("%1: invalid JSON at offset %2: %3")
                              .arg(fileName)
                              .arg(error.offset)
                              .arg(error.errorString())
                              .toStdString());
    if (!doc.isObject())
        throw LayoutError(
            QStringLiteral("%1: a layout file holds one JSON object").arg(fileName).toStdString());
    return Reader(fileName).read(composeLayout(doc.object(), fileName));
}

// The whole file is read at once. An open failure carries QFile's error text, and the path names
// the source in every later message.
Layout loadLayout(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw LayoutError(
            QStringLiteral("%1: cannot open layout file: %2").arg(path, file.errorString()).toStdString());
    return parseLayout(file.readAll(), path);
}

} // namespace est03::report
