#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/engine/CGenerateurBruit.h"
#include "dsp/engine/OutilsSignal.h"
#include "tests/commun/SourceBloc.h"

namespace
{
constexpr int N = SourceBloc::N;

std::vector<float> collecte(CGenerateurBruit& g, const SortieDescripteur* s, int blocs)
{
    std::vector<float> x;
    x.reserve(static_cast<size_t>(blocs * N));
    for (int b = 0; b < blocs; ++b)
    {
        g.traite();
        x.insert(x.end(), s->fdata, s->fdata + N);
    }
    return x;
}

double rms(const std::vector<float>& x)
{
    double s = 0.0;
    for (float v : x)
        s += static_cast<double>(v) * v;
    return std::sqrt(s / static_cast<double>(x.size()));
}
} // namespace

TEST(GenerateurBruit, WhiteIsCentredDecorrelatedAndFlatOverASecond)
{
    for (float fs : {44100.0f, 96000.0f})
    {
        CGenerateurBruit g;
        ASSERT_EQ(g.prepare(44100.0f, N), 0);
        g.setFrequenceEchantillonnage(fs);
        SortieDescripteur* s = g.acquiertSource(0);
        ASSERT_NE(s, nullptr);
        const int blocs = static_cast<int>(fs) / N + 1;
        std::vector<float> x = collecte(g, s, blocs);

        double somme = 0.0;
        for (float v : x)
            somme += v;
        const double moyenne = somme / static_cast<double>(x.size());
        const double r0 = rms(x);
        // One voice or none: a quarter of a unit-range signal whose power is 1/2.
        EXPECT_NEAR(r0, 0.25 / std::sqrt(2.0), 0.01) << fs;
        EXPECT_LT(std::fabs(moyenne), 0.01 * r0) << fs;

        for (int lag = 1; lag <= 8; ++lag)
        {
            double c = 0.0;
            for (size_t i = static_cast<size_t>(lag); i < x.size(); ++i)
                c += static_cast<double>(x[i]) * x[i - static_cast<size_t>(lag)];
            c /= static_cast<double>(x.size()) * r0 * r0;
            EXPECT_LT(std::fabs(c), 0.03) << "fs " << fs << " lag " << lag;
        }

        // Equal power per hertz in every octave from 250 Hz to the top of the
        // band; the running mean's high-pass stays below.
        const size_t n = 32768;
        const std::vector<double> p = mesures::spectre(x, n);
        const double reference = mesures::densiteBande(p, n, fs, 1000.0, 2000.0);
        for (double f1 = 250.0; f1 * 2.0 < fs * 0.5; f1 *= 2.0)
        {
            const double d = mesures::densiteBande(p, n, fs, f1, f1 * 2.0);
            EXPECT_NEAR(10.0 * std::log10(d / reference), 0.0, 1.0) << "fs " << fs << " " << f1;
        }
        // The running mean is a one-pole high-pass whose corner (about 71 Hz)
        // does not move with the rate: eight spectra averaged over 20..80 Hz
        // against the response of that corner.
        std::vector<float> long_ = collecte(g, s, static_cast<int>(8 * n / N) + 1);
        double mesure = 0.0, plat = 0.0;
        for (size_t seg = 0; seg < 8; ++seg)
        {
            const std::vector<float> morceau(long_.begin() + static_cast<long>(seg * n),
                                             long_.begin() + static_cast<long>((seg + 1) * n));
            const std::vector<double> q = mesures::spectre(morceau, n);
            mesure += mesures::densiteBande(q, n, fs, 20.0, 80.0);
            plat += mesures::densiteBande(q, n, fs, 1000.0, 2000.0);
        }
        const double fc = -std::log(0.99) * 44100.0 / (2.0 * mesures::pi);
        double attendu = 0.0;
        for (double f = 20.0; f <= 80.0; f += 0.5)
            attendu += f * f / (f * f + fc * fc);
        attendu /= 121.0;
        EXPECT_NEAR(10.0 * std::log10(mesure / plat), 10.0 * std::log10(attendu), 1.0) << fs;
    }
}

TEST(GenerateurBruit, OutputTwoEqualsOutputZero)
{
    CGenerateurBruit g;
    ASSERT_EQ(g.prepare(44100.0f, N), 0);
    SortieDescripteur* s0 = g.acquiertSource(0);
    SortieDescripteur* s2 = g.acquiertSource(2);
    g.traite();
    for (int j = 0; j < N; ++j)
        EXPECT_EQ(s0->fdata[j], s2->fdata[j]);
    EXPECT_EQ(g.acquiertSource(3), nullptr);
    EXPECT_EQ(g.acquiertSource(-1), nullptr);
}

