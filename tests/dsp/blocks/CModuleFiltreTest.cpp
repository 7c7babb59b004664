#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "OutilsReponse.h"
#include "dsp/blocks/CModuleFiltre.h"

namespace
{
constexpr int bloc = 44;
constexpr float rythme = 44100.0f;

// A producer's audio output whose block the test writes.
struct Source
{
    std::vector<float> tampon = std::vector<float>(bloc, 0.0f);
    SortieDescripteur d{TypeSortie::Flottants, CadenceSortie::ParEchantillon, nullptr, nullptr, 1.0f, 1.0f};
    Source() { d.fdata = tampon.data(); }
    void remplit(float v) { tampon.assign(bloc, v); }
};

struct Module
{
    CModuleFiltre m;
    Source s;
    SortieDescripteur* sortie = nullptr;
    Module()
    {
        EXPECT_EQ(m.prepare(rythme, bloc), 0);
        s.remplit(1.0f);
    }
    // Connected, held and voice-active, with a settled input gain of 1.
    void enMarche(float gain = 1.0f)
    {
        EXPECT_EQ(m.connecteDestination(0, &s.d, 7), 0);
        m.setQuantiteModulation(7, 0, 0, gain);
        sortie = m.acquiertSource();
        m.setVoixActive(1);
    }
    const float* y() const { return m.getSortie(); }
};

double gainMesure(Module& x, double f)
{
    // Least-squares fit of the settled output to a sine and a cosine.
    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
    for (int b = 0; b < 400; ++b)
    {
        for (int j = 0; j < bloc; ++j)
            x.s.tampon[static_cast<size_t>(j)] =
                static_cast<float>(std::sin(2.0 * outils::pi * f * (b * bloc + j) / rythme));
        x.m.traite();
        if (b < 200)
            continue;
        for (int j = 0; j < bloc; ++j)
        {
            const double t = 2.0 * outils::pi * f * (b * bloc + j) / rythme;
            const double sv = std::sin(t), cv = std::cos(t), yv = x.y()[j];
            ss += sv * sv;
            cc += cv * cv;
            sc += sv * cv;
            ys += yv * sv;
            yc += yv * cv;
        }
    }
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
    return outils::dB(std::hypot(a, b));
}
} // namespace

TEST(CModuleFiltre, SilentUntilConnectedHeldAndActive)
{
    Module x;
    SortieDescripteur* d = x.m.acquiertSource();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->kind, TypeSortie::Flottants);
    EXPECT_EQ(d->rate, CadenceSortie::ParEchantillon);
    EXPECT_EQ(d->fdata, x.y());
    EXPECT_EQ(d->a, 1.0f);
    EXPECT_EQ(x.m.estActif(), 1);

    // Held and active but without a connection: a block of zeros, however
    // much stood in the buffer.
    x.m.setVoixActive(1);
    for (int j = 0; j < bloc; ++j)
        d->fdata[j] = 3.0f;
    x.m.traite();
    for (int j = 0; j < bloc; ++j)
        ASSERT_EQ(x.y()[j], 0.0f);

    // Connected but the voice is off, or not held: nothing passes.
    Module y;
    EXPECT_EQ(y.m.connecteDestination(0, &y.s.d, 1), 0);
    y.m.setQuantiteModulation(1, 0, 0, 1.0f);
    for (int b = 0; b < 10; ++b)
        y.m.traite();
    EXPECT_EQ(y.y()[bloc - 1], 0.0f);
    y.m.setVoixActive(1);
    y.m.traite();
    EXPECT_EQ(y.y()[bloc - 1], 0.0f);
    y.m.acquiertSource();
    y.m.traite();
    EXPECT_GT(y.y()[bloc - 1], 0.0f);

    // The filter did not run while there was no input: a module connected
    // late answers the first block exactly as a fresh one does.
    Module tard, neuf;
    tard.m.setFiltre(3000.0f, 2.0f, 0.0f, 0);
    neuf.m.setFiltre(3000.0f, 2.0f, 0.0f, 0);
    tard.m.acquiertSource();
    tard.m.setVoixActive(1);
    for (int b = 0; b < 20; ++b)
        tard.m.traite();
    tard.enMarche();
    neuf.enMarche();
    for (int b = 0; b < 5; ++b)
    {
        tard.m.traite();
        neuf.m.traite();
        for (int j = 0; j < bloc; ++j)
            ASSERT_EQ(tard.y()[j], neuf.y()[j]) << b << " " << j;
    }
}

