/*
 * Checks guarded: an exception escaping the wrapped action reaches the installed handler with its
 * what() text, SilentAbort ends the action with no message, a non-standard throw still yields a
 * message, a throwing handler stays inside the guard, and nested guards report each error once.
 * The fixture records every handled message and restores the default handler after each test.
 */
#include "errors/error_guard.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using namespace est03::errors;

namespace {

// Installs a recording handler for one test and restores the default afterwards.
class ErrorGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        setErrorHandler([this](const std::exception& error) { messages.emplace_back(error.what()); });
    }
    void TearDown() override { setErrorHandler({}); }

    std::vector<std::string> messages;
};

TEST_F(ErrorGuardTest, UncaughtErrorsReachTheHandlerWithTheirMessage) {
    bool ranToTheEnd = false;
    guarded([] { throw std::runtime_error("ORA-01403: no data found"); });
    // This second call runs and records nothing, so one failing action does not stop later guarded
    // calls.
    guarded([&] { ranToTheEnd = true; });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "ORA-01403: no data found");
    EXPECT_TRUE(ranToTheEnd);
}

TEST_F(ErrorGuardTest, SilentAbortEndsTheActionWithoutAMessage) {
    bool after = false;
    guarded([&] {
        throw SilentAbort();
        after = true;
    });
    EXPECT_FALSE(after);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ErrorGuardTest, NonStandardExceptionsAreStillHandled) {
    guarded([] { throw 42; });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_FALSE(messages[0].empty());
}

TEST_F(ErrorGuardTest, AFailingHandlerDoesNotEscapeTheGuard) {
    setErrorHandler([](const std::exception&) { throw std::logic_error("handler broke"); });
    EXPECT_NO_THROW(guarded([] { throw std::runtime_error("first"); }));
}

TEST_F(ErrorGuardTest, NestedGuardsHandleOnceAtTheInnermostLevel) {
    guarded([] {
        guarded([] { throw std::runtime_error("inner"); });
        throw std::runtime_error("outer");
    });
    // The inner guard handles "inner" without rethrowing, so the outer action goes on and throws
    // its own error, giving exactly two messages in order.
    EXPECT_EQ(messages, (std::vector<std::string>{"inner", "outer"}));
}

} // namespace
