// The committed filter tables are what the generator gives.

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
} // namespace

// The bell is fitted point by point: a refit in the context the point was
// fitted in gives the committed entries.
TEST(AjusteurTablesFiltre, ARefitGivesTheCommittedEntries)
{
    // 2 kHz Q 1 +8 dB, 12 kHz Q 0.5 -12 dB.
    for (const int i : {(8 * 12 + 6) * 31 + 19, (14 * 12 + 4) * 31 + 9})
        verifie(T::Cloche, TableCloche, i);
}

// The low-pass and the shelves are polished after that fit until no point
// moves: the committed tables are where the polish settles, so polishing a
// point again leaves it as it is. The sample holds points the polish works
// on (their cells miss by more than its threshold) and points it leaves.
TEST(AjusteurTablesFiltre, PolishingAgainLeavesThePointsAsTheyAre)
{
    struct Cas
    {
        T::Table table;
        int index;
    };
    const Cas cas[] = {
        // Low-pass: 500 Hz Q 0.5, 2 kHz Q 0.3, 9 kHz Q 2 (a product row,
        // second Q free), 20 kHz Q 4, 17 kHz Q 4.
        {T::PasseBas2, 3 * 15 + 4},
        {T::PasseBas2, 5 * 15 + 3},
        {T::PasseBas2, 12 * 15 + 7},
        {T::PasseBas2, 23 * 15 + 8},
        {T::PasseBas2, 20 * 15 + 8},
        // Shelf: 3 kHz Q 0.3 +26 dB, 10 kHz Q 2 +28 dB, 5 kHz Q 2 -20 dB,
        // 16 kHz Q 0.7 +6 dB (kernel alone), 700 Hz Q 0.7 +10 dB.
        {T::Plateau, (9 * 6 + 0) * 31 + 28},
        {T::Plateau, (13 * 6 + 5) * 31 + 29},
        {T::Plateau, (11 * 6 + 5) * 31 + 5},
        {T::Plateau, (16 * 6 + 2) * 31 + 18},
        {T::Plateau, (5 * 6 + 2) * 31 + 20},
    };
    T a;
    a.charge(T::PasseBas2, TablePasseBas2);
    a.charge(T::Plateau, TablePlateau);
    a.charge(T::Cloche, TableCloche);
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(testing::Message() << "table " << c.table << ", point " << c.index);
        const T::Point attendu = a.point(c.table, c.index);
        const double avant = a.potentiel(c.table, c.index);
        const T::Point obtenu = a.affine(c.table, c.index);
#if defined(_WIN32)
        // Another maths library may round a last digit differently and find
        // a move that helps by a hair; it must not help more than that.
        if (!(obtenu == attendu))
        {
            EXPECT_GT(a.potentiel(c.table, c.index), avant * (1.0 - 1e-4));
            a.setPoint(c.table, c.index, attendu);
            continue;
        }
#endif
        EXPECT_TRUE(obtenu == attendu)
            << "fir " << obtenu.longueurFir << " delay " << obtenu.retardSinc << " corner "
            << obtenu.parametres[0] << " gain " << obtenu.parametres[1] << " q2 " << obtenu.parametres[2];
        EXPECT_EQ(a.potentiel(c.table, c.index), avant);
    }
}