TEST(CModuleFiltre, InputGainGlidesInTenMilliseconds)
{
    // A flat shelf where no kernel is built: the output is the input gain.
    Module x;
    x.m.setFiltre(1000.0f, 0.7f, 0.0f, 1);
    x.enMarche(0.5f);
    const double k = 1.0 - std::exp(-1.0 / (10.0 * 44.1));
    int blocExact = -1;
    for (int b = 0; b < 200 && blocExact < 0; ++b)
    {
        x.m.traite();
        if (x.y()[0] == 0.5f && x.y()[bloc - 1] == 0.5f)
        {
            blocExact = b;
            break;
        }
        for (int j = 0; j < bloc; ++j)
        {
            const double n = b * bloc + j + 1;
            ASSERT_NEAR(x.y()[j], 0.5 * (1.0 - std::pow(1.0 - k, n)), 2e-5) << b << " " << j;
        }
    }
    // The gain snaps at the first block that starts within 0.0001 of 0.5:
    // 0.5 (1 - k)^n <= 0.0001 from n = 3757 samples on, block 86.
    const int attendu = static_cast<int>(std::ceil(std::log(0.0001 / 0.5) / std::log(1.0 - k) / bloc));
    EXPECT_NEAR(blocExact, attendu, 1);
    for (int b = 0; b < 5; ++b)
    {
        x.m.traite();
        for (int j = 0; j < bloc; ++j)
            ASSERT_EQ(x.y()[j], 0.5f);
    }

    // A new amount glides again from the gain reached.
    x.m.setQuantiteModulation(7, 0, 0, 1.0f);
    x.m.traite();
    EXPECT_GT(x.y()[0], 0.5f);
    EXPECT_LT(x.y()[bloc - 1], 0.6f);

    // An id that is not connected changes nothing.
    x.m.setQuantiteModulation(8, 0, 0, 0.0f);
    x.m.setQuantiteModulation(7, 1, 0, 0.0f);
    const float avant = x.y()[bloc - 1];
    x.m.traite();
    EXPECT_GT(x.y()[0], avant);
}

TEST(CModuleFiltre, ClearsOnceWhenItStops)
{
    struct Cas
    {
        const char* nom;
        bool parRelache;
    };
    for (const Cas c : {Cas{"release", true}, Cas{"voice off", false}})
    {
        SCOPED_TRACE(c.nom);
        Module x;
        x.enMarche();
        for (int b = 0; b < 5; ++b)
            x.m.traite();
        ASSERT_NE(x.y()[bloc - 1], 0.0f);
        if (c.parRelache)
            x.m.relacheSource();
        else
            x.m.setVoixActive(0);
        EXPECT_EQ(x.m.estActif(), c.parRelache ? 0 : 1);
        x.m.traite();
        for (int j = 0; j < bloc; ++j)
            ASSERT_EQ(x.y()[j], 0.0f);
        // Once only: later blocks leave the buffer alone.
        x.sortie->fdata[5] = 2.0f;
        x.m.traite();
        x.m.traite();
        EXPECT_EQ(x.y()[5], 2.0f);
        if (!c.parRelache)
        {
            // Back on without a new acquire, then off again: the last block
            // stays.
            x.m.setVoixActive(1);
            x.m.traite();
            const float dernier = x.y()[bloc - 1];
            EXPECT_NE(dernier, 0.0f);
            x.m.setVoixActive(0);
            x.m.traite();
            EXPECT_EQ(x.y()[bloc - 1], dernier);
        }
    }

    // Two holders: the first release keeps it running.
    Module x;
    x.enMarche();
    x.m.acquiertSource();
    x.m.relacheSource();
    EXPECT_EQ(x.m.estActif(), 1);
    x.m.relacheSource();
    x.m.relacheSource();
    EXPECT_EQ(x.m.estActif(), 0);
    x.m.acquiertSource();
    EXPECT_EQ(x.m.estActif(), 1);
}

