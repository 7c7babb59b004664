/*
 * Checks the small pieces that carry signals between blocks: input lists, output user counts and
 * threshold reads. A producer is faked by a descriptor over a constant buffer, so an expected sum
 * or gain can be read straight from the samples. The list tests connect such descriptors under a
 * source id, set an amount for that id, then sum. Amounts go in after the connection, because an
 * id that is not in the list is ignored.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/blocks/EtatSortie.h"
#include "dsp/blocks/LecturePort.h"
#include "dsp/blocks/ListeEntrees.h"
#include "dsp/blocks/SortieDescripteur.h"

namespace
{
// A producer's output: a descriptor over a block buffer of constant value.
struct Sortie
{
    std::vector<float> tampon;
    // Points into the buffer above, so a Sortie must outlive each list that reads its descriptor,
    // and a copy would still point at the first object's samples.
    SortieDescripteur d;
    explicit Sortie(float v, int n = 44)
        : tampon(static_cast<size_t>(n), v)
    {
        d.kind = TypeSortie::Flottants;
        d.rate = CadenceSortie::ParEchantillon;
        d.fdata = tampon.data();
    }
};

// Collects the ids in list order, so comparing the result checks order as well as membership.
template <int N>
std::vector<int> ids(const ListeEntrees<N>& l)
{
    std::vector<int> v;
    for (int i = 0; i < l.nombre(); ++i)
        v.push_back(l.entree(i).sourceId);
    return v;
}
} // namespace

TEST(ListeEntrees, CapacityAndRefusal)
{
    // A list of size N takes N - 1 connections: the fifth is refused here, and the sum stays 1 + 2
    // + 3 + 4 = 10 although id 14 is given an amount too.
    Sortie s1(1.0f), s2(2.0f), s3(3.0f), s4(4.0f), s5(5.0f);
    ListeEntrees<5> l;
    l.reinitialise();
    EXPECT_EQ(l.connecte(&s1.d, 10), ResultatConnexion::Acceptee);
    EXPECT_EQ(l.connecte(&s2.d, 11), ResultatConnexion::Acceptee);
    EXPECT_EQ(l.connecte(&s3.d, 12), ResultatConnexion::Acceptee);
    EXPECT_EQ(l.connecte(&s4.d, 13), ResultatConnexion::Acceptee);
    EXPECT_EQ(l.connecte(&s5.d, 14), ResultatConnexion::ListePleine);
    EXPECT_EQ(l.nombre(), 4);
    for (int id = 10; id <= 14; ++id)
        l.setQuantite(id, 1.0f);
    EXPECT_FLOAT_EQ(l.sommeScalaire(), 10.0f);

    // After a disconnection there is room again.
    l.deconnecte(11);
    EXPECT_EQ((ids(l)), (std::vector<int>{10, 12, 13}));
    EXPECT_EQ(l.connecte(&s5.d, 14), ResultatConnexion::Acceptee);
    EXPECT_EQ((ids(l)), (std::vector<int>{10, 12, 13, 14}));
    // A new connection starts silent.
    EXPECT_EQ(l.entree(3).amount, 0.0f);
    EXPECT_EQ(l.entree(3).current, 0.0f);

    // The smallest list holds one connection.
    ListeEntrees<2> p;
    // Slot 0 can be read while the list is empty, and its id is then -1.
    p.reinitialiseEntrees();
    EXPECT_EQ(p.entree(0).sourceId, -1);
    EXPECT_EQ(p.connecte(&s1.d, 1), ResultatConnexion::Acceptee);
    EXPECT_EQ(p.connecte(&s2.d, 2), ResultatConnexion::ListePleine);
}

TEST(ListeEntrees, RefusesASourceWithoutFloatData)
{
    ListeEntrees<6> l;
    EXPECT_EQ(l.connecte(nullptr, 3), ResultatConnexion::SourceRefusee);
    int positions[44] = {};
    SortieDescripteur pas;
    pas.kind = TypeSortie::PositionsPas;
    pas.fdata = nullptr;
    pas.idata = positions;
    EXPECT_EQ(l.connecte(&pas, 4), ResultatConnexion::SourceRefusee);
    EXPECT_EQ(l.nombre(), 0);
}

TEST(ListeEntrees, RemovalKeepsTheOrderAndTheGains)
{
    Sortie s(1.0f);
    ListeEntrees<6> l;
    // One id may be connected several times; each connection takes its own entry, and a single
    // disconnection by id removes all three.
    for (int id : {1, 2, 1, 3, 1})
        ASSERT_EQ(l.connecte(&s.d, id), 0);
    l.setQuantite(2, 0.25f);
    l.setQuantite(3, 0.75f);
    l.deconnecte(1);
    EXPECT_EQ((ids(l)), (std::vector<int>{2, 3}));
    EXPECT_EQ(l.entree(0).amount, 0.25f);
    EXPECT_EQ(l.entree(1).amount, 0.75f);
    // Unknown ids change nothing.
    l.deconnecte(9);
    l.setQuantite(9, 5.0f);
    EXPECT_EQ((ids(l)), (std::vector<int>{2, 3}));
    EXPECT_EQ(l.entree(0).amount, 0.25f);
}

// A new connection fades in from silence with the reader's time constant and
// is exactly at its amount from the first block that starts within 0.0001.
TEST(ListeEntrees, GlidingSumFadesInNewConnections)
{
    const float fs = 44100.0f;
    // One-pole coefficient for a 10 ms time constant: 441 samples at 44.1 kHz, so k is about
    // 0.002265.
    const float k = static_cast<float>(1.0 - std::exp(-1.0 / (10.0 * fs / 1000.0)));
    Sortie s(1.0f), t(0.5f);
    ListeEntrees<2> l;
    ASSERT_EQ(l.connecte(&s.d, 7), 0);
    l.setQuantite(7, 0.8f);
    std::vector<float> out(44, 123.0f);

    // Blocks until the gain is within 0.0001 of 0.8: 0.8 (1 - k)^(44 b) <= 0.0001.
    const int glissants = static_cast<int>(std::ceil(std::log(0.0001 / 0.8) / (44.0 * std::log(1.0 - k))));
    int b = 0;
    float precedent = 0.0f;
    // The bound ends the loop if the gain never settles. The source is constantly 1, so the output
    // is the gain itself.
    while (b < 200)
    {
        ASSERT_EQ(l.sommeGlissante(out.data(), 44, k), 1);
        ++b;
        if (out[0] == 0.8f && out[43] == 0.8f)
            break;
        EXPECT_GT(out[0], precedent);
        EXPECT_GT(out[43], out[0]);
        precedent = out[43];
    }
    // The logarithm ratio is about 90.08, so 91 blocks glide and the 92nd is the first one flat at
    // 0.8.
    EXPECT_EQ(b, glissants + 1);
    EXPECT_EQ(l.entree(0).current, 0.8f);

    // Later entries add to the first; an empty list leaves the buffer.
    ListeEntrees<5> m;
    // The buffer still holds 0.8 from the loop, so a zero result shows that the first entry
    // overwrites it instead of adding to it.
    m.connecte(&s.d, 1);
    m.connecte(&t.d, 2);
    m.setQuantite(1, 0.0f);
    m.setQuantite(2, 0.0f);
    m.sommeGlissante(out.data(), 44, k);
    EXPECT_EQ(out[5], 0.0f);
    ListeEntrees<5> vide;
    std::fill(out.begin(), out.end(), 3.0f);
    EXPECT_EQ(vide.sommeGlissante(out.data(), 44, k), 0);
    EXPECT_EQ(out[0], 3.0f);
}

TEST(EtatSortie, ClearsOnceAfterTheLastUser)
{
    EtatSortie e;
    e.reinitialise();
    EXPECT_FALSE(e.estActive());
    EXPECT_FALSE(e.doitEffacer()); // never acquired: never cleared
    e.acquiert();
    e.acquiert();
    EXPECT_TRUE(e.estActive());
    EXPECT_FALSE(e.doitEffacer());
    EXPECT_FALSE(e.relache());
    EXPECT_TRUE(e.estActive());
    EXPECT_FALSE(e.doitEffacer());
    EXPECT_TRUE(e.relache());
    EXPECT_FALSE(e.estActive());
    // Reading the request also consumes it, hence true once and then false.
    EXPECT_TRUE(e.doitEffacer());
    EXPECT_FALSE(e.doitEffacer());
    // Never below none.
    EXPECT_TRUE(e.relache());
    EXPECT_EQ(e.nombreUtilisateurs(), 0);
    e.acquiert();
    EXPECT_EQ(e.nombreUtilisateurs(), 1);
}

TEST(LecturePort, StrictThresholds)
{
    Sortie s(0.4f);
    EXPECT_FALSE(LecturePort::estAuDessus(&s.d, LecturePort::seuilDeclenchement));
    // One float step above 0.4 is enough to pass, while 0.4 itself is not.
    s.tampon[0] = std::nextafter(0.4f, 1.0f);
    EXPECT_TRUE(LecturePort::estAuDessus(&s.d, LecturePort::seuilDeclenchement));
    s.tampon[0] = 0.1f;
    EXPECT_FALSE(LecturePort::estAuDessous(&s.d, LecturePort::seuilRelachement));
    s.tampon[0] = std::nextafter(0.1f, 0.0f);
    EXPECT_TRUE(LecturePort::estAuDessous(&s.d, LecturePort::seuilRelachement));
    s.tampon[0] = 0.5f;
    EXPECT_FALSE(LecturePort::estAuDessus(&s.d, LecturePort::seuilMoitie));
    // Only the block value counts.
    s.tampon[1] = 1.0f;
    EXPECT_FALSE(LecturePort::estAuDessus(&s.d, LecturePort::seuilMoitie));
    // A null port reads as silence.
    EXPECT_EQ(LecturePort::valeurBloc(nullptr), 0.0f);
}
