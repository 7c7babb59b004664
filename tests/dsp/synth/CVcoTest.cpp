/*
 * Renders an oscillator in 44-sample blocks and checks it from outside: measured pitch, aliasing,
 * edge timing, start state, limits and connections. A fixture acquires the sine table, prepares
 * the oscillator and holds a pointer to its audio output. A test then sets the sound, usually
 * discards some blocks so that levels and pitch settle, and renders the stretch it measures. Pitch
 * is fitted to the times of rising crossings, and aliasing is the spectral energy that lies off
 * the harmonics. The drift generator is static and shared by oscillators, so the fixture resets it
 * before each preparation to make results repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "SourceEssai.h"
#include "dsp/blocks/CTableSinus.h"
#include "dsp/synth/CVco.h"
#include "tests/commun/Fft.h"

namespace
{
// Samples read from the output after each processing call; the time spans in the tests follow from
// it, for example 1000 blocks are 44000 samples, just under a second at 44.1 kHz.
constexpr int bloc = 44;

enum Forme
{
    Scie,
    Impulsion,
    Triangle,
    Sinus
};

// Owns the table and the oscillator that reads it. The table is declared first, so it is destroyed
// after the oscillator.
struct Banc
{
    CTableSinus sinus;
    CVco vco;
    const float* sortie = nullptr;
    float fs;

    explicit Banc(float taux = 44100.0f, int numero = 1)
        : fs(taux)
    {
        // Start phases come from the shared drift generator: the same ones
        // whatever ran before.
        CVco::reinitialiseGenerateurDerive();
        // The table is acquired before its descriptor is handed to the oscillator, and stays
        // acquired until the destructor.
        sinus.acquiert();
        EXPECT_EQ(vco.prepare(taux, numero, CTableSinus::getDescripteur()), 0);
        // Acquiring the output also registers a user; without one the oscillator does not render,
        // as PortsAndUsers checks. The pointer is kept and read again after each block.
        sortie = vco.acquiertSource(CVco::sortieAudio)->fdata;
    }
    ~Banc() { sinus.relache(); }

    // Turns exactly one waveform on and sets drift to zero, so that a measured pitch can be
    // compared with the requested one. A test that wants drift must set it after this call.
    void joue(Forme forme, float hz, float largeur, int trains = 0)
    {
        vco.setDerive(0.0f, 0.0f);
        vco.setFrequenceBase(hz);
        vco.setLargeur(largeur);
        vco.setFormeOnde(forme == Scie, forme == Impulsion, forme == Triangle, forme == Sinus, trains);
        vco.setActif(1);
    }

    std::vector<float> rend(int blocs)
    {
        // The output buffer is overwritten by the next block, so each block is copied out.
        // Successive calls continue the same sound, which is how tests skip a settling period.
        std::vector<float> s;
        s.reserve(static_cast<size_t>(blocs * bloc));
        for (int i = 0; i < blocs; ++i)
        {
            vco.traite();
            s.insert(s.end(), sortie, sortie + bloc);
        }
        return s;
    }
};

// Frequency from a straight-line fit of the rising mean crossings' times
// against their count.
double frequenceMesuree(const std::vector<float>& s, double fs)
{
    // The mean is removed first because a pulse that is not half wide has a DC offset, which would
    // shift its crossings.
    double moyenne = 0.0;
    for (float v : s)
        moyenne += v;
    moyenne /= static_cast<double>(s.size());
    std::vector<double> t;
    // Hysteresis keeps ringing near the crossing from counting twice.
    double bas = 1e9, haut = -1e9;
    for (float v : s)
    {
        bas = std::min(bas, static_cast<double>(v));
        haut = std::max(haut, static_cast<double>(v));
    }
    // A tenth of the peak-to-peak range: a wave swinging from -0.5 to 0.5 must fall below -0.1
    // around its mean before the next rise is counted.
    const double marge = 0.1 * (haut - bas);
    bool arme = false;
    for (size_t i = 1; i < s.size(); ++i)
    {
        const double a = s[i - 1] - moyenne;
        const double b = s[i] - moyenne;
        if (a < -marge)
            arme = true;
        if (arme && a < 0.0 && b >= 0.0)
        {
            // Linear interpolation between the two samples: a = -0.2 and b = 0.6 give -0.2 / -0.8
            // = 0.25, a quarter of a sample after the earlier one.
            t.push_back(static_cast<double>(i - 1) + a / (a - b));
            arme = false;
        }
    }
    // Least squares uses all crossings, so the timing error of a single one weighs little. At
    // least two are needed: with fewer the slope is 0/0 and the resulting NaN fails the callers'
    // comparisons.
    const double n = static_cast<double>(t.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t k = 0; k < t.size(); ++k)
    {
        const double x = static_cast<double>(k);
        sx += x;
        sy += t[k];
        sxx += x * x;
        sxy += x * t[k];
    }
    // The slope is the cycle length in samples; 100.227 samples at 44100 Hz give 440 Hz.
    const double pente = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    return fs / pente;
}

// Positive when f is sharp of the reference: 880 against 440 gives 1200, one octave.
double cents(double f, double reference)
{
    return 1200.0 * std::log2(f / reference);
}
} // namespace

TEST(CVco, GeometryOfA440)
{
    Banc b;
    b.joue(Scie, 440.0f, 0.5f);
    b.rend(2);
    EXPECT_EQ(b.vco.getPeriodePoints(), 51316);
    EXPECT_EQ(b.vco.getLongueurHaute(), 51316 / 2);
    b.vco.setLargeur(0.3f);
    b.rend(400);
    EXPECT_EQ(b.vco.getLongueurHaute(), static_cast<int64_t>(51316 * 0.3f + 0.5));
}

TEST(CVco, PitchAcrossTheKeyboard)
{
    const Forme formes[] = {Scie, Impulsion, Triangle, Sinus};
    const float largeurs[] = {0.1f, 0.3f, 0.5f, 0.5f};
    const char* noms[] = {"saw", "pulse", "triangle", "sine"};
    // From about 32.7 Hz to 11175 Hz. Notes 105, 117 and 125 lie above the 3000 Hz limit where the
    // expected error changes.
    const int notes[] = {24, 33, 45, 57, 69, 81, 93, 105, 117, 125};
    const double fs = 44100.0;
    for (int k = 0; k < 4; ++k)
    {
        for (int note : notes)
        {
            const double f = 440.0 * std::pow(2.0, (note - 69) / 12.0);
            SCOPED_TRACE(std::string(noms[k]) + " note " + std::to_string(note));
            Banc b;
            b.joue(formes[k], static_cast<float>(f), largeurs[k]);
            b.rend(20);
            const std::vector<float> s = b.rend(static_cast<int>(fs / bloc));
            const double mesure = frequenceMesuree(s, fs);
            const double ecart = cents(mesure, f);
            if (formes[k] == Sinus)
            {
                EXPECT_NEAR(ecart, 0.0, 0.1);
            }
            else if (f >= 3000.0 && formes[k] != Triangle)
            {
                // No jitter up there: the pitch is the period in whole
                // table points, within half a point of the note.
                const double T = static_cast<double>(b.vco.getPeriodePoints());
                // Compares with the pitch the stored period really gives, which separates
                // rendering errors from the rounding of the period.
                EXPECT_NEAR(cents(mesure, fs * 512.0 / T), 0.0, 0.1);
                // Half a point matters more as the period shrinks: at 3520 Hz the period is near
                // 6415 points and half a point is about 0.13 cents.
                EXPECT_LE(std::fabs(ecart), cents(T + 0.5, T) + 0.1);
            }
            else if (f >= 3000.0)
            {
                // The integrated square wanders slowly in level at the top
                // of the keyboard, which moves the crossings a little.
                const double T = static_cast<double>(b.vco.getPeriodePoints());
                EXPECT_LE(std::fabs(ecart), cents(T + 0.5, T) + 0.5);
            }
            else
            {
                // Period jitter only ever shortens a cycle.
                EXPECT_GT(ecart, -0.1);
                // Shortened cycles raise the mean pitch, so the tolerance is lopsided: almost
                // nothing flat, up to 12 cents sharp.
                EXPECT_LT(ecart, 12.0);
                if (note == 69)
                {
                    EXPECT_NEAR(ecart, 1.5, 0.6);
                }
            }
        }
    }
}

namespace
{
// Energy away from the harmonics of f, above 3 kHz, against the energy of
// the harmonics, in dB.
double aliasDb(const std::vector<float>& s, double fs, double f)
{
    // The signal must hold at least this many samples, since the last n are analysed and the start
    // index is an unsigned subtraction. The shortest caller passes 800 * 44 = 35200.
    const size_t n = 32768;
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < n; ++i)
    {
        const double x = 2.0 * M_PI * static_cast<double>(i) / (n - 1);
        // A four-term Blackman-Harris window. Its very low side lobes keep the strong harmonics
        // from leaking into distant bins, where they would be counted as aliasing.
        const double w =
            0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
        a[i] = s[s.size() - n + i] * w;
    }
    mesures::fft(a);
    double harmoniques = 0.0;
    double alias = 0.0;
    const double largeurBin = fs / n;
    // Skips the DC bin and stops before Nyquist, as the upper half of a real signal's spectrum
    // mirrors the lower.
    for (size_t k = 1; k < n / 2; ++k)
    {
        const double fk = k * largeurBin;
        const double e = std::norm(a[k]);
        const double rang = std::round(fk / f);
        // At 44.1 kHz a bin is about 1.35 Hz wide, so energy within about 10.8 Hz of a harmonic
        // belongs to it, which covers the window's main lobe. Rank 0 is excluded so that energy
        // near DC is not taken for a harmonic.
        const bool proche = rang >= 1.0 && std::fabs(fk - rang * f) < 8.0 * largeurBin;
        if (proche)
            harmoniques += e;
        else if (fk > 3000.0)
            alias += e;
    }
    return 10.0 * std::log10(alias / harmoniques);
}
} // namespace

TEST(CVco, BandLimitedAgainstNaive)
{
    const double fs = 44100.0;
    struct Cas
    {
        Forme forme;
        float largeur;
        const char* nom;
    };
    // At 3321 Hz the seventh harmonic, near 23247 Hz, passes Nyquist and folds to about 20853 Hz,
    // well away from the sixth at 19926 Hz, so aliases stand apart from true harmonics.
    const Cas cas[] = {{Scie, 0.01f, "saw"}, {Impulsion, 0.5f, "pulse"}, {Impulsion, 0.2f, "narrow pulse"}};
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.nom);
        Banc b;
        b.joue(c.forme, 3321.0f, c.largeur);
        b.rend(10);
        const std::vector<float> s = b.rend(800);
        // Uses the pitch after rounding to whole table points, because an error in f is multiplied
        // by the harmonic's rank and could push high harmonics out of their windows.
        const double f = fs * 512.0 / static_cast<double>(b.vco.getPeriodePoints());
        // The same wave drawn without band-limiting.
        std::vector<float> naif(s.size());
        double phase = 0.3;
        for (float& v : naif)
        {
            v = (c.forme == Scie) ? static_cast<float>(0.5 - phase) : (phase < c.largeur ? 0.5f : -0.5f);
            phase += f / fs;
            phase -= std::floor(phase);
        }
        const double limite = aliasDb(s, fs, f);
        const double reference = aliasDb(naif, fs, f);
        // The relative limit proves the gain over the naive wave; the absolute one below guards
        // against a naive wave that is itself unusually poor.
        EXPECT_LT(limite, reference - 25.0) << limite << " vs " << reference;
        EXPECT_LT(limite, -45.0);
    }
}

TEST(CVco, OtherRatesUseTheirTables)
{
    struct Cas
    {
        float fs;
        int P;
    };
    const Cas cas[] = {{48000.0f, 1024}, {96000.0f, 2048}};
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.fs);
        for (Forme forme : {Scie, Impulsion})
        {
            Banc b(c.fs);
            EXPECT_EQ(b.vco.getPointsParEchantillon(), c.P);
            // Scales the pitch with the rate, so the wave keeps the same number of samples per
            // cycle, about 11.03, and folds in the same places: 48 kHz gives about 4352.7 Hz.
            const float f = 3999.0f * c.fs / 44100.0f;
            b.joue(forme, f, forme == Scie ? 0.01f : 0.5f);
            b.rend(10);
            const std::vector<float> s = b.rend(static_cast<int>(c.fs / bloc));
            const double T = static_cast<double>(b.vco.getPeriodePoints());
            const double exacte = c.fs * c.P / T;
            EXPECT_NEAR(cents(frequenceMesuree(s, c.fs), exacte), 0.0, 0.1);
            EXPECT_LT(aliasDb(s, c.fs, exacte), -40.0);
        }
    }
}

// With a single partial at 1234.5 Hz, distortion above 3 kHz counts as alias too, unless it falls
// on a multiple of that frequency.
TEST(CVco, SineIsPure)
{
    Banc b;
    b.joue(Sinus, 1234.5f, 0.5f);
    b.rend(10);
    const std::vector<float> s = b.rend(800);
    EXPECT_LT(aliasDb(s, 44100.0, 1234.5), -90.0);
}

TEST(CVco, SwitchingWaveformsOnASoundingOscillatorKeepsThePitch)
{
    struct Cas
    {
        Forme avant;
        Forme apres;
    };
    const Cas cas[] = {{Sinus, Scie}, {Sinus, Impulsion}, {Scie, Sinus}, {Impulsion, Triangle}};
    for (const Cas& c : cas)
    {
        // The tens digit is the wave before and the units digit the wave after, so 30 is sine to
        // saw.
        SCOPED_TRACE(static_cast<int>(c.avant) * 10 + static_cast<int>(c.apres));
        Banc b;
        b.joue(c.avant, 440.0f, 0.3f);
        b.rend(50);
        b.vco.setFormeOnde(c.apres == Scie, c.apres == Impulsion, c.apres == Triangle, c.apres == Sinus, 0);
        // Past the level glide (50 ms time constant), one second of the new
        // wave.
        b.rend(300);
        const double ecart = cents(frequenceMesuree(b.rend(1000), 44100.0), 440.0);
        EXPECT_GT(ecart, -0.1);
        EXPECT_LT(ecart, 3.0);
    }
}

// At 100 Hz and half width the high part lasts 220.5 of 441 samples. One train gives sub-pulses of
// 73.5 samples, with rising edges 147 and then 294 apart; two trains give 44.1, with edges 88.2,
// 88.2 and 264.6 apart.
TEST(CVco, PulseTrainsCutTheHighPartIntoEqualSubPulses)
{
    for (int trains : {1, 2})
    {
        SCOPED_TRACE(trains);
        Banc b;
        b.joue(Impulsion, 100.0f, 0.5f);
        b.rend(20);
        // Switched on while sounding: takes effect at once.
        b.vco.setFormeOnde(0, 1, 0, 0, trains);
        b.rend(20);
        const std::vector<float> s = b.rend(100);
        std::vector<double> montees;
        std::vector<double> descentes;
        double moyenne = 0.0;
        for (float v : s)
            moyenne += v;
        moyenne /= static_cast<double>(s.size());
        for (size_t i = 1; i < s.size(); ++i)
        {
            const double a = s[i - 1] - moyenne;
            const double c = s[i] - moyenne;
            if (a < 0.0 && c >= 0.0)
                montees.push_back(static_cast<double>(i - 1) + a / (a - c));
            if (a >= 0.0 && c < 0.0)
                descentes.push_back(static_cast<double>(i - 1) + a / (a - c));
        }
        // trains + 1 rising edges per cycle of 441 samples.
        EXPECT_NEAR(static_cast<double>(montees.size()), (trains + 1) * s.size() / 441.0, 2.0);
        // Every sub-pulse and every gap inside the high part lasts
        // 220.5 / (2 trains + 1) samples: rising edges follow each other by
        // two of them inside the high part, and the low part takes the rest
        // of the 441-sample cycle. (The jittered levels move the crossings
        // by about a sample.)
        const double sousPulse = 220.5 / (2 * trains + 1);
        const double interne = 2.0 * sousPulse;
        const double autour = 441.0 - trains * interne;
        int courts = 0;
        for (size_t k = 0; k + 1 < montees.size(); ++k)
        {
            const double d = montees[k + 1] - montees[k];
            // An interval may match either expected distance, since the recording can begin
            // anywhere in the cycle.
            const double e = std::min(std::fabs(d - interne), std::fabs(d - autour));
            EXPECT_LT(e, 1.5) << d;
            if (std::fabs(d - interne) < 1.5)
                ++courts;
        }
        // Needed because the loop above would also accept edges spaced by the long distance alone.
        EXPECT_GT(courts, 0);
    }
}

TEST(CVco, StartStateIsDrawnOncePerReset)
{
    CVco::reinitialiseGenerateurDerive();
    Banc b;
    b.joue(Scie, 440.0f, 0.3f);
    // Comes after joue, which sets the drift to zero.
    b.vco.setDerive(0.002f, 0.01f);
    // The first block renders two passes: one drift step each, and one
    // draw of the start state.
    b.vco.traite();
    double x = 0.2;
    for (int i = 0; i < 3; ++i)
        x = 4.0 * x * (1.0 - x);
    // Exact equality of doubles holds only while the test evaluates the map in the same order as
    // the generator. From 0.2 the three steps are about 0.64, 0.9216 and 0.2890.
    EXPECT_EQ(CVco::valeurGenerateurDerive(), x);
    // Later blocks: one pass, one drift step.
    b.vco.traite();
    x = 4.0 * x * (1.0 - x);
    EXPECT_EQ(CVco::valeurGenerateurDerive(), x);
}

// Leaves joue out, so width and drift keep what preparation set. The two renders must match bit
// for bit, with the four waveforms sounding together.
TEST(CVco, ResetsAreReproducible)
{
    auto rend = []
    {
        CVco::reinitialiseGenerateurDerive();
        Banc b;
        b.vco.setFrequenceBase(220.0f);
        b.vco.setFormeOnde(1, 1, 1, 1, 0);
        b.vco.setActif(1);
        return b.rend(30);
    };
    EXPECT_EQ(rend(), rend());
}

// Very low pitches need huge periods in 32-bit positions: 0.1 Hz at 96 kHz takes 96000 * 2048 /
// 0.1 = 1966080000 points, just under the limit of 2000000000, while 0.01 Hz at 44.1 kHz would
// take 2257920000 and has to be raised to the minimum frequency.
TEST(CVco, PitchLimitsAndNoOverflowAtHighRates)
{
    struct Cas
    {
        float fs;
        float hz;
    };
    const Cas cas[] = {{44100.0f, 20000.0f}, {44100.0f, 0.01f}, {48000.0f, 0.05f},
                       {96000.0f, 0.1f},     {192000.0f, 0.1f}, {192000.0f, 16000.0f}};
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(std::to_string(c.fs) + " " + std::to_string(c.hz));
        Banc b(c.fs);
        SortieDescripteur* pos = b.vco.acquiertSource(CVco::sortiePositions);
        b.joue(Impulsion, c.hz, 0.3f);
        int minimum = 0;
        int maximum = 0;
        for (int i = 0; i < 200; ++i)
        {
            b.vco.traite();
            for (int j = 0; j < bloc; ++j)
            {
                minimum = std::min(minimum, pos->idata[j]);
                maximum = std::max(maximum, pos->idata[j]);
                ASSERT_TRUE(std::isfinite(b.sortie[j]));
            }
        }
        // The request is capped at 16000 Hz, then raised to the minimum, which the oscillator
        // reports itself.
        const float attendue = std::max(std::min(c.hz, 16000.0f), b.vco.getFrequenceMin());
        EXPECT_EQ(b.vco.getFrequenceCourante(), attendue);
        EXPECT_GT(b.vco.getPeriodePoints(), 0);
        EXPECT_LE(b.vco.getPeriodePoints(), 2000000000);
        EXPECT_GE(minimum, -2 * 2048 * 20);
        EXPECT_LE(maximum, 2100000000);
        // The positions output also carries the cycle length in seconds; the tolerance is one
        // millionth of it.
        EXPECT_NEAR(pos->a, 1.0f / attendue, 1e-6f / attendue);
    }
}

TEST(CVco, PitchInputInSemitones)
{
    Banc b;
    SourceEssai hauteur;
    hauteur.ecrit(12.0f / 48.0f);
    ASSERT_EQ(b.vco.connecteDestination(CVco::entreeHauteur, hauteur.sortie(), 17), 0);
    // The id 17 ties this amount to the connection made above. The input 12 / 48 = 0.25 times 48
    // gives 12 semitones, hence the expected 880 Hz.
    b.vco.setQuantiteModulation(17, CVco::entreeHauteur, 0, 48.0f);
    b.joue(Sinus, 440.0f, 0.5f);
    b.rend(40);
    EXPECT_NEAR(cents(frequenceMesuree(b.rend(1000), 44100.0), 880.0), 0.0, 0.1);
}

TEST(CVco, SilenceAfterAllWaveformsOff)
{
    Banc b;
    b.joue(Scie, 300.0f, 0.3f);
    b.rend(20);
    // With a 50 ms time constant, a level falls to a hundredth after about 230 ms, or 231 blocks,
    // so the 300 rendered next leave room for the zeros as well.
    b.vco.setFormeOnde(0, 0, 0, 0, 0);
    // The levels glide down (50 ms time constant, snapping at 0.01), then
    // three blocks of zeros, then the block is left alone.
    b.rend(300);
    float* s = const_cast<float*>(b.sortie);
    for (int j = 0; j < bloc; ++j)
        EXPECT_EQ(s[j], 0.0f);
    // A marker written into the oscillator's own buffer: had the next block been rendered or
    // cleared, it would be gone.
    s[3] = 0.5f;
    b.rend(1);
    EXPECT_EQ(s[3], 0.5f);
}

TEST(CVco, PortsAndUsers)
{
    Banc b;
    SourceEssai s[6];
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(b.vco.connecteDestination(CVco::entreeLargeur, s[i].sortie(), i), 0);
    // The width input takes five connections; the sixth is refused with 1.
    EXPECT_EQ(b.vco.connecteDestination(CVco::entreeLargeur, s[5].sortie(), 5), 1);
    EXPECT_NE(b.vco.connecteDestination(CVco::entreeHauteur, nullptr, 1), 0);
    // Sync keeps only a step-position output.
    EXPECT_EQ(b.vco.connecteDestination(CVco::entreeSynchro, s[0].sortie(), 1), 0);
    // The connection call returned 0 for the audio output, so its result does not tell whether
    // sync was set; the stored source does.
    EXPECT_EQ(b.vco.getSynchro(), nullptr);
    CVco autre;
    autre.prepare(44100.0f, 2, CTableSinus::getDescripteur());
    SortieDescripteur* pas = autre.acquiertSource(CVco::sortiePositions);
    EXPECT_EQ(b.vco.connecteDestination(CVco::entreeSynchro, pas, 3), 0);
    EXPECT_EQ(b.vco.getSynchro(), pas);
    EXPECT_EQ(b.vco.acquiertSource(2), nullptr);
    EXPECT_EQ(b.vco.estActif(), 1);
    b.vco.relacheSource(CVco::sortieAudio);
    EXPECT_EQ(b.vco.estActif(), 0);
    // An oscillator nobody holds is not rendered.
    b.joue(Scie, 300.0f, 0.3f);
    float* sortie = const_cast<float*>(b.sortie);
    // Switching the oscillator on in joue does not replace a user. One block runs before the
    // marker is written, so the check concerns the block after it.
    b.vco.traite();
    sortie[0] = 0.25f;
    b.vco.traite();
    EXPECT_EQ(sortie[0], 0.25f);
    autre.libere();
}

TEST(CVco, SettingsThatAreNotFiniteAreIgnored)
{
    Banc b;
    b.joue(Scie, 440.0f, 0.3f);
    b.rend(10);
    b.vco.setFrequenceBase(NAN);
    b.vco.setLargeur(INFINITY);
    b.vco.setDerive(NAN, 0.01f);
    b.rend(10);
    b.vco.setFrequenceBase(INFINITY);
    for (float v : b.rend(20))
        ASSERT_TRUE(std::isfinite(v));
    // A rejected value leaves the previous one in place, and the pitch measured below confirms
    // that the sound still follows it.
    EXPECT_EQ(b.vco.getFrequenceBase(), 440.0f);
    const double ecart = cents(frequenceMesuree(b.rend(1000), 44100.0), 440.0);
    EXPECT_GT(ecart, -0.1);
    EXPECT_LT(ecart, 3.0);
}
