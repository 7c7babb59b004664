#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <thread>
#include <vector>

#include "dsp/blocks/CTableSinus.h"

// The library holds the table from load on.
TEST(CTableSinus, BuiltAtLoad)
{
    EXPECT_GE(CTableSinus::nombreReferences(), 1);
    const DescripteurTableSinus* d = CTableSinus::getDescripteur();
    ASSERT_NE(d->table, nullptr);
    EXPECT_EQ(d->size, 8192);
    EXPECT_EQ(d->mask, 8191);
    EXPECT_EQ(d->a, 0.0f);
    EXPECT_EQ(d->b, 0.0f);
}

TEST(CTableSinus, Values)
{
    CTableSinus t;
    t.acquiert();
    const float* s = CTableSinus::getDescripteur()->table;
    EXPECT_EQ(s[0], 0.0f);
    EXPECT_EQ(s[2048], 1.0f);
    EXPECT_EQ(s[6144], -1.0f);
    // The sine of the double nearest pi.
    EXPECT_FLOAT_EQ(s[4096], 1.2246468e-16f);
    EXPECT_NE(s[4096], 0.0f);
    EXPECT_EQ(s[8192], s[0]);
    float ecart = 0.0f;
    for (int i = 0; i < 8192; ++i)
        ecart = std::max(
            ecart, std::fabs(s[i] - static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * i / 8192.0))));
    EXPECT_LE(ecart, 6e-8f);
    t.relache();
}

// Further holders share the table; releases never free it twice and never
// take the count below its holders.
TEST(CTableSinus, SharedReferences)
{
    const int depart = CTableSinus::nombreReferences();
    const float* avant = CTableSinus::getDescripteur()->table;
    const float valeur = avant[100];
    CTableSinus a, b;
    a.acquiert();
    b.acquiert();
    EXPECT_EQ(CTableSinus::nombreReferences(), depart + 2);
    EXPECT_EQ(CTableSinus::getDescripteur()->table, avant);
    EXPECT_EQ(CTableSinus::getDescripteur()->table[100], valeur);
    a.relache();
    b.relache();
    EXPECT_EQ(CTableSinus::nombreReferences(), depart);
    EXPECT_EQ(CTableSinus::getDescripteur()->table, avant);
}

// Dropping the last holder frees the table once; further releases change
// nothing, and the next holder builds it again.
TEST(CTableSinus, LastHolderFreesOnce)
{
    const int depart = CTableSinus::nombreReferences();
    CTableSinus t;
    for (int i = 0; i < depart; ++i)
        t.relache();
    EXPECT_EQ(CTableSinus::nombreReferences(), 0);
    t.relache();
    t.relache();
    EXPECT_EQ(CTableSinus::nombreReferences(), 0);
    t.acquiert();
    EXPECT_EQ(CTableSinus::nombreReferences(), 1);
    const float* s = CTableSinus::getDescripteur()->table;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s[2048], 1.0f);
    EXPECT_EQ(s[8192], 0.0f);
    for (int i = 1; i < depart; ++i)
        t.acquiert();
    EXPECT_EQ(CTableSinus::nombreReferences(), depart);
}

// Engines built and destroyed on several threads at once share one table.
TEST(CTableSinus, AcquisitionsConcurrentes)
{
    // Without the library's own hold, the table is built and freed again
    // and again while the threads race.
    const int depart = CTableSinus::nombreReferences();
    CTableSinus moi;
    for (int i = 0; i < depart; ++i)
        moi.relache();
    std::vector<std::thread> fils;
    for (int k = 0; k < 4; ++k)
        fils.emplace_back(
            []
            {
                CTableSinus t;
                for (int i = 0; i < 2000; ++i)
                {
                    t.acquiert();
                    if (CTableSinus::getDescripteur()->table[2048] != 1.0f)
                        std::abort();
                    t.relache();
                }
            });
    for (std::thread& f : fils)
        f.join();
    EXPECT_EQ(CTableSinus::nombreReferences(), 0);
    for (int i = 0; i < depart; ++i)
        moi.acquiert();
    EXPECT_EQ(CTableSinus::nombreReferences(), depart);
}

// The arithmetic the filters rely on keeps denormals: nothing of ours turned
// flush-to-zero on when it was loaded.
TEST(VirguleFlottante, DenormalsKept)
{
    volatile float petit = std::numeric_limits<float>::min();
    volatile float moitie = 0.5f;
    const float d = petit * moitie;
    EXPECT_NE(d, 0.0f);
    EXPECT_EQ(std::fpclassify(d), FP_SUBNORMAL);
    volatile double pd = std::numeric_limits<double>::min();
    EXPECT_NE(pd * 0.5, 0.0);
}