TEST(GenerateurBruit, GainFollowsThePreviousBlocksVoices)
{
    struct Cas
    {
        int voix;
        double gain;
    };
    for (const Cas c : {Cas{0, 0.25}, Cas{1, 0.25}, Cas{2, 0.125}, Cas{4, 0.0625}})
    {
        CGenerateurBruit g;
        ASSERT_EQ(g.prepare(44100.0f, N), 0);
        SortieDescripteur* s = g.acquiertSource(0);
        // The engine counts after each block, so the gain of a block is set
        // by the count gathered after the one before.
        std::vector<float> x;
        for (int b = 0; b < 400; ++b)
        {
            g.traite();
            if (b > 0)
                x.insert(x.end(), s->fdata, s->fdata + N);
            g.compteVoix(-1);
            for (int v = 0; v < 16; ++v)
                g.compteVoix(v < c.voix ? 1 : 0);
        }
        EXPECT_NEAR(rms(x) / (0.25 / std::sqrt(2.0)), c.gain / 0.25, 0.04) << c.voix;
    }

    // The switch from one to four voices shows one block late.
    CGenerateurBruit g;
    ASSERT_EQ(g.prepare(44100.0f, N), 0);
    SortieDescripteur* s = g.acquiertSource(0);
    std::vector<float> avant, pendant, apres;
    for (int b = 0; b < 200; ++b)
        g.traite();
    g.compteVoix(-1);
    g.compteVoix(1);
    for (int b = 0; b < 100; ++b)
    {
        g.traite();
        avant.insert(avant.end(), s->fdata, s->fdata + N);
    }
    // Four voices counted now: the block already computed is unchanged,
    // the next ones are quieter.
    for (int v = 0; v < 3; ++v)
        g.compteVoix(1);
    for (int b = 0; b < 100; ++b)
    {
        g.traite();
        apres.insert(apres.end(), s->fdata, s->fdata + N);
    }
    EXPECT_NEAR(rms(apres) / rms(avant), 0.25, 0.03);
    // A count of 2 (not a voice's envelope count) and 0 change nothing.
    g.compteVoix(-1);
    g.compteVoix(2);
    g.compteVoix(0);
    for (int b = 0; b < 100; ++b)
    {
        g.traite();
        pendant.insert(pendant.end(), s->fdata, s->fdata + N);
    }
    EXPECT_NEAR(rms(pendant) / rms(avant), 1.0, 0.1);
}

TEST(GenerateurBruit, ColourIsBoundedAndColours)
{
    struct Cas
    {
        float somme;
        double facteur;
    };
    const Cas cas[] = {
        {0.0f, 0.999999999999999},
        {0.5f, 0.999999999999999},
        {-0.25f, 0.999999999999999 * 0.75},
        {-0.95f, 0.1},
        {-3.0f, 0.1},
        {NAN, 0.999999999999999},
    };
    for (const Cas& c : cas)
    {
        CGenerateurBruit g;
        ASSERT_EQ(g.prepare(44100.0f, N), 0);
        g.acquiertSource(0);
        SourceBloc a, b;
        a.set(c.somme * 0.5f);
        b.set(c.somme * 0.5f);
        ASSERT_EQ(g.connecteDestination(3, &a.desc, 7), 0);
        ASSERT_EQ(g.connecteDestination(3, &b.desc, 8), 0);
        g.setQuantiteModulation(7, 3, 0, 1.0f);
        g.setQuantiteModulation(8, 3, 0, 1.0f);
        g.traite();
        EXPECT_NEAR(g.getFacteur(), c.facteur, 1e-7) << c.somme;
    }

    // Without a colour entry the factor is the full one; a wrong
    // destination links nothing.
    CGenerateurBruit g;
    ASSERT_EQ(g.prepare(44100.0f, N), 0);
    SortieDescripteur* s = g.acquiertSource(0);
    SourceBloc a;
    a.set(-0.5f);
    EXPECT_NE(g.connecteDestination(2, &a.desc, 1), 0);
    g.traite();
    EXPECT_EQ(g.getFacteur(), 0.999999999999999);

    // A lowered factor makes the map settle: the white output loses most of
    // its power.
    ASSERT_EQ(g.connecteDestination(3, &a.desc, 1), 0);
    g.setQuantiteModulation(1, 3, 0, 1.0f);
    const std::vector<float> colore = collecte(g, s, 200);
    EXPECT_LT(rms(std::vector<float>(colore.begin() + 100 * N, colore.end())), 0.01);
    g.deconnecteDestination(3, 1);
    g.traite();
    EXPECT_EQ(g.getFacteur(), 0.999999999999999);
}

