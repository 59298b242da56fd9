// Shared helpers of the report engine tests: the application object fonts need, and readers of the
// texts a rendered page shows.
#pragma once

#include "platform/report/display_locale.h"
#include "platform/report/page.h"

#include <QApplication>
#include <QLocale>
#include <QStringList>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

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

// The process's time zone for one test (the users' own, say), restored afterwards.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            previous_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~TimeZone() {
        if (previous_)
            ::setenv("TZ", previous_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    std::optional<std::string> previous_;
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
