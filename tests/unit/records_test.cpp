/*
 * Exercises how the matrix and item records use elements taken from a Storage: plain copies share
 * them, an empty size still gives a valid record, and a request that cannot be met ends the
 * process. The variant's storage_site given to the Storage also supplies the header and line in
 * the fatal message.
 */
#include <gtest/gtest.h>

#include <climits>

#include "records.hpp"
#include "variants.hpp"

using namespace hrm;

TEST(Records, MatCopiesShareElements) {
    Storage s(kRaterMode.storage_site);
    Mat<int> m;
    m.Mat2(s, 3, 4);
    EXPECT_EQ(m.nrow, 3);
    EXPECT_EQ(m.ncol, 4);
    const Mat<int> copy = m;  // made before the elements change
    for (int i = 0; i < 12; ++i)
        m.elem[i] = i;
    // Rows lie one after another, so row 2, column 1 is element 2 * 4 + 1 = 9, and the fill gave
    // each element its own index.
    EXPECT_EQ(copy.elem[2 * copy.ncol + 1], 9);
    copy.elem[0] = 42;  // writes through a copy reach the original
    EXPECT_EQ(m.elem[0], 42);
}

TEST(Records, QuestCopySharesStepsButNotLocation) {
    Storage s(kRaterMode.storage_site);
    Quest q;
    q.SetNcat(s, 4);
    ASSERT_EQ(q.ncat, 4);
    for (int j = 0; j < 3; ++j)
        q.gamma[j] = 0.0;
    q.beta = 0.0;
    const Quest copy = q;
    q.gamma[1] = 0.5;
    q.beta = 1.0;
    // Both records point to the same steps, so 0.5 shows in the copy; beta is a plain member and
    // keeps the 0.0 it had when copied.
    EXPECT_EQ(copy.gamma[1], 0.5);
    EXPECT_EQ(copy.beta, 0.0);
}

TEST(Records, EmptyMatrixIsValid) {
    Storage s(kMixedFormat.storage_site);
    Mat<double> m;
    m.Mat2(s, 0, 5);
    EXPECT_NE(m.elem, nullptr);
    EXPECT_EQ(m.nrow, 0);
    Quest q;
    q.SetNcat(s, 1);  // no steps, still a valid record
    EXPECT_NE(q.gamma, nullptr);
}

// Exhausted storage ends the process with the standard assertion message,
// naming each estimator's own record header and line.
TEST(RecordsDeathTest, ExhaustedStorageIsAFatalAssertion) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Storage s(kRaterMode.storage_site);
            Mat<double> m;
            m.Mat2(s, INT_MAX, INT_MAX);
        },
        "PCM\\.hpp:20: void Mat<Type>::Mat2 \\(int, int\\) \\[with Type = double\\]: Assertion `elem!=0' failed\\.");
    EXPECT_DEATH(
        {
            Storage s(kMixedFormat.storage_site);
            Mat<int> m;
            m.Mat2(s, INT_MAX, INT_MAX);
        },
        "PCMMC\\.hpp:16: void Mat<Type>::Mat2 \\(int, int\\) \\[with Type = int\\]: Assertion `elem!=0' failed\\.");
    // The steps' message is checked by calling the failure function directly, without exhausting
    // any storage.
    EXPECT_DEATH(fail_assertion("gamma!=0", kRaterMode.storage_site.header, kRaterMode.storage_site.setncat_line,
                                "void Quest::SetNcat (int)"),
                 "PCM\\.hpp:101: void Quest::SetNcat \\(int\\): Assertion `gamma!=0' failed\\.");
}
