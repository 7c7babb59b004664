// The committed filter tables are what the generator gives: a sample of
// points refitted in the context they were fitted in comes out the same.

#include <gtest/gtest.h>

#include "dsp/blocks/TablesCorrectionFiltre.h"
#include "tools/AjusteurTablesFiltre.h"

namespace
{
using T = AjusteurTablesFiltre;

void verifie(T::Table table, const TableCorrection& commise, int index)
{
    SCOPED_TRACE(testing::Message() << "table " << table << ", point " << index);
    T a;
    a.charge(table, commise);
    const T::Point attendu = a.point(table, index);
    a.provisoiresApres(table, index);
    const T::Point obtenu = a.ajuste(table, index);
#if defined(_WIN32)
    // Another maths library may round a last digit differently and lead the
    // search to another point of a tie; it must be as good as the committed
    // one.
    if (!(obtenu == attendu))
    {
        EXPECT_NEAR(a.evalue(table, index, obtenu), a.evalue(table, index, attendu), 0.01);
        return;
    }
#endif
    EXPECT_EQ(obtenu.longueurFir, attendu.longueurFir);
    EXPECT_EQ(obtenu.retardSinc, attendu.retardSinc);
    EXPECT_EQ(obtenu.indiceLongueurSinc, attendu.indiceLongueurSinc);
    EXPECT_EQ(obtenu.largeurFenetre, attendu.largeurFenetre);
    EXPECT_EQ(obtenu.codeConception, attendu.codeConception);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(obtenu.parametres[k], attendu.parametres[k]) << k;
}
}

TEST(AjusteurTablesFiltre, PointsRegeneres)
{
    // Low-pass: 2 kHz Q 0.7, 9 kHz Q 2 (a product row, second Q fitted),
    // 17 kHz Q 4.
    for (const int i : {5 * 15 + 5, 12 * 15 + 7, 20 * 15 + 8})
        verifie(T::PasseBas2, TablePasseBas2, i);
    // Shelf: 700 Hz, 5 kHz Q 2 -20 dB (kernel), 16 kHz Q 0.7 +6 dB (kernel
    // alone).
    for (const int i : {(5 * 6 + 2) * 31 + 20, (11 * 6 + 5) * 31 + 5, (16 * 6 + 2) * 31 + 18})
        verifie(T::Plateau, TablePlateau, i);
    // Bell: 2 kHz Q 1 +8 dB, 12 kHz Q 0.5 -12 dB.
    for (const int i : {(8 * 12 + 6) * 31 + 19, (14 * 12 + 4) * 31 + 9})
        verifie(T::Cloche, TableCloche, i);
}
