#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/engine/CExtracteurPitch.h"
#include "dsp/engine/OutilsSignal.h"

namespace
{
constexpr int N = 44;
constexpr double demiTon = 1.059463094;
constexpr double reference = 261.6199951171875; // the float 261.62

// Equal-tempered note nearest to f, as a MIDI number.
int noteProche(double f)
{
    return static_cast<int>(std::lround(69.0 + 12.0 * std::log2(f / 440.0)));
}

double frequenceNote(int note)
{
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// The tracker driven as the engine drives it: the signal on input 0 with
// gain 1, optionally a voiced gate on input 1, the product's default
// settings (30 ms smoothing, 50..1000 Hz), the reference at 261.62 Hz.
class Suivi
{
public:
    explicit Suivi(float taux = 44100.0f, int snap = 1)
        : fs(taux)
    {
        p.prepare(44100.0f, N);
        if (fs != 44100.0f)
            p.setFrequenceEchantillonnage(fs);
        p.setActif(1);
        sortie = p.acquiertSource();
        p.setLissage(30.0f);
        p.setLimites(50.0f, 1000.0f, 1);
        p.setGamme(1.0f, 3, snap);
        p.connecteDestination(0, &entree, 1);
        p.setQuantiteModulation(1, 0, 0, 1.0f);
    }

    void connectePorte() { p.connecteDestination(1, &porteDesc, 2); }
    void setPorte(float v)
    {
        for (float& x : porte)
            x = v;
    }

    // Runs a sine (amplitude 0 for silence) for a duration; returns the
    // output of each block.
    std::vector<float> joue(double f, double secondes, double amplitude = 0.5, int hold = 0)
    {
        std::vector<float> sorties;
        const int blocs = static_cast<int>(secondes * fs / N);
        for (int b = 0; b < blocs; ++b)
        {
            for (int j = 0; j < N; ++j)
                signal[j] = static_cast<float>(
                    amplitude * std::sin(2.0 * mesures::pi * f * static_cast<double>(t++) / fs));
            p.traite(hold);
            sorties.push_back(sortie->fdata[0]);
        }
        return sorties;
    }

    // The centre frequency that a pitch output stands for.
    static double centre(float hauteur, double ref = reference)
    {
        return ref * std::pow(demiTon, 48.0 * hauteur);
    }

    CExtracteurPitch p;
    SortieDescripteur* sortie = nullptr;
    float fs;

private:
    float signal[N]{};
    float porte[N]{};
    SortieDescripteur entree{
        TypeSortie::Flottants, CadenceSortie::ParEchantillon, signal, nullptr, 1.0f, 1.0f};
    SortieDescripteur porteDesc{
        TypeSortie::Flottants, CadenceSortie::ParEchantillon, porte, nullptr, 1.0f, 1.0f};
    long t = 0;
};
} // namespace

TEST(ExtracteurPitch, NoteTable)
{
    EXPECT_EQ(CExtracteurPitch::TableNotes[0], 1.0f);
    EXPECT_EQ(CExtracteurPitch::TableNotes[20], 1.0f);
    EXPECT_EQ(CExtracteurPitch::TableNotes[21], 27.5f);
    EXPECT_EQ(CExtracteurPitch::TableNotes[22], 29.13f);
    EXPECT_EQ(CExtracteurPitch::TableNotes[60], 261.62f);
    EXPECT_EQ(CExtracteurPitch::TableNotes[69], 440.0f);
    EXPECT_EQ(CExtracteurPitch::TableNotes[108], 4186.01f);
    EXPECT_EQ(CExtracteurPitch::TableNotes[127], 12543.85f);
    for (int n = 21; n < 128; ++n)
    {
        const double exacte = frequenceNote(n);
        EXPECT_LE(CExtracteurPitch::TableNotes[n], exacte + 0.011) << n;
        EXPECT_GT(CExtracteurPitch::TableNotes[n], exacte - 0.011) << n;
    }
}

TEST(ExtracteurPitch, ConvergesOnSinesWithinHalfASecond)
{
    for (float fs : {44100.0f, 48000.0f, 96000.0f})
        for (int snap : {1, 0})
            for (double f : {110.0, 196.0, 220.0, 330.0, 440.0, 880.0})
            {
                Suivi s(fs, snap);
                s.joue(f, 0.5);
                // From half a second on, every block stays on the tone.
                for (float h : s.joue(f, 0.25))
                {
                    const double k = Suivi::centre(h);
                    if (snap != 0)
                    {
                        ASSERT_EQ(noteProche(k), noteProche(f)) << fs << " Hz, " << f;
                        ASSERT_NEAR(k / frequenceNote(noteProche(f)), 1.0, 0.02) << fs << " Hz, " << f;
                    }
                    else
                    {
                        ASSERT_NEAR(k / f, 1.0, 0.02) << fs << " Hz, " << f;
                    }
                }
            }
}

TEST(ExtracteurPitch, ZeroCrossingPeriodIsComplete)
{
    // Below 500 Hz a candidate near the zero-crossing frequency is replaced
    // by it, so without snap the centre settles on the measured period: a
    // period counted short would put a 440 Hz tone 2 % high.
    for (float fs : {44100.0f, 96000.0f})
    {
        Suivi s(fs, 0);
        s.joue(440.0, 0.5);
        double somme = 0.0;
        const std::vector<float> h = s.joue(440.0, 0.5);
        for (float v : h)
            somme += Suivi::centre(v);
        EXPECT_NEAR(somme / static_cast<double>(h.size()) / 440.0, 1.0, 0.008) << fs;
    }
}

TEST(ExtracteurPitch, UpperLimit)
{
    for (int snap : {0, 1})
    {
        Suivi s(44100.0f, snap);
        s.joue(1500.0, 0.6);
        const double k = Suivi::centre(s.joue(1500.0, 0.1).back());
        // Limited to 1000 Hz, then snapped to the nearer note (987.76 Hz).
        EXPECT_NEAR(k, snap ? 987.76 : 1000.0, 0.1) << snap;
    }
    // With the limit raised the tone is followed.
    Suivi s(44100.0f, 0);
    s.p.setLimites(50.0f, 15000.0f, 1);
    s.joue(1500.0, 0.8);
    EXPECT_NEAR(Suivi::centre(s.joue(1500.0, 0.1).back()) / 1500.0, 1.0, 0.02);
}

TEST(ExtracteurPitch, HoldAndVoicedGate)
{
    Suivi s;
    s.connectePorte();
    s.setPorte(1.0f);
    s.joue(220.0, 0.6);
    const float avant = s.joue(220.0, 0.05).back();

    // Held: a new tone leaves the centre where it is.
    for (float h : s.joue(440.0, 0.5, 0.5, 1))
        ASSERT_EQ(h, avant);

    // Voice only: an unvoiced block (a single gate sample below 0.5) holds.
    s.setPorte(0.5f);
    for (float h : s.joue(440.0, 0.2))
        ASSERT_NE(h, avant);
    Suivi t;
    t.connectePorte();
    t.setPorte(1.0f);
    t.joue(220.0, 0.6);
    const float tenu = t.joue(220.0, 0.05).back();
    t.setPorte(0.4999f);
    for (float h : t.joue(440.0, 0.5))
        ASSERT_EQ(h, tenu);
    // Without voice-only the gate is not read.
    t.p.setLimites(50.0f, 1000.0f, 0);
    t.joue(440.0, 0.6);
    EXPECT_EQ(noteProche(Suivi::centre(t.joue(440.0, 0.05).back())), 69);
}

TEST(ExtracteurPitch, SilenceKeepsTheLastPitch)
{
    // From prepare: silence leaves the centre at 500 Hz.
    Suivi s;
    for (float h : s.joue(0.0, 0.3, 0.0))
        ASSERT_NEAR(Suivi::centre(h), 500.0, 1e-3);

    // After a tone: the gate closes with the voice, the levels fall away,
    // and the silence that follows keeps the last pitch.
    Suivi t;
    t.connectePorte();
    t.setPorte(1.0f);
    t.joue(220.0, 0.6);
    const float dernier = t.joue(220.0, 0.05).back();
    t.setPorte(0.0f);
    t.joue(0.0, 0.3, 0.0);
    t.setPorte(1.0f);
    for (float h : t.joue(0.0, 0.5, 0.0))
        ASSERT_EQ(h, dernier);
}

TEST(ExtracteurPitch, OutputScale)
{
    // In silence the centre stays at 500 Hz: with a factor putting the
    // reference at 250 Hz (261.62 x 500 / 523.24) the centre is one octave
    // above it, 12 semitones, so the output is 0.25.
    Suivi s;
    s.p.setGamme(static_cast<float>(500.0 / 523.24), 3, 1);
    const float octave = s.joue(0.0, 0.01, 0.0).back();
    EXPECT_NEAR(octave, 0.25f, 2e-6f);

    // Ranges 0 and 1 put the reference two octaves up, 2 one octave, 3 and
    // the unknown ones leave it, 4 and 5 take it one and two octaves down.
    struct Cas
    {
        int range;
        float decalage;
    };
    for (const Cas c : {Cas{0, -0.5f}, Cas{1, -0.5f}, Cas{2, -0.25f}, Cas{3, 0.0f}, Cas{4, 0.25f},
                        Cas{5, 0.5f}, Cas{6, 0.0f}, Cas{-1, 0.0f}})
    {
        s.p.setGamme(static_cast<float>(500.0 / 523.24), c.range, 1);
        EXPECT_NEAR(s.joue(0.0, 0.001, 0.0).back() - octave, c.decalage, 2e-6f) << c.range;
    }

    // A tone at C5 against the reference of C4 reads about one octave.
    Suivi t;
    t.joue(523.25, 0.6);
    EXPECT_NEAR(t.joue(523.25, 0.01).back(), 0.25f, 0.007f);
}

TEST(ExtracteurPitch, CandidateBeyondTheLastNote)
{
    // Every candidate lies above the last note of the table: no interval
    // matches and the centre takes the note where the search started (B4).
    Suivi s;
    s.p.setLimites(12600.0f, 15000.0f, 0);
    s.joue(440.0, 0.6);
    for (float h : s.joue(440.0, 0.1))
    {
        ASSERT_TRUE(std::isfinite(h));
        ASSERT_NEAR(Suivi::centre(h), 493.88, 0.01);
    }
}

TEST(ExtracteurPitch, StopClearsOnce)
{
    Suivi s;
    s.joue(220.0, 0.1);
    EXPECT_NE(s.sortie->fdata[0], 0.0f);
    s.p.setActif(0);
    s.joue(220.0, 0.01);
    for (int j = 0; j < N; ++j)
        ASSERT_EQ(s.sortie->fdata[j], 0.0f);
    s.sortie->fdata[0] = 0.5f;
    s.joue(220.0, 0.01);
    EXPECT_EQ(s.sortie->fdata[0], 0.5f);
    // No signal connected: nothing computed either.
    s.p.setActif(1);
    s.p.deconnecteDestination(0, 1);
    s.joue(220.0, 0.01);
    EXPECT_EQ(s.sortie->fdata[0], 0.5f);
    // Released by its last holder: cleared once.
    s.p.connecteDestination(0, s.sortie, 1);
    s.p.deconnecteDestination(0, 1);
    Suivi t;
    t.joue(220.0, 0.1);
    t.p.relacheSource();
    t.joue(220.0, 0.01);
    EXPECT_EQ(t.sortie->fdata[0], 0.0f);
}
