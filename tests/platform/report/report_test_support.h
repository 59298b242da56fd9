// Shared helpers of the report engine tests: the application object fonts need, and readers of the
// texts a rendered page shows.
#pragma once

#include "platform/report/display_locale.h"
#include "platform/report/page.h"

#include <QApplication>
#include <QLocale>
#include <QStringList>

namespace est03::report::test_support {

inline void ensureApplication() {
    if (QApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "test_platform_report";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
}

// Sets pt_BR as the running locale and as the session's display locale for the lifetime of the object.
class BrazilianLocale {
public:
    BrazilianLocale() : previous_(QLocale()), previousDisplay_(displayLocale()) {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        setDisplayLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }
    ~BrazilianLocale() {
        QLocale::setDefault(previous_);
        setDisplayLocale(previousDisplay_);
    }

private:
    QLocale previous_;
    QLocale previousDisplay_;
};

inline QStringList texts(const Page& page) {
    QStringList out;
    for (const Primitive& p : page.items)
        if (p.kind == Primitive::Kind::Text)
            out << p.text;
    return out;
}

inline const Primitive* findText(const Page& page, const QString& text) {
    for (const Primitive& p : page.items)
        if (p.kind == Primitive::Kind::Text && p.text == text)
            return &p;
    return nullptr;
}

inline int countText(const Page& page, const QString& text) {
    int n = 0;
    for (const Primitive& p : page.items)
        n += p.kind == Primitive::Kind::Text && p.text == text;
    return n;
}

} // namespace est03::report::test_support