TEST(CModuleFiltre, RefusedConnections)
{
    Module x;
    x.m.setFiltre(1000.0f, 0.7f, 0.0f, 1);
    Source autre;
    int positions[bloc] = {};
    SortieDescripteur pas{
        TypeSortie::PositionsPas, CadenceSortie::ParEchantillon, nullptr, positions, 1.0f, 1.0f};
    // Even a step-position output that happens to carry a float buffer.
    SortieDescripteur pasAvecTampon = pas;
    pasAvecTampon.fdata = autre.tampon.data();
    EXPECT_NE(x.m.connecteDestination(0, nullptr, 1), 0);
    EXPECT_NE(x.m.connecteDestination(0, &pas, 2), 0);
    EXPECT_NE(x.m.connecteDestination(0, &pasAvecTampon, 3), 0);
    EXPECT_NE(x.m.connecteDestination(1, &x.s.d, 4), 0);

    x.m.acquiertSource();
    x.m.setVoixActive(1);
    x.m.traite();
    EXPECT_EQ(x.y()[0], 0.0f);

    EXPECT_EQ(x.m.connecteDestination(0, &x.s.d, 5), 0);
    EXPECT_EQ(x.m.connecteDestination(0, &autre.d, 6), 1);
    x.m.setQuantiteModulation(5, 0, 0, 1.0f);
    x.m.setQuantiteModulation(6, 0, 0, 1.0f);
    autre.remplit(100.0f);
    for (int b = 0; b < 200; ++b)
        x.m.traite();
    EXPECT_EQ(x.y()[0], 1.0f);

    // Disconnecting frees the slot; input 1 is ignored.
    x.m.deconnecteDestination(1, 5);
    EXPECT_EQ(x.m.connecteDestination(0, &autre.d, 6), 1);
    x.m.deconnecteDestination(0, 5);
    EXPECT_EQ(x.m.connecteDestination(0, &autre.d, 6), 0);
}

TEST(CModuleFiltre, SetFiltreTakesFrequencyQGainThenShape)
{
    struct Cas
    {
        int plateau;
        double f, attendu;
    };
    // Low-pass of 1000 Hz, Q 0.7: flat below, Q at the corner, -40 dB a
    // decade up. High shelf of +6 dB at 1000 Hz: flat below, +6 dB above.
    const Cas cas[] = {{0, 100.0, 0.0},
                       {0, 1000.0, outils::dB(0.7)},
                       {0, 10000.0, -40.0},
                       {1, 100.0, 0.0},
                       {1, 10000.0, 6.0}};
    for (const Cas& c : cas)
    {
        Module x;
        x.m.setFiltre(1000.0f, 0.7f, 6.0f, c.plateau);
        x.enMarche();
        EXPECT_NEAR(gainMesure(x, c.f), c.attendu, 1.0) << c.plateau << " " << c.f;
    }
}

TEST(CModuleFiltre, UnpreparedOrFreedDoesNothing)
{
    CModuleFiltre m;
    m.acquiertSource();
    m.setVoixActive(1);
    m.traite();
    EXPECT_EQ(m.getSortie(), nullptr);
    EXPECT_EQ(m.prepare(rythme, bloc), 0);
    m.libere();
    m.traite();
    EXPECT_EQ(m.getSortie(), nullptr);
}
