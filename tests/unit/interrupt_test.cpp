/*
 * Raises SIGINT and SIGTERM in its own process and checks what is noted after catching, raising
 * and releasing.
 */
#include <gtest/gtest.h>

#include <csignal>

#include "interrupt.hpp"

using namespace hrm;

TEST(Interrupt, SignalsAreNotedNotFatal) {
    for (const int sig : {SIGINT, SIGTERM}) {
        catch_interrupts();
        EXPECT_EQ(interrupt_signal(), 0);
        std::raise(sig);  // the test goes on: the handler only notes it
        EXPECT_EQ(interrupt_signal(), sig);
        release_interrupts();
        EXPECT_EQ(interrupt_signal(), 0);
    }
    // The status is 128 plus the signal number: 128 + 2 and 128 + 15.
    EXPECT_EQ(interrupt_status(SIGINT), 130);
    EXPECT_EQ(interrupt_status(SIGTERM), 143);
}
