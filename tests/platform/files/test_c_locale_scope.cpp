// Numbers written for programs keep a decimal point under the users' own locales.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/files/c_locale_scope.h"

using est03::files::CLocaleScope;

namespace {

// Formats with three decimals through snprintf, so the text follows whichever C locale is current
// on the calling thread; 32 bytes hold every value these checks print.
std::string printed(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

TEST(CLocaleScope, NumbersKeepTheirPointWhileTheScopeLastsOnItsThreadOnly) {
    // The process locale is copied into a string because the pointer setlocale returns may be
    // overwritten by the next setlocale call; the copy is restored after the loop.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"pt_BR.UTF-8", "de_DE.UTF-8"}) {
        if (!std::setlocale(LC_ALL, locale)) {
            ADD_FAILURE() << locale << " is not installed (scripts/install-deps.sh makes it)";
            continue;
        }
        ASSERT_EQ(printed(18.066), "18,066") << "the locale shows the fault the scope is for";
        {
            CLocaleScope scope;
            EXPECT_EQ(printed(18.066), "18.066") << locale;
            std::string elsewhere;
            // The lambda writes elsewhere on a new thread, and join() completes before the check
            // reads it.
            std::thread([&] { elsewhere = printed(18.066); }).join();
            EXPECT_EQ(elsewhere, "18,066") << "another thread keeps the process locale";
        }
        EXPECT_EQ(printed(18.066), "18,066") << "the thread's locale comes back";
    }
    std::setlocale(LC_ALL, before.c_str());
}

} // namespace
