/*
 * Finds bands and elements of a layout by name, ignoring case, and gives a page's size in
 * millimetres. Layout::bands gathers pointers to every band that is present, and findBand and
 * findElement walk that list, returning the first match or null.
 */
#include "platform/report/layout.h"

namespace est03::report {

Element* Band::find(const QString& elementName) {
    for (auto& e : elements)
        if (e.name.compare(elementName, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

// "Letter" or "Carta" gives 215.9 × 279.4 mm. Any other paper name, A4 included, gives 210 × 297.
// Landscape swaps width and height.
QSizeF PageSetup::sizeMm() const {
    const bool letter = paper.compare(QLatin1String("Letter"), Qt::CaseInsensitive) == 0 ||
                        paper.compare(QLatin1String("Carta"), Qt::CaseInsensitive) == 0;
    const QSizeF portrait = letter ? QSizeF(215.9, 279.4) : QSizeF(210.0, 297.0);
    return landscape ? portrait.transposed() : portrait;
}

// The pointers lead into this layout's own members, so growing groups can move the group bands
// they point at.
std::vector<Band*> Layout::bands() {
    std::vector<Band*> out;
    if (title)
        out.push_back(&*title);
    if (pageHeader)
        out.push_back(&*pageHeader);
    for (auto& g : groups) {
        if (g.header)
            out.push_back(&*g.header);
        if (g.footer)
            out.push_back(&*g.footer);
    }
    out.push_back(&detail);
    if (summary)
        out.push_back(&*summary);
    if (pageFooter)
        out.push_back(&*pageFooter);
    return out;
}

Band* Layout::findBand(const QString& bandName) {
    for (Band* b : bands())
        if (b->name.compare(bandName, Qt::CaseInsensitive) == 0)
            return b;
    return nullptr;
}

// If a name repeats, the first match in bands() order wins.
Element* Layout::findElement(const QString& elementName) {
    for (Band* b : bands())
        if (Element* e = b->find(elementName))
            return e;
    return nullptr;
}

} // namespace est03::report