TEST(GenerateurBruit, PinkOnlyWhileHeld)
{
    CGenerateurBruit g;
    ASSERT_EQ(g.prepare(44100.0f, N), 0);
    SortieDescripteur* blanc = g.acquiertSource(0);
    // The pink buffer stays silent while only the white output is held.
    {
        CGenerateurBruit h;
        ASSERT_EQ(h.prepare(44100.0f, N), 0);
        h.acquiertSource(0);
        SortieDescripteur* r = h.acquiertSource(1);
        h.relacheSource(1);
        for (int b = 0; b < 10; ++b)
            h.traite();
        for (int j = 0; j < N; ++j)
            EXPECT_EQ(r->fdata[j], 0.0f);
    }
    const SortieDescripteur* rose = g.acquiertSource(1);
    const int blocs = 1100;
    std::vector<float> r, w;
    for (int b = 0; b < blocs; ++b)
    {
        g.traite();
        r.insert(r.end(), rose->fdata, rose->fdata + N);
        w.insert(w.end(), blanc->fdata, blanc->fdata + N);
    }
    // Pink: about 3 dB less power per hertz for each octave up.
    const size_t n = 32768;
    const std::vector<double> p = mesures::spectre(r, n);
    double precedent = 0.0;
    for (double f1 = 250.0; f1 <= 8000.0; f1 *= 2.0)
    {
        const double d = mesures::densiteBande(p, n, 44100.0, f1, 2.0 * f1);
        if (precedent > 0.0)
        {
            EXPECT_NEAR(10.0 * std::log10(d / precedent), -3.0, 1.0) << f1;
        }
        precedent = d;
    }
}

TEST(GenerateurBruit, ReleaseClearsOnceAndOnlyTheHeldOutput)
{
    CGenerateurBruit g;
    ASSERT_EQ(g.prepare(44100.0f, N), 0);
    SortieDescripteur* s = g.acquiertSource(0);
    g.traite();
    // Releasing an output nobody holds keeps the generator running.
    g.relacheSource(1);
    g.traite();
    EXPECT_NE(s->fdata[0], 0.0f);
    g.relacheSource(0);
    g.traite();
    for (int j = 0; j < N; ++j)
        EXPECT_EQ(s->fdata[j], 0.0f);
    // Once cleared, later inactive blocks leave the buffer alone.
    s->fdata[3] = 0.5f;
    g.traite();
    EXPECT_EQ(s->fdata[3], 0.5f);
}

TEST(GenerateurBruit, SeedsFollowTheConstructionOrder)
{
    std::vector<CGenerateurBruit*> g;
    g.push_back(new CGenerateurBruit);
    int n = static_cast<int>(std::lround(g.back()->getGraine() * 1000.0));
    ASSERT_LE(n, 1000) << "more than 1000 generators built before this test";
    CGenerateurBruit* suivant = new CGenerateurBruit;
    EXPECT_DOUBLE_EQ(suivant->getGraine(), (n + 1) / 1000.0);
    delete suivant;
    for (++n; n < 999; ++n)
        delete new CGenerateurBruit;
    CGenerateurBruit* millieme = new CGenerateurBruit;
    EXPECT_EQ(millieme->getGraine(), 1.0);
    CGenerateurBruit* apres = new CGenerateurBruit;
    EXPECT_EQ(apres->getGraine(), static_cast<double>(0.1f));
    // Started from 1.0 the map goes to 0 at once, which is replaced.
    ASSERT_EQ(millieme->prepare(44100.0f, N), 0);
    SortieDescripteur* s = millieme->acquiertSource(0);
    millieme->traite();
    for (int j = 0; j < N; ++j)
        EXPECT_TRUE(std::isfinite(s->fdata[j]));
    EXPECT_GT(millieme->getGraine(), 0.0);
    EXPECT_LT(millieme->getGraine(), 1.0);
    delete millieme;
    delete apres;
    for (CGenerateurBruit* p : g)
        delete p;
}
