/*
 * Checks a vocoder engine through its public calls and through internal values read by way of
 * AccesMoteur. Each test builds its own engine or note ring, so nothing is shared between tests.
 * Inside a test the order of calls matters: setters store targets, notes wait in a ring, and
 * traite then consumes both while it processes samples. The rend helper pushes a longer signal
 * through the engine in chunks, and the results are judged by level, by frequency or sample by
 * sample. Expected numbers follow from decibel and time-constant formulas, so a changed constant
 * in the engine shows up here.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "AccesMoteur.h"
#include "OutilsSignal.h"

// The engine's mechanics: preparation, the note ring, readiness, bypass,
// the silence gate, the input gate, history and excitation queue, the
// detector, the meters and the setters' values.

namespace
{
constexpr int N = CMoteurVocodeur::kTailleBloc;

// Sums in double over the half-open range from debut up to but not including fin, so fin must be
// greater than debut. Callers start late in the signal to leave out the settling time. A steady
// sine of amplitude 0.3 gives 0.3 / sqrt 2, about 0.212.
double rms(const std::vector<float>& x, size_t debut, size_t fin)
{
    double s = 0.0;
    for (size_t i = debut; i < fin; ++i)
        s += static_cast<double>(x[i]) * x[i];
    return std::sqrt(s / static_cast<double>(fin - debut));
}
} // namespace

TEST(MoteurPreparation, DefaultsAfterPrepare)
{
    // An engine that was only constructed reports not ready; the one from moteurPret has already
    // been through preparation.
    CMoteurVocodeur brut;
    EXPECT_EQ(AccesMoteur::pret(brut), 0);
    auto m = moteurPret();
    EXPECT_EQ(m->getTailleBloc(), 44);
    EXPECT_EQ(AccesMoteur::pret(*m), 1);
    EXPECT_EQ(AccesMoteur::nombreBandes(*m), 22);
    EXPECT_EQ(AccesMoteur::codeQualite(*m), 5);
    EXPECT_FLOAT_EQ(AccesMoteur::qDebut(*m), 4.0f);
    EXPECT_FLOAT_EQ(AccesMoteur::frequenceBasse(*m), 100.0f);
    EXPECT_FLOAT_EQ(AccesMoteur::frequenceHaute(*m), 10000.0f);
    EXPECT_EQ(AccesMoteur::placement(*m), -1);
    // By default each analysis band drives the synthesis band of the same number, so the matrix is
    // the identity. The band gain targets start at 0, which means a band adds nothing until a
    // level is set.
    for (int i = 0; i < 22; ++i)
    {
        EXPECT_EQ(AccesMoteur::bandeSource(*m, i), i);
        EXPECT_EQ(AccesMoteur::gainBandeCible(*m, i), 0.0f);
        for (int j = 0; j < 22; ++j)
            EXPECT_EQ(AccesMoteur::matrice(*m, i, j), i == j ? 1 : 0);
    }
    // The wiring the engine makes itself: the gated input is held once per
    // voice and channel by the tracker, the keyboard follow reads the
    // global gate.
    EXPECT_EQ(AccesMoteur::usagersHistorique(*m), 32);
    // Stops the test before the next check reads through the pointer. That check compares
    // addresses, not values: the follow input must read the gate buffer itself, not a copy of it.
    ASSERT_NE(AccesMoteur::entreeClavier(*m), nullptr);
    EXPECT_EQ(AccesMoteur::entreeClavier(*m)->fdata,
              AccesMoteur::gestion(*m).tamponGlobal(SortieGestion::PorteGlobale));
    // Releasing must undo the wiring as well as clear the ready flag, or the follow input would
    // keep pointing at a buffer of the released engine.
    m->libere();
    EXPECT_EQ(AccesMoteur::pret(*m), 0);
    EXPECT_EQ(AccesMoteur::entreeClavier(*m), nullptr);
}

TEST(MoteurPreparation, CoefficientsAtBothRates)
{
    auto m = moteurPret();
    // Written out for 44.1 kHz, where one millisecond is 44.1 samples. The output gain moves once
    // per block of 44 samples with a 3 ms constant: 1 - exp(-44 / 132.3) = 0.28293. The smoothing
    // coefficient moves once per sample over 20 ms: 1 - exp(-1 / 882) = 0.0011331.
    EXPECT_NEAR(AccesMoteur::coefGainSortie(*m), 0.28293, 1e-5);
    EXPECT_NEAR(AccesMoteur::coefLissage(*m), 0.0011331, 1e-7);
    EXPECT_NEAR(AccesMoteur::coefAttaqueSuivi(*m), 0.022421, 1e-6);
    EXPECT_NEAR(AccesMoteur::coefRms(*m), 0.0075301, 1e-7);
    EXPECT_NEAR(AccesMoteur::coefCrete(*m), 0.0049762, 1e-7);
    EXPECT_NEAR(AccesMoteur::poleCorrecteur(*m), 0.99168, 1e-5);
    for (int i = 0; i < 22; ++i)
        EXPECT_NEAR(AccesMoteur::coefGlissement(*m, i), 0.072800, 1e-6);

    // At 48 kHz every time constant keeps its length in milliseconds.
    m->setFrequenceEchantillonnage(48000.0f);
    // Samples per millisecond at 48 kHz. Coefficients with 44 in the exponent are applied once per
    // block, those with 1 once per sample; mixing up the two would make a time constant 44 times
    // too long or too short.
    const double spm = 48.0;
    EXPECT_NEAR(AccesMoteur::coefGainSortie(*m), 1.0 - std::exp(-44.0 / (3.0 * spm)), 1e-6);
    EXPECT_NEAR(AccesMoteur::coefLissage(*m), 1.0 - std::exp(-1.0 / (20.0 * spm)), 1e-8);
    EXPECT_NEAR(AccesMoteur::coefAttaqueSuivi(*m), 1.0 - std::exp(-1.0 / spm), 1e-7);
    EXPECT_NEAR(AccesMoteur::coefRms(*m), 1.0 - std::exp(-1.0 / (3.0 * spm)), 1e-8);
    EXPECT_NEAR(AccesMoteur::coefCrete(*m), 1.0 - std::exp(-44.0 / (200.0 * spm)), 1e-8);
    EXPECT_NEAR(AccesMoteur::poleCorrecteur(*m), std::pow(10.0, -160.0 / 48000.0), 1e-6);
    EXPECT_NEAR(AccesMoteur::coefGlissement(*m, 5), 1.0 - std::exp(-1.0 / (0.3 * spm)), 1e-6);

    // Slew with a weighting: band 0 takes the longest time.
    m->setFrequenceEchantillonnage(44100.0f);
    // The third value is added to the base time at band 0 and has no effect at band 21: 0.3 + 2.1
    // = 2.4 ms for the lowest band, 0.3 ms for the highest.
    m->setGlissementBandes(0.3f, 11, 2.1f);
    EXPECT_NEAR(AccesMoteur::coefGlissement(*m, 0), 1.0 - std::exp(-1.0 / (2.4 * 44.1)), 1e-6);
    EXPECT_NEAR(AccesMoteur::coefGlissement(*m, 21), 1.0 - std::exp(-1.0 / (0.3 * 44.1)), 1e-6);
    // Here band 0 would get 0.3 - 5.0 = -4.7 ms. A time that is not positive has to give a
    // coefficient of exactly 1, an immediate jump, because the exponential formula would give a
    // negative coefficient.
    m->setGlissementBandes(0.3f, 11, -5.0f);
    EXPECT_FLOAT_EQ(AccesMoteur::coefGlissement(*m, 0), 1.0f);
}

TEST(MoteurPreparation, ARateChangeRetunesTheShifter)
{
    // A 1 kHz tone shifted up by 200 Hz: after a change to 48 kHz the shift
    // must still be 200 Hz, which only a retuned shifter gives.
    auto m = moteurPret();
    reglageVocodeur(*m);
    m->setNiveauVocodeur(-100.0f);
    m->setNiveauParole(0.0f);
    // The rate changes before the shift is set. A shifter still counting at 44.1 kHz would move
    // the tone by 200 * 48 / 44.1, about 217.7 Hz, well outside the 3 Hz tolerance below.
    m->setFrequenceEchantillonnage(48000.0f);
    m->setFrequenceDecalage(200.0f);
    m->setMixageDecalage(0.0f, 1.0f, -100.0f, 0.5f, -100.0f, 0.5f, 0.0f, 0.5f);
    m->setDecalage(1, 1, 0, 0.0f);
    const auto x = mesures::sinus(1000.0, 48000.0, 48000, 0.3);
    const auto y = rend(*m, x);
    // Only the second half of the one-second render is measured, after the gains and filters have
    // settled.
    const double f = mesures::frequenceParPassages(y, 48000.0, 24000, 48000);
    EXPECT_NEAR(f, 1200.0, 3.0);
}

TEST(AnneauNotes, EventCoding)
{
    auto m = moteurPret();
    AnneauNotes& a = AccesMoteur::anneau(*m);
    m->ajouteNote(10, 1, 100);
    m->ajouteNote(10, 0, 0);
    m->ajouteNote(127, 1, 64);
    m->ajouteNote(200, 2, 5);
    m->ajouteNote(-1, 0, 0);
    // The sign carries the event type: positive for note on, negative for note off. Notes are
    // clamped to 21..127, so 10 becomes 21 and 200 becomes 127. A state of 2 counts as an off and
    // still keeps its velocity of 5, while the note -1 goes through unclamped.
    const int attendus[][2] = {{21, 100}, {-21, 0}, {127, 64}, {-127, 5}, {-1, 0}};
    for (const auto& e : attendus)
    {
        AnneauNotes::Evenement ev{};
        ASSERT_TRUE(a.lit(ev));
        EXPECT_EQ(ev.note, e[0]);
        EXPECT_EQ(ev.velocite, e[1]);
    }
    AnneauNotes::Evenement ev{};
    // A failed read and enAttente must agree that the ring is empty after the five events.
    EXPECT_FALSE(a.lit(ev));
    EXPECT_FALSE(a.enAttente());
}

TEST(AnneauNotes, WhenFullANoteOffBecomesAllNotesOff)
{
    AnneauNotes a;
    // One host block can queue 127 events at one position; the ring takes
    // twice that.
    for (int i = 0; i < AnneauNotes::taille; ++i)
        ASSERT_TRUE(a.ecrit(21 + i % 100, 1));
    EXPECT_GE(AnneauNotes::taille, 256);
    // A refused note on is just lost and reported by the return value. A refused note off is also
    // reported as false, but it raises the all-notes-off flag as well, since losing it silently
    // would leave a note hanging.
    EXPECT_FALSE(a.ecrit(60, 100));
    EXPECT_FALSE(a.prendToutesNotesOff());
    EXPECT_FALSE(a.ecrit(-60, 0));
    // Refused writes must not disturb what is already queued: the reader still gets exactly taille
    // events.
    EXPECT_TRUE(a.enAttente());
    int lus = 0;
    AnneauNotes::Evenement e{};
    while (a.lit(e))
        ++lus;
    EXPECT_EQ(lus, AnneauNotes::taille);
    // Taking the flag clears it, so the second call returns false and one overflow leads to one
    // all-notes-off.
    EXPECT_TRUE(a.prendToutesNotesOff());
    EXPECT_FALSE(a.prendToutesNotesOff());
    EXPECT_TRUE(a.ecrit(61, 1));
}

TEST(AnneauNotes, TwoProducersOneReader)
{
    AnneauNotes a;
    constexpr int parProducteur = 20000;
    std::atomic<int> fini{0};
    // The velocity carries the running index and the note is derived from it, so the reader can
    // spot a lost, repeated or half-written event. A full ring makes the writer yield and try the
    // same event again.
    auto producteur = [&](int base)
    {
        for (int i = 0; i < parProducteur; ++i)
            while (!a.ecrit(base + (i % 50), i))
                std::this_thread::yield();
        fini.fetch_add(1);
    };
    // Bases 21 and 71 with an offset of 0 to 49 give the separate ranges 21..70 and 71..120, so
    // the note alone tells the reader which producer wrote an event.
    std::thread p1(producteur, 21), p2(producteur, 71);
    int suivant[2] = {0, 0};
    int total = 0;
    bool ordre = true;
    while (total < 2 * parProducteur)
    {
        AnneauNotes::Evenement e{};
        if (!a.lit(e))
        {
            std::this_thread::yield();
            continue;
        }
        const int p = e.note >= 71 ? 1 : 0;
        // Each producer's events arrive whole and in order.
        if (e.velocite != suivant[p] || e.note != (p ? 71 : 21) + suivant[p] % 50)
            ordre = false;
        ++suivant[p];
        ++total;
    }
    p1.join();
    p2.join();
    EXPECT_TRUE(ordre);
    EXPECT_EQ(suivant[0], parProducteur);
    EXPECT_EQ(suivant[1], parProducteur);
    // Writes were refused whenever the ring was full, but they were all note ons, so the flag must
    // still be down.
    EXPECT_FALSE(a.prendToutesNotesOff());
}

TEST(MoteurTraite, BeforePreparationNothingIsTouched)
{
    CMoteurVocodeur m;
    std::vector<float> in(N, 0.5f), g(N, 3.0f), d(N, 4.0f);
    // The call still returns the full count, so a host sees a normal block. The outputs start at 3
    // and 4, values the input of 0.5 could not produce, which makes a stray write visible.
    EXPECT_EQ(m.traite(in.data(), in.data(), g.data(), d.data(), N, 2, 2), N);
    for (int i = 0; i < N; ++i)
    {
        EXPECT_EQ(g[i], 3.0f);
        EXPECT_EQ(d[i], 4.0f);
    }
}

TEST(MoteurTraite, BypassWithoutOutputGain)
{
    auto m = moteurPret();
    // A gain of 0.1 on the output would show in the comparisons below. They ask for exact
    // equality, because bypass copies samples without any arithmetic.
    m->setNiveauSortie(-20.0f);
    m->setContourne(1);
    const auto l = mesures::sinus(300.0, 44100.0, N, 0.5);
    const auto r = mesures::sinus(700.0, 44100.0, N, 0.5);
    std::vector<float> g(N), d(N);
    // One input, two outputs: both carry the input.
    m->traite(l.data(), nullptr, g.data(), d.data(), N, 1, 2);
    for (int i = 0; i < N; ++i)
    {
        EXPECT_EQ(g[i], l[i]);
        EXPECT_EQ(d[i], l[i]);
    }
    // Two and two: each output its input.
    m->traite(l.data(), r.data(), g.data(), d.data(), N, 2, 2);
    for (int i = 0; i < N; ++i)
    {
        EXPECT_EQ(g[i], l[i]);
        EXPECT_EQ(d[i], r[i]);
    }
    // In place, one input into two outputs.
    std::vector<float> sur = l, droite(N);
    m->traite(sur.data(), nullptr, sur.data(), droite.data(), N, 1, 2);
    for (int i = 0; i < N; ++i)
    {
        EXPECT_EQ(sur[i], l[i]);
        EXPECT_EQ(droite[i], l[i]);
    }
    // The right output is the left input's buffer.
    std::vector<float> partage = l, gauche(N);
    m->traite(partage.data(), nullptr, gauche.data(), partage.data(), N, 1, 2);
    for (int i = 0; i < N; ++i)
    {
        EXPECT_EQ(gauche[i], l[i]);
        EXPECT_EQ(partage[i], l[i]);
    }
    // Outputs crossed over the inputs.
    std::vector<float> a = l, b = r;
    // Output left is the buffer of input right and the other way round. Copying one channel
    // straight after the other would overwrite an input before it is read, so the swap needs one
    // side held aside.
    m->traite(a.data(), b.data(), b.data(), a.data(), N, 2, 2);
    for (int i = 0; i < N; ++i)
    {
        EXPECT_EQ(b[i], l[i]);
        EXPECT_EQ(a[i], r[i]);
    }
}

TEST(MoteurTraite, NotesPassedOnDuringBypass)
{
    auto m = moteurPret();
    m->setContourne(1);
    std::vector<float> z(N, 0.0f), g(N), d(N);
    // The on and the off are both sent while bypassed and must both leave the ring there. If the
    // off were dropped, the gate would still read 1 once bypass ends, and the note would hang.
    m->ajouteNote(60, 1, 100);
    m->traite(z.data(), nullptr, g.data(), d.data(), N, 1, 2);
    m->ajouteNote(60, 0, 0);
    m->traite(z.data(), nullptr, g.data(), d.data(), N, 1, 2);
    EXPECT_FALSE(AccesMoteur::anneau(*m).enAttente());
    m->setContourne(0);
    m->traite(z.data(), nullptr, g.data(), d.data(), N, 1, 2);
    EXPECT_EQ(AccesMoteur::gestion(*m).tamponGlobal(SortieGestion::PorteGlobale)[0], 0.0f);
}

TEST(MoteurTraite, SilenceGate)
{
    auto m = moteurPret();
    reglageVocodeur(*m);
    std::vector<float> z(N, 0.0f), g(N), d(N);
    // The flag is still down after ten silent blocks and goes up during the eleventh, with the
    // counter standing at 10.
    for (int b = 0; b < 11; ++b)
    {
        EXPECT_EQ(AccesMoteur::silence(*m), 0) << b;
        m->traite(z.data(), z.data(), g.data(), d.data(), N, 2, 2);
    }
    EXPECT_EQ(AccesMoteur::silence(*m), 1);
    EXPECT_EQ(AccesMoteur::blocsSilencieux(*m), 10);
    // Silent: zeros without processing (the queue does not move).
    const int file = AccesMoteur::remplissageFile(*m);
    std::vector<float> petit(N, 1e-7f);
    // Filled with 5 so that the zeros found afterwards must have been written by the engine.
    std::fill(g.begin(), g.end(), 5.0f);
    std::fill(d.begin(), d.end(), 5.0f);
    m->traite(petit.data(), petit.data(), g.data(), d.data(), N, 2, 2);
    for (int i = 0; i < N; ++i)
    {
        EXPECT_EQ(g[i], 0.0f);
        EXPECT_EQ(d[i], 0.0f);
    }
    EXPECT_EQ(AccesMoteur::remplissageFile(*m), file);
    // 2e-7 wakes it.
    petit[7] = 2e-7f;
    // A single sample of 2e-7 is enough, where a whole block at 1e-7 was not. The silence counter
    // starts over and reads 1 after this block.
    m->traite(petit.data(), petit.data(), g.data(), d.data(), N, 2, 2);
    EXPECT_EQ(AccesMoteur::silence(*m), 0);
    EXPECT_EQ(AccesMoteur::blocsSilencieux(*m), 1);
}

TEST(MoteurTraite, ANoteWakesTheEngineAndItsEndIsHeard)
{
    auto m = moteurPret();
    reglageVocodeur(*m);
    std::vector<float> z(N, 0.0f), g(N), d(N);
    // Taken once and read after later blocks: the engine refreshes the same buffer in place.
    const float* porte = AccesMoteur::gestion(*m).tamponGlobal(SortieGestion::PorteGlobale);
    // Twelve blocks, one more than the eleven needed to fall silent.
    for (int b = 0; b < 12; ++b)
        m->traite(z.data(), nullptr, g.data(), d.data(), N, 1, 2);
    ASSERT_EQ(AccesMoteur::silence(*m), 1);
    // The ring has to be looked at even while the engine is silent. The note wakes it and the gate
    // is already 1 at the first sample of that same block.
    m->ajouteNote(57, 1, 100);
    m->traite(z.data(), nullptr, g.data(), d.data(), N, 1, 2);
    EXPECT_EQ(AccesMoteur::silence(*m), 0);
    EXPECT_EQ(porte[0], 1.0f);
    // A held note keeps the engine awake over a silent input.
    for (int b = 0; b < 30; ++b)
        m->traite(z.data(), nullptr, g.data(), d.data(), N, 1, 2);
    EXPECT_EQ(AccesMoteur::silence(*m), 0);
    m->ajouteNote(57, 0, 0);
    // After the release the gate falls and the engine may go back to sleep; 30 blocks of 44
    // samples, about 30 ms, leave room for the silent blocks to be counted again.
    for (int b = 0; b < 30; ++b)
        m->traite(z.data(), nullptr, g.data(), d.data(), N, 1, 2);
    EXPECT_EQ(porte[0], 0.0f);
    EXPECT_EQ(AccesMoteur::silence(*m), 1);

    // The drone keeps it awake too.
    m->setModeJeu(0.0f, 0, 0, 0, 1, 0);
    m->traite(z.data(), nullptr, g.data(), d.data(), N, 1, 2);
    EXPECT_EQ(AccesMoteur::silence(*m), 0);
}

TEST(MoteurTraite, InputGateThresholds)
{
    auto m = moteurPret();
    reglageVocodeur(*m);
    // Open at 0.1, close at 0.05.
    m->setPorteEntree(-20.0f, 0.0f, -6.0206f, 1.0f, 1.0f);
    ASSERT_FLOAT_EQ(AccesMoteur::seuilOuverture(*m), 0.1f);
    ASSERT_NEAR(AccesMoteur::seuilFermeture(*m), 0.05f, 1e-6f);
    const float seuilF = AccesMoteur::seuilFermeture(*m);
    float sortie[1];
    // Feeds one sample per call so the gate's state can be read after each of them.
    auto un = [&](float x) { m->traite(&x, nullptr, sortie, nullptr, 1, 1, 1); };
    // Both comparisons are strict: a sample exactly at the opening threshold does not open the
    // gate, and one exactly at the closing threshold does not close it. Between the two the gate
    // keeps its state, as 0.06 shows.
    un(0.1f);
    EXPECT_EQ(AccesMoteur::porteOuverte(*m), 0);
    un(-0.1f);
    EXPECT_EQ(AccesMoteur::porteOuverte(*m), 0);
    un(0.1001f);
    EXPECT_EQ(AccesMoteur::porteOuverte(*m), 1);
    un(0.06f);
    un(seuilF);
    EXPECT_EQ(AccesMoteur::porteOuverte(*m), 1);
    un(0.049f);
    EXPECT_EQ(AccesMoteur::porteOuverte(*m), 0);
}

TEST(MoteurTraite, NonFiniteValuesAreHeardAsSilence)
{
    auto m = moteurPret();
    reglageVocodeur(*m);
    m->setNiveauParole(0.0f);
    auto x = mesures::sinus(500.0, 44100.0, 4410, 0.3);
    // Not numbers, and the largest floats of both signs.
    for (size_t i = 100; i < 4410; i += 97)
        x[i] = (i % 2) ? std::nanf("") : INFINITY;
    for (size_t i = 150; i < 4410; i += 89)
        x[i] = (i % 2) ? 3.4e38f : -3.4e38f;
    std::vector<float> d;
    // The same damaged signal goes to both inputs, which also covers their sum: two values of
    // 3.4e38 would overflow a float.
    const auto g = rend(*m, x, 44, &d, &x);
    for (size_t i = 0; i < g.size(); ++i)
        ASSERT_TRUE(std::isfinite(g[i]) && std::isfinite(d[i])) << i;
    const auto propre = mesures::sinus(500.0, 44100.0, 4410, 0.3);
    // Rendered on the same engine: a value that was not finite and had stayed in a filter or a
    // smoother would spoil this clean signal too.
    const auto h = rend(*m, propre);
    EXPECT_GT(rms(h, 2000, 4410), 0.05);
}

// The history keeps the gated input whatever the chunk lengths, and the
// excitation queue hands out exactly what it made.
TEST(MoteurTraite, HistoryAndQueueFollowTheChunks)
{
    // The lengths of each pattern add up to 44 or 88, and the test signal has 20 * 44 = 880
    // samples, so the chunks end exactly at its end and never run past the buffers.
    const std::vector<std::vector<int>> motifs = {{44}, {20, 24}, std::vector<int>(44, 1), {37, 7, 44}};
    // The speech layer alone, so that the output is the history itself.
    std::vector<float> reference;
    for (const auto& motif : motifs)
    {
        auto m = moteurPret();
        reglageVocodeur(*m);
        m->setNiveauVocodeur(-100.0f);
        m->setNiveauParole(0.0f);
        // A faint input keeps the engine processing while the gains settle.
        std::vector<float> attente(44100, 1e-6f);
        // One second lets the gains reach their targets, since the comparison with the input below
        // assumes a gain of 1 and no fade. The level of 1e-6 is above the silence threshold, yet
        // too small to matter in the result.
        rend(*m, attente);
        const auto x = mesures::sinus(313.0, 44100.0, 20 * N, 0.4, 7);
        std::vector<float> y(x.size());
        size_t p = 0;
        int bloc = 0;
        while (p < x.size())
        {
            for (int n : motif)
            {
                if (p >= x.size())
                    break;
                m->traite(x.data() + p, nullptr, y.data() + p, nullptr, n, 1, 1);
                p += static_cast<size_t>(n);
                // The chunk just written sits right before the write position,
                // and what came before it stays behind it.
                const float* h = AccesMoteur::historique(*m, 0);
                const int w = AccesMoteur::ecritureHistorique(*m);
                const int r = AccesMoteur::remplissageHistorique(*m);
                ASSERT_LE(r, 3 * N + N);
                // The history is a straight buffer, not a circular one: the write position equals
                // the number of samples kept, so the latest sample is at w - 1 and reading
                // backwards never wraps.
                ASSERT_EQ(w, r);
                for (int k = 1; k <= std::min<int>(r, static_cast<int>(p)); ++k)
                    ASSERT_NEAR(h[w - k], x[p - static_cast<size_t>(k)], 1e-6f) << "motif " << bloc;
                const int reste = AccesMoteur::remplissageFile(*m);
                ASSERT_GE(reste, 0);
                // A new block of excitation is made only when the queue cannot serve the chunk, so
                // less than one block is ever left over. Remainder and read position together stay
                // within three blocks.
                ASSERT_LT(reste, N);
                ASSERT_LE(reste + AccesMoteur::positionFile(*m), 3 * N);
            }
            ++bloc;
        }
        if (reference.empty())
            reference = y;
        else
            for (size_t i = 0; i < y.size(); ++i)
                ASSERT_FLOAT_EQ(y[i], reference[i]) << i;
    }
}

TEST(MoteurTraite, ExcitationQueueAfterTwentyThenFortyFour)
{
    auto m = moteurPret();
    std::vector<float> in(N, 0.0f), g(N);
    // One sample above the silence threshold keeps the engine processing, otherwise the queue
    // would in the end stop moving.
    in[0] = 0.1f;
    m->traite(in.data(), nullptr, g.data(), nullptr, N, 1, 1);
    EXPECT_EQ(AccesMoteur::remplissageFile(*m), 0);
    // One block of 44 is made and 20 samples are handed out, which leaves 24 at position 20.
    m->traite(in.data(), nullptr, g.data(), nullptr, 20, 1, 1);
    EXPECT_EQ(AccesMoteur::remplissageFile(*m), 24);
    EXPECT_EQ(AccesMoteur::positionFile(*m), 20);
    // The 24 left over are moved to the front and a new block is added behind them: 24 + 44 = 68.
    // Handing out 44 leaves 24 again, now at position 44.
    m->traite(in.data(), nullptr, g.data(), nullptr, N, 1, 1);
    EXPECT_EQ(AccesMoteur::remplissageFile(*m), 24);
    EXPECT_EQ(AccesMoteur::positionFile(*m), 44);
}

TEST(MoteurDetecteur, HysteresisAndAbsoluteThreshold)
{
    auto m = moteurPret();
    reglageVocodeur(*m);
    // Voiced below a high/low ratio of 0.5, unvoiced above 2; never
    // voiced by level alone.
    m->setDetecteurVoise(5.0f, 5.0f, 0.0f, 1000.0f, 20.0f, 6.0206f, -6.0206f, 0, 1);
    ASSERT_NEAR(AccesMoteur::seuilDevoisement(*m), 2.0f, 1e-4f);
    ASSERT_NEAR(AccesMoteur::seuilVoisement(*m), 0.5f, 1e-4f);
    auto melange = [](double bas, double haut)
    {
        auto a = mesures::sinus(150.0, 44100.0, 8820, bas);
        const auto b = mesures::sinus(7000.0, 44100.0, 8820, haut);
        for (size_t i = 0; i < a.size(); ++i)
            a[i] += b[i];
        return a;
    };
    struct Pas
    {
        double bas, haut;
        int attendu;
    };
    // The rows depend on their order, because the engine keeps its state from one to the next. The
    // same signal of ratio 1 is expected as 0, then 1, then 0, according to what came before it.
    const Pas pas[] = {
        {0.02, 0.02, 0},  // ratio 1: stays unvoiced
        {0.04, 0.005, 1}, // ratio 1/8: voiced
        {0.02, 0.02, 1},  // ratio 1: stays voiced
        {0.005, 0.04, 0}, // ratio 8: unvoiced
        {0.02, 0.02, 0},
    };
    for (const Pas& p : pas)
    {
        rend(*m, melange(p.bas, p.haut));
        EXPECT_EQ(m->getEtatVoise(), p.attendu) << p.bas << " " << p.haut;
    }
    // An input RMS at the absolute threshold is voiced whatever the ratio.
    m->setDetecteurVoise(5.0f, 5.0f, 0.0f, 1000.0f, -20.0f, 6.0206f, -6.0206f, 0, 1);
    // Amplitude 0.2 has an RMS of 0.141, above the threshold of 0.1 set by -20 dB. Amplitude 0.1
    // has 0.071, so the ratio decides again and the high tone is unvoiced.
    rend(*m, melange(0.0, 0.2));
    EXPECT_GE(AccesMoteur::niveauEntree(*m), 0.1f);
    EXPECT_EQ(m->getEtatVoise(), 1);
    rend(*m, melange(0.0, 0.1));
    EXPECT_LT(AccesMoteur::niveauEntree(*m), 0.1f);
    EXPECT_EQ(m->getEtatVoise(), 0);
}

TEST(MoteurMesures, PeakAndBandLevels)
{
    auto m = moteurPret();
    reglageVocodeur(*m);
    float niveaux[30];
    for (int bande = 1; bande <= 20; ++bande)
    {
        // Entry 0 is only padding, so that the band number can be used as the index.
        static const float centres[] = {0,    205,  249,  303,  367,  444,  539,  653,  791,  958, 1161,
                                        1406, 1703, 2064, 2500, 3030, 3670, 4447, 5388, 6519, 7880};
        rend(*m, mesures::sinus(centres[bande], 44100.0, 6615, 0.3));
        std::fill(std::begin(niveaux), std::end(niveaux), -1.0f);
        m->copieNiveauxBandes(niveaux, 30, 0);
        int pic = 0;
        for (int i = 0; i < 22; ++i)
            if (niveaux[i] > niveaux[pic])
                pic = i;
        EXPECT_EQ(pic, bande);
        // The engine has 22 bands, so asking for 30 must leave the entry after the last band as it
        // was.
        EXPECT_EQ(niveaux[22], -1.0f);
    }
    // The peak meter follows the input RMS (0.3 / sqrt 2).
    EXPECT_NEAR(m->getCreteEntree(), 0.3 / std::sqrt(2.0), 0.03);
}

TEST(MoteurReglages, LevelsInDecibels)
{
    auto m = moteurPret();
    struct Cas
    {
        float dB;
        float attendu;
    };
    // A level of -90 dB still gives a gain, 10^(-4.5) = 0.0000316, but anything lower is cut to
    // exactly 0. That is why the other tests use -100 to switch a layer off.
    for (const Cas& c : {Cas{-90.0f, 0.0000316f}, Cas{-90.01f, 0.0f}, Cas{0.0f, 1.0f}, Cas{6.0f, 1.99526f}})
    {
        m->setNiveauSortie(c.dB);
        EXPECT_NEAR(AccesMoteur::gainSortieCible(*m), c.attendu, 1e-5f) << c.dB;
    }
    // The value must become silence, not a gain that is itself not a number and would spread to
    // every output sample.
    m->setNiveauSortie(std::nanf(""));
    EXPECT_EQ(AccesMoteur::gainSortieCible(*m), 0.0f);

    // Opening: -40 + 3 = -37 dB, or 0.014125. Closing: -40 - 3 = -43 dB, or 0.0070795. The attack
    // of 0.05 is raised to the minimum of 0.1.
    m->setPorteEntree(-40.0f, 3.0f, -3.0f, 0.05f, 20.0f);
    EXPECT_NEAR(AccesMoteur::seuilOuverture(*m), 0.014125f, 1e-6f);
    EXPECT_NEAR(AccesMoteur::seuilFermeture(*m), 0.0070795f, 1e-7f);
    EXPECT_FLOAT_EQ(AccesMoteur::tempsAttaquePorte(*m), 0.1f);
}

TEST(MoteurReglages, BandsAndMakeup)
{
    auto m = moteurPret();
    m->setNiveauBande(0, 0.0f);
    m->setNiveauBande(21, 0.0f);
    m->setNiveauBande(5, -6.0f);
    // The two outer bands carry a fixed factor, 0.15 for the lowest and 0.25 for the highest. Band
    // 5 has none: -6 dB gives 0.50119.
    EXPECT_NEAR(AccesMoteur::gainBandeCible(*m, 0), 0.15f, 1e-6f);
    EXPECT_NEAR(AccesMoteur::gainBandeCible(*m, 21), 0.25f, 1e-6f);
    EXPECT_NEAR(AccesMoteur::gainBandeCible(*m, 5), 0.50119f, 1e-5f);

    // The last value is a makeup of 6 dB, a gain of 1.99526. The factors of the outer bands are
    // divided by it, 0.15 / 1.99526 = 0.075178 and 0.25 / 1.99526 = 0.1253, so the makeup does not
    // lift them.
    m->setQualite(9, 4.0f, 2.0f, 6.0f);
    EXPECT_NEAR(AccesMoteur::compensationCible(*m), 1.99526f, 1e-5f);
    EXPECT_NEAR(AccesMoteur::facteurBandeBasse(*m), 0.075178f, 1e-6f);
    EXPECT_NEAR(AccesMoteur::facteurBandeHaute(*m), 0.12530f, 1e-5f);
    // The targets wait for the next band level.
    EXPECT_NEAR(AccesMoteur::gainBandeCible(*m, 0), 0.15f, 1e-6f);
    // Band numbers outside 0..21 must not touch a stored level, but the call still recomputes the
    // targets with the new factors.
    m->setNiveauBande(22, 0.0f);
    m->setNiveauBande(-1, 0.0f);
    EXPECT_NEAR(AccesMoteur::gainBandeCible(*m, 0), 0.075178f, 1e-6f);
    EXPECT_NEAR(AccesMoteur::gainBandeCible(*m, 21), 0.12530f, 1e-5f);
    EXPECT_EQ(AccesMoteur::niveauBande(*m, 3), 0.0f);
}

TEST(MoteurReglages, NoiseColourMakeup)
{
    // The colour module's output level follows the colour's makeup.
    auto niveau = [](float couleur)
    {
        auto m = moteurPret();
        m->setNiveauExcitation(0.0f);
        m->setNiveauBruit(0.0f, 0);
        m->setCouleurBruit(couleur, 0.0f);
        std::vector<float> in(N, 0.0f), g(N);
        // Repeated in every block, this sample holds off the silence gate so that the noise keeps
        // running.
        in[0] = 1e-3f;
        double s = 0.0;
        for (int b = 0; b < 400; ++b)
        {
            m->traite(in.data(), nullptr, g.data(), nullptr, N, 1, 1);
            // The first 100 blocks are left out while the levels settle. The sum is not divided by
            // the sample count, which is the same in every run and cancels out in the differences
            // below.
            if (b >= 100)
                for (int k = 0; k < N; ++k)
                    s += static_cast<double>(AccesMoteur::sortieCouleur(*m, 0)[k]) *
                         AccesMoteur::sortieCouleur(*m, 0)[k];
        }
        return 10.0 * std::log10(s);
    };
    const double reference = niveau(0.5f);
    // White noise varies from run to run by a fraction of a dB only.
    EXPECT_NEAR(niveau(0.4f) - reference, -1.32, 0.3);
    EXPECT_NEAR(niveau(1.2f) - reference, -30.0, 0.3);
    EXPECT_NEAR(niveau(0.0f) - reference, 11.9, 0.3);
}

TEST(MoteurRoutage, EngineSourcesAndDestinations)
{
    auto m = moteurPret();
    const int usagers = AccesMoteur::usagersHistorique(*m);
    SortieDescripteur* v1 = m->acquiertSource(26, 0, 0);
    SortieDescripteur* v2 = m->acquiertSource(26, 3, 1);
    // The source belongs to the whole engine, so voice and channel make no difference: both
    // requests return one descriptor, and it has to be released as many times as it was taken.
    EXPECT_EQ(v1, v2);
    m->relacheSource(26, 0, 0);
    m->relacheSource(26, 0, 0);
    EXPECT_EQ(m->acquiertSource(38, 0, 0)->fdata, AccesMoteur::historique(*m, 0) + N);
    EXPECT_EQ(AccesMoteur::usagersHistorique(*m), usagers + 1);
    m->relacheSource(38, 0, 0);
    EXPECT_EQ(AccesMoteur::usagersHistorique(*m), usagers);

    SortieDescripteur d{3, 2, nullptr, nullptr, 1.0f, 1.0f};
    float valeur = 1.0f;
    d.fdata = &valeur;
    // The engine keeps the address of the descriptor, so it must outlive the link; the
    // disconnection comes before d goes out of scope.
    m->connecteDestination(39, 99, &d, 0, 0);
    EXPECT_EQ(AccesMoteur::entreeClavier(*m), &d);
    m->deconnecteDestination(39, 99, 0, 0);
    EXPECT_EQ(AccesMoteur::entreeClavier(*m), nullptr);
    // A voice destination reaches no engine module.
    m->connecteDestination(20, 99, &d, 0, 0);
    m->setQuantiteModulation(39, 99, 0, 1.0f, 0, 0, 0, 0);
    EXPECT_EQ(AccesMoteur::entreeClavier(*m), nullptr);
}

TEST(MoteurRoutage, FreezeAndShifterGiveBackWhatTheyTook)
{
    auto m = moteurPret();
    // Repeating a setting must not take its source a second time. Even one hold leaked per round
    // would move the count away from 32, the value right after preparation.
    for (int i = 0; i < 500; ++i)
    {
        m->setGel(0, 1, 1, 1, 0, 1);
        ASSERT_NE(AccesMoteur::entreeGel2(*m), nullptr);
        m->setGel(0, 1, 1, 1, 0, 1);
        m->setGel(0, 0, 0, 0, 0, 0);
        ASSERT_EQ(AccesMoteur::entreeGel2(*m), nullptr);
        ASSERT_EQ(AccesMoteur::sourceGel2(*m), -1);
        m->setDecalage(1, 0, 0, 0.0f);
        m->setDecalage(1, 3, 0, 1.0f);
        m->setDecalage(1, 3, 0, 1.0f);
        m->setDecalage(1, 1, 0, 0.0f);
        ASSERT_EQ(AccesMoteur::sourceDecalage(*m), -1);
        ASSERT_EQ(AccesMoteur::usagersHistorique(*m), 32);
    }
    m->setDecalage(0, 2, 3, 0.0f);
    // The setter only leaves a request, seen as -2; the next traite call carries it out and the
    // placement becomes -1.
    EXPECT_EQ(AccesMoteur::placement(*m), -2);
    std::vector<float> in(N, 0.0f), g(N);
    m->traite(in.data(), nullptr, g.data(), nullptr, N, 1, 1);
    EXPECT_EQ(AccesMoteur::placement(*m), -1);

    // After all that the shifter's pitch input holds one link: the keyboard
    // pitch of note 72 (12 semitones up) doubles a 100 Hz shift, where a
    // leaked second link would double it twice.
    reglageVocodeur(*m);
    m->setNiveauVocodeur(-100.0f);
    m->setNiveauParole(0.0f);
    m->setFrequenceDecalage(100.0f);
    m->setMixageDecalage(0.0f, 1.0f, -100.0f, 0.5f, -100.0f, 0.5f, 0.0f, 0.5f);
    m->setDecalage(1, 3, 0, 1.0f);
    // Mono play puts the note on voice 0, whose keyboard pitch the shifter reads.
    m->setPolyphonie(3, 0, 1);
    m->ajouteNote(72, 1, 100);
    const auto y = rend(*m, mesures::sinus(1000.0, 44100.0, 44100, 0.3));
    // One link gives 1000 + 2 * 100 = 1200 Hz; a second one would give 1400 Hz.
    EXPECT_NEAR(mesures::frequenceParPassages(y, 44100.0, 22050, 44100), 1200.0, 3.0);
}

TEST(MoteurDecaleur, PlacementOnTheMixFromMonoToStereo)
{
    // The whole mix shifted, one input into two outputs: both outputs carry
    // the shifted mix.
    auto m = moteurPret();
    reglageVocodeur(*m);
    m->setNiveauVocodeur(-100.0f);
    m->setNiveauParole(0.0f);
    m->setFrequenceDecalage(150.0f);
    m->setMixageDecalage(0.0f, 1.0f, -100.0f, 0.5f, -100.0f, 0.5f, 0.0f, 0.5f);
    m->setDecalage(1, 1, 3, 0.0f);
    std::vector<float> d;
    const auto x = mesures::sinus(700.0, 44100.0, 22050, 0.3);
    const auto g = rend(*m, x, 44, &d);
    // 700 + 150 = 850 Hz on both sides. The level check after it makes sure the right output
    // really carries sound.
    EXPECT_NEAR(mesures::frequenceParPassages(g, 44100.0, 11025, 22050), 850.0, 3.0);
    EXPECT_NEAR(mesures::frequenceParPassages(d, 44100.0, 11025, 22050), 850.0, 3.0);
    EXPECT_GT(rms(d, 11025, 22050), 0.07);
}

TEST(MoteurTraite, MonitorAndSilentLayers)
{
    auto m = moteurPret();
    reglageVocodeur(*m);
    // The value 1 before the last turns on the monitor, which the other tests leave at 0.
    m->setDetecteurVoise(5.0f, 5.0f, 0.0f, 1000.0f, 0.0f, 3.0f, -3.0f, 1, 1);
    // The monitor carries the detector's high band: 5 kHz passes, 100 Hz
    // does not.
    const auto haut = rend(*m, mesures::sinus(5000.0, 44100.0, 8820, 0.3));
    EXPECT_NEAR(rms(haut, 4410, 8820), 0.3 / std::sqrt(2.0), 0.03);
    const auto bas = rend(*m, mesures::sinus(100.0, 44100.0, 8820, 0.3));
    // Against 0.212 for the 5 kHz tone, a limit of 0.003 asks for the low tone to be about 37 dB
    // down.
    EXPECT_LT(rms(bas, 4410, 8820), 0.003);
}

TEST(MoteurTraite, SummedStereoWithoutDc)
{
    // Two inputs summed for the analysis pass the DC blocker: a constant
    // speech input dies away.
    auto m = moteurPret();
    reglageVocodeur(*m);
    m->setNiveauVocodeur(-100.0f);
    m->setNiveauParole(0.0f);
    std::vector<float> c(8820, 0.2f), d;
    // The constant goes to both inputs, since the case under test is their sum. After 200 ms the
    // last sample has to be near zero.
    const auto g = rend(*m, c, 44, &d, &c);
    EXPECT_LT(std::fabs(g.back()), 1e-3f);
}

TEST(MoteurReglages, ASettingThatIsNotANumberPoisonsNothing)
{
    auto m = moteurPret();
    reglageVocodeur(*m);
    porteurScie(*m, 57);
    m->setNiveauParole(0.0f);
    m->setNiveauExcitation(-6.0f);
    const float nan = std::nanf("");
    m->setPorteEntree(nan, 0.0f, 0.0f, 1.0f, 1.0f);
    m->setPanoramique(nan, 0.5f);
    m->setQualite(9, nan, 0.0f, 0.0f);
    m->setFrequencesExtremes(nan, 10000.0f);
    m->setGlissementBandes(nan, 11, 0.0f);
    m->setDetecteurVoise(nan, 1.0f, 0.0f, 1000.0f, 0.0f, 3.0f, -3.0f, 0, 1);
    m->setMixageDecalage(nan, 0.5f, 0.0f, 0.5f, 0.0f, 0.5f, 0.0f, 0.5f);
    m->setDecalage(0, 2, 3, nan);
    m->setCouleurBruit(nan, 0.0f);
    m->setModulationLargeur(0, 15, nan, 0);
    m->setModulationFrequence(0, 15, nan, 0, 0);
    m->setSuiviVco(0, 2, nan);
    m->setLfo(0, nan, 1.0f, nan, 0, 0, 1, 120.0f, 0.0f, 0.0f, 0.5f);
    // Infinity is treated like a value that is not a number and mutes the output, so the level is
    // put back to 0 dB before rendering.
    m->setNiveauSortie(INFINITY);
    EXPECT_EQ(AccesMoteur::gainSortieCible(*m), 0.0f);
    m->setNiveauSortie(0.0f);
    std::vector<float> d;
    const auto x = mesures::sinus(440.0, 44100.0, 22050, 0.3);
    const auto g = rend(*m, x, 44, &d, &x);
    for (size_t i = 0; i < g.size(); ++i)
        ASSERT_TRUE(std::isfinite(g[i]) && std::isfinite(d[i])) << i;
    // Finite samples alone would also be found in a muted engine; this asks that the bad settings
    // leave it sounding.
    EXPECT_GT(rms(g, 11025, 22050), 0.01);
}
