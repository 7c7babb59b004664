/*
 * Checks the frequency shifter by feeding it sines or constants and measuring the frequency,
 * amplitude or exact samples that come out. The fixture holds the shared sine table while the
 * shifter uses it, prepares the shifter at a chosen rate and runs it block by block. Most
 * measurements skip the start of the output, where gains and frequency are still gliding. Tests
 * that need the two shifted bands apart send the up band to the left output and the down band to
 * the right.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/blocks/CTableSinus.h"
#include "dsp/engine/CDecaleurFrequence.h"
#include "dsp/engine/OutilsSignal.h"
#include "tests/commun/SourceBloc.h"

namespace
{
// The block size comes from the modulation source helper, so a pitch source and the shifter agree
// on the samples per block.
constexpr int N = SourceBloc::N;

struct Sorties
{
    // In a mono run droite stays empty, so only gauche may be measured.
    std::vector<float> gauche;
    std::vector<float> droite;
};

class Decaleur : public ::testing::Test
{
protected:
    // The table is acquired before any prepare passes its descriptor on, and released only after
    // the test body has finished using it.
    void SetUp() override { tableSinus.acquiert(); }
    void TearDown() override { tableSinus.relache(); }

    // Prepared at 44100 Hz as the engine does, then moved to fs.
    void prepare(float taux)
    {
        // fs is kept for the tests, which build their sines and measure with it; it must match the
        // shifter's rate or the measured frequencies would be scaled.
        fs = taux;
        d.prepare(44100.0f, CTableSinus::getDescripteur(), N);
        // Going through a rate change, instead of preparing at the final rate, also checks that
        // rate-dependent values are recomputed.
        if (fs != 44100.0f)
            d.setFrequenceEchantillonnage(fs);
        d.setActif(1);
    }

    // Runs whole blocks (the outputs keep only the samples processed); a null
    // right input or a mono output as asked.
    Sorties traite(const std::vector<float>& inL, const std::vector<float>* inR, bool stereo)
    {
        Sorties s;
        s.gauche.assign(inL.size(), 0.0f);
        if (stereo)
            s.droite.assign(inL.size(), 0.0f);
        // Declared outside the loop because its final value is the number of samples really
        // processed.
        size_t debut = 0;
        for (; debut + N <= inL.size(); debut += N)
            d.traite(inL.data() + debut, inR ? inR->data() + debut : nullptr, s.gauche.data() + debut,
                     stereo ? s.droite.data() + debut : nullptr, N);
        // Drops the tail that did not fill a block. It would otherwise remain as zeros and disturb
        // the measurements, which is why they usually end at the output's size and not the
        // input's.
        s.gauche.resize(debut);
        if (stereo)
            s.droite.resize(debut);
        return s;
    }

    // Declared before d, so it is destroyed after the shifter that was given the table's
    // descriptor.
    CTableSinus tableSinus;
    CDecaleurFrequence d;
    float fs = 44100.0f;
};
} // namespace

TEST_F(Decaleur, AThousandHertzShiftedByAHundredUpAndDown)
{
    for (float taux : {44100.0f, 48000.0f, 96000.0f})
    {
        prepare(taux);
        d.setFrequence(100.0f);
        // The first argument is the left gain and the second the right, so the up band goes left
        // only and the down band right only.
        d.setGainsHaut(1.0f, 0.0f);
        d.setGainsBas(0.0f, 1.0f);
        const int n = static_cast<int>(taux);
        const Sorties s = traite(mesures::sinus(1000.0, taux, n), nullptr, true);
        // Skips a fifth of a second, twenty of the 10 ms glide constants, so the measurement sees
        // a settled shift and gain.
        const size_t debut = static_cast<size_t>(n / 5);
        EXPECT_NEAR(mesures::frequenceParPassages(s.gauche, taux, debut, s.gauche.size()), 1100.0, 0.05)
            << taux;
        EXPECT_NEAR(mesures::frequenceParPassages(s.droite, taux, debut, s.droite.size()), 900.0, 0.05)
            << taux;
        EXPECT_NEAR(mesures::amplitude(s.gauche, 1100.0, taux, debut, s.gauche.size()), 1.0, 0.01);
        EXPECT_NEAR(mesures::amplitude(s.droite, 900.0, taux, debut, s.droite.size()), 1.0, 0.01);
    }
}

TEST_F(Decaleur, NegativeShiftSwapsTheBands)
{
    prepare(44100.0f);
    // The sum 1000 + (-100) puts the up output at 900 Hz, and the down output lands at 1100 Hz.
    d.setFrequence(-100.0f);
    d.setGainsHaut(1.0f, 0.0f);
    d.setGainsBas(0.0f, 1.0f);
    const Sorties s = traite(mesures::sinus(1000.0, fs, 44100), nullptr, true);
    for (float v : s.gauche)
        ASSERT_TRUE(std::isfinite(v));
    EXPECT_NEAR(mesures::frequenceParPassages(s.gauche, fs, 8820, s.gauche.size()), 900.0, 0.05);
    EXPECT_NEAR(mesures::frequenceParPassages(s.droite, fs, 8820, s.droite.size()), 1100.0, 0.05);
}

TEST_F(Decaleur, OtherBandAtLeastFortyDecibelsLower)
{
    // Small enough that the lowest tone stays positive when shifted down: 100 Hz gives 130 and 70
    // Hz, 60 Hz apart.
    const double decalage = 30.0;
    for (double f : {100.0, 150.0, 300.0, 1000.0, 3000.0, 6000.0, 10000.0, 13000.0})
    {
        prepare(44100.0f);
        d.setFrequence(static_cast<float>(decalage));
        d.setGainsHaut(1.0f, 0.0f);
        d.setGainsBas(0.0f, 1.0f);
        const Sorties s = traite(mesures::sinus(f, fs, 30800), nullptr, true);
        // Leaves out about 0.3 s of settling and keeps about 0.4 s, long enough to tell two tones
        // 60 Hz apart.
        const size_t debut = 13200, fin = s.gauche.size();
        const std::vector<double> haut =
            mesures::amplitudes(s.gauche, {f + decalage, f - decalage}, fs, debut, fin);
        // The wanted frequency is listed first for each output, so element 0 over element 1 is the
        // rejection on both sides.
        const std::vector<double> bas =
            mesures::amplitudes(s.droite, {f - decalage, f + decalage}, fs, debut, fin);
        // 40 dB is an amplitude ratio of 100.
        EXPECT_GT(mesures::dB(haut[0] / haut[1]), 40.0) << f;
        EXPECT_GT(mesures::dB(bas[0] / bas[1]), 40.0) << f;
        EXPECT_NEAR(haut[0], 1.0, 0.01) << f;
    }
}

TEST_F(Decaleur, PrefilterPassesUpToAThirdAndCutsAbove)
{
    struct Cas
    {
        // Tone frequency as a part of the sample rate: 0.30 is 13230 Hz at 44100 Hz. The two
        // bounds that follow are in decibels.
        double fraction;
        double minimum;
        double maximum;
    };
    // The first two rows demand a flat response within 0.01 dB, the third pins the slope between
    // its bounds, and the last asks for at least 90 dB of loss, its -400 being just a very low
    // floor.
    const Cas cas[] = {
        {0.30, -0.01, 0.01},
        {0.36, -0.01, 0.01},
        {0.40, -26.5, -24.0},
        {0.45, -400.0, -90.0},
    };
    for (const Cas& c : cas)
    {
        // A shift of exactly 0 leaves the oscillator at cosine 1 and sine 0:
        // the up output is the pre-filtered signal through one allpass chain.
        prepare(44100.0f);
        d.setFrequence(0.0f);
        // Both outputs take the up band and the down gains are zero, so the left level is the
        // filter's response alone.
        d.setGainsHaut(1.0f, 1.0f);
        d.setGainsBas(0.0f, 0.0f);
        const double f = c.fraction * fs;
        const Sorties s = traite(mesures::sinus(f, fs, 13200), nullptr, true);
        const double g = mesures::dB(mesures::amplitude(s.gauche, f, fs, 4400, s.gauche.size()));
        EXPECT_GE(g, c.minimum) << c.fraction;
        EXPECT_LE(g, c.maximum) << c.fraction;
    }
}

TEST_F(Decaleur, ZeroHertzGivesTheSamePathUpAndDown)
{
    prepare(44100.0f);
    d.setFrequence(0.0f);
    d.setGainsHaut(1.0f, 0.0f);
    d.setGainsBas(0.0f, 1.0f);
    const Sorties s = traite(mesures::sinus(440.0, fs, 4400), nullptr, true);
    // Exact equality is meant: with a zero shift the up and down sums are the same, and both gains
    // follow the same glide from the first sample.
    for (size_t i = 0; i < s.gauche.size(); ++i)
        ASSERT_EQ(s.gauche[i], s.droite[i]) << i;
}

TEST_F(Decaleur, PitchInputDoublesTheShiftAtTwelveSemitones)
{
    prepare(44100.0f);
    d.setFrequence(100.0f);
    d.setGainsHaut(1.0f, 0.0f);
    SourceBloc a, b;
    a.set(0.125f);
    b.set(0.125f);
    // Two entries of 6 semitones each (0.125 on the pitch bus, amount 48).
    ASSERT_EQ(d.connecteDestination(0, &a.desc, 3), 0);
    ASSERT_EQ(d.connecteDestination(0, &b.desc, 4), 0);
    // Destination 1 is refused with a non-zero result, so b remains linked through link 4 alone.
    EXPECT_NE(d.connecteDestination(1, &b.desc, 5), 0);
    // The first argument is the link number given at connection. Each link adds 0.125 x 48 = 6
    // semitones, so together they double 100 Hz to 200 Hz and the tone lands at 1200 Hz.
    d.setQuantiteModulation(3, 0, 0, 48.0f);
    d.setQuantiteModulation(4, 0, 0, 48.0f);
    const std::vector<float> in = mesures::sinus(1000.0, fs, 44000);
    Sorties s = traite(in, nullptr, false);
    EXPECT_NEAR(mesures::frequenceParPassages(s.gauche, fs, 8800, s.gauche.size()), 1200.0, 0.05);

    // The pitch link survives a rate change.
    d.setFrequenceEchantillonnage(96000.0f);
    // Updated by hand because the rate was changed on the shifter directly and not through
    // prepare.
    fs = 96000.0f;
    s = traite(mesures::sinus(1000.0, fs, 96008), nullptr, false);
    EXPECT_NEAR(mesures::frequenceParPassages(s.gauche, fs, 19200, s.gauche.size()), 1200.0, 0.05);

    // Removing link 4 leaves 6 semitones, half an octave: 100 x 2^0.5 is about 141.4 Hz, so the
    // tone is expected near 1141.4 Hz.
    d.deconnecteDestination(0, 4);
    s = traite(mesures::sinus(1000.0, fs, 96008), nullptr, false);
    EXPECT_NEAR(mesures::frequenceParPassages(s.gauche, fs, 19200, s.gauche.size()),
                1000.0 + 100.0 * std::pow(2.0, 0.5), 0.05);
}

TEST_F(Decaleur, GainsGlideInTenMillisecondsOrJump)
{
    for (float taux : {44100.0f, 96000.0f})
    {
        prepare(taux);
        d.setGainsSec(1.0f, 0.0f);
        // Integer division cuts a fifth of a second down to whole blocks, so no sample is dropped
        // by traite.
        const std::vector<float> un(static_cast<size_t>(taux) / 5 / N * N, 1.0f);
        Sorties s = traite(un, nullptr, false);
        const size_t dixMs = static_cast<size_t>(taux / 100.0f);
        // A dry DC input shows the dry gain itself.
        EXPECT_NEAR(s.gauche[dixMs - 1], 1.0 - std::exp(-1.0), 0.01) << taux;
        // Exact equality requires the glide to end on its target and not merely approach it; the
        // next step starts from this 1.0.
        EXPECT_EQ(s.gauche.back(), 1.0f);
        // A change within 0.01 is taken at once, for the whole block.
        d.setGainsSec(1.008f, 0.0f);
        s = traite(std::vector<float>(N, 1.0f), nullptr, false);
        EXPECT_EQ(s.gauche[0], 1.008f);
    }
}

TEST_F(Decaleur, FrequencyGlidesInTenMilliseconds)
{
    for (float taux : {44100.0f, 96000.0f})
    {
        prepare(taux);
        d.setFrequence(200.0f);
        d.setGainsHaut(1.0f, 0.0f);
        const Sorties s = traite(mesures::sinus(1000.0, taux, static_cast<int>(taux) / 10), nullptr, false);
        // Frequency over 4 ms around 10 ms: the shift is near 1 - 1/e of 200 Hz.
        const double ms = taux / 1000.0;
        // The window runs from 8 to 12 ms, centred on one time constant, where the shift should be
        // about 126 Hz. It holds only a few periods of a tone still moving, hence the 12 Hz
        // tolerance.
        const double f10 = mesures::frequenceParPassages(s.gauche, taux, static_cast<size_t>(8 * ms),
                                                         static_cast<size_t>(12 * ms));
        EXPECT_NEAR(f10 - 1000.0, 200.0 * (1.0 - std::exp(-1.0)), 12.0) << taux;
        // From 60 ms, six time constants, the remaining error starts near 200 x e^-6, about 0.5
        // Hz, and keeps shrinking.
        const double f80 = mesures::frequenceParPassages(s.gauche, taux, static_cast<size_t>(60 * ms),
                                                         static_cast<size_t>(100 * ms));
        EXPECT_NEAR(f80, 1200.0, 0.5) << taux;
    }
}

TEST_F(Decaleur, StopThenRestart)
{
    prepare(44100.0f);
    // The settings below are made while the shifter is off, and must be in force once it is turned
    // on.
    d.setActif(0);
    d.setFrequence(100.0f);
    d.setGainsSec(1.0f, 1.0f);
    d.setGainsHaut(0.5f, 0.5f);
    const std::vector<float> in = mesures::sinus(1000.0, fs, 8800);
    // Disabled: the outputs are not written.
    std::vector<float> outL(N, 7.0f), outR(N, 7.0f);
    d.traite(in.data(), nullptr, outL.data(), outR.data(), N);
    for (int j = 0; j < N; ++j)
        ASSERT_EQ(outL[static_cast<size_t>(j)], 7.0f);

    d.setActif(1);
    Sorties marche = traite(in, nullptr, true);
    // Both tones are measured together, but index 1 keeps the shifted 1100 Hz one. Using in.size()
    // as the end is valid because 8800 samples fill whole blocks.
    const double dryEtHaut = mesures::amplitudes(marche.gauche, {1000.0, 1100.0}, fs, 4400, in.size())[1];
    EXPECT_NEAR(dryEtHaut, 0.5, 0.01);

    d.setActif(0);
    d.traite(in.data(), nullptr, outL.data(), outR.data(), N);
    for (int j = 0; j < N; ++j)
        ASSERT_EQ(outL[static_cast<size_t>(j)], 7.0f);

    // Back on: filter states cleared and the up gain faded in from 0, while
    // the dry gain kept its value.
    d.setActif(1);
    // A single block is run, to look at the very first samples after the restart.
    marche = traite(std::vector<float>(in.begin(), in.begin() + N), nullptr, true);
    // With the up gain at 0, the first output sample is the dry input alone. The next sample has a
    // wider tolerance because the shifted part begins to fade in.
    EXPECT_NEAR(marche.gauche[0], in[0], 1e-6);
    EXPECT_NEAR(marche.gauche[1], in[1], 0.01);
    // After a few time constants the mix is back.
    marche = traite(in, nullptr, true);
    EXPECT_NEAR(mesures::amplitudes(marche.gauche, {1000.0, 1100.0}, fs, 4400, in.size())[1], 0.5, 0.01);
}

TEST_F(Decaleur, MonoAndStereoPaths)
{
    const std::vector<float> gauche = mesures::sinus(1000.0, 44100.0, 13200);
    // A different frequency and half the amplitude make each input's share recognisable in the
    // mix.
    const std::vector<float> droite = mesures::sinus(3000.0, 44100.0, 13200, 0.5);
    const size_t debut = 4400, fin = gauche.size();
    // Prepares the shifter again and restores the same settings before each case, so they do not
    // depend on one another's glides or filter states.
    auto reglages = [&]()
    {
        prepare(44100.0f);
        d.setFrequence(100.0f);
        d.setGainsSec(1.0f, 0.5f);
        d.setGainsHaut(1.0f, 0.0f);
        d.setGainsBas(0.0f, 1.0f);
    };
    // Mono in, stereo out: the right output mixes the left input.
    reglages();
    Sorties s = traite(gauche, nullptr, true);
    // The right output has the left input at its dry gain of 0.5, the down band at full level and
    // no up band.
    std::vector<double> a = mesures::amplitudes(s.droite, {1000.0, 900.0, 1100.0}, fs, debut, fin);
    EXPECT_NEAR(a[0], 0.5, 0.01);
    EXPECT_NEAR(a[1], 1.0, 0.01);
    EXPECT_LT(a[2], 0.01);
    a = mesures::amplitudes(s.gauche, {1000.0, 1100.0, 900.0}, fs, debut, fin);
    EXPECT_NEAR(a[0], 1.0, 0.01);
    EXPECT_NEAR(a[1], 1.0, 0.01);
    EXPECT_LT(a[2], 0.01);

    // Stereo in and out: the mono sum is shifted, each side keeps its dry input.
    reglages();
    s = traite(gauche, &droite, true);
    // The shifted signal is the average of both inputs: 1 becomes 0.5 at 1100 Hz and 0.5 becomes
    // 0.25 at 3100 Hz. The dry part is the left input alone, so 3000 Hz must be missing.
    a = mesures::amplitudes(s.gauche, {1000.0, 3000.0, 1100.0, 3100.0}, fs, debut, fin);
    EXPECT_NEAR(a[0], 1.0, 0.01);
    EXPECT_LT(a[1], 0.01);
    EXPECT_NEAR(a[2], 0.5, 0.01);
    EXPECT_NEAR(a[3], 0.25, 0.01);
    a = mesures::amplitudes(s.droite, {1000.0, 3000.0, 900.0, 2900.0}, fs, debut, fin);
    EXPECT_LT(a[0], 0.01);
    // The right input's 0.5 times the right dry gain of 0.5.
    EXPECT_NEAR(a[1], 0.25, 0.01);
    EXPECT_NEAR(a[2], 0.5, 0.01);
    EXPECT_NEAR(a[3], 0.25, 0.01);

    // Stereo in, mono out: the right input is ignored.
    reglages();
    s = traite(gauche, &droite, false);
    a = mesures::amplitudes(s.gauche, {1100.0, 3100.0}, fs, debut, fin);
    // A full 1.0, not the 0.5 of the stereo case, shows that the left input is not averaged with
    // the ignored right one.
    EXPECT_NEAR(a[0], 1.0, 0.01);
    EXPECT_LT(a[1], 0.001);

    // Shifted in place into both outputs gives the same samples.
    reglages();
    const Sorties attendu = traite(gauche, nullptr, true);
    reglages();
    // place is both the input and the left output, so each input sample must be read before it is
    // overwritten; the results must match the separate-buffer run exactly.
    std::vector<float> place = gauche, droitePlace(gauche.size());
    for (size_t i = 0; i + N <= place.size(); i += N)
        d.traite(place.data() + i, nullptr, place.data() + i, droitePlace.data() + i, N);
    EXPECT_EQ(place, attendu.gauche);
    EXPECT_EQ(droitePlace, attendu.droite);
}

TEST_F(Decaleur, NonFiniteInputDoesNotPoison)
{
    prepare(44100.0f);
    d.setGainsHaut(1.0f, 1.0f);
    std::vector<float> in = mesures::sinus(1000.0, fs, 4400);
    // One bad sample is enough: a recursive filter that stored it would give NaN from then on.
    in[100] = NAN;
    // This run's output is discarded, since the bad sample may show there; the next run must be
    // finite from its first sample.
    traite(in, nullptr, true);
    const Sorties s = traite(mesures::sinus(1000.0, fs, 4400), nullptr, true);
    for (float v : s.gauche)
        ASSERT_TRUE(std::isfinite(v));
}
