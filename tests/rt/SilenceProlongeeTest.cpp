// A loud passage, then a long silence: nothing in the audio path may keep
// computing with subnormal numbers, which cost many times the price of a
// normal operation on common processors. The oracle is the processor's own
// underflow flag: cleared before each engine chunk and read after it, it
// tells whether the chunk produced a result too small to be a normal
// number. The test only reads and clears the status flags; it changes no
// floating-point control setting.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "dsp/engine/CMoteurVocodeur.h"

namespace
{

// A minute of silence in optimised builds; a shorter one where the code
// runs slowly (sanitizers, no optimisation), which still shows a filter
// left decaying.
#if defined(__OPTIMIZE__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
constexpr double kSecondesSilence = 60.0;
#else
constexpr double kSecondesSilence = 8.0;
#endif
constexpr double kFrequence = 44100.0;

class SilenceProlongee : public ::testing::Test
{
protected:
    void SetUp() override
    {
        moteur = std::make_unique<CMoteurVocodeur>();
        ASSERT_EQ(moteur->prepare(static_cast<float>(kFrequence)), 0);
        moteur->setNiveauEntree(0.0f);
        moteur->setPorteEntree(-90.0f, -5.0f, -6.0f, 1.0f, 10.0f);
        moteur->setNiveauParole(-6.0f);
        moteur->setNiveauExcitation(-12.0f);
        moteur->setNiveauVocodeur(0.0f);
        moteur->setNiveauSortie(0.0f);
        for (int i = 0; i < CMoteurVocodeur::kNombreBandes; ++i)
            moteur->setNiveauBande(i, 0.0f);
        morceau = moteur->getTailleBloc();
        for (std::vector<float>* v : {&g, &d, &sg, &sd})
            v->assign(static_cast<size_t>(morceau), 0.0f);
    }
    void TearDown() override
    {
        if (moteur)
            moteur->libere();
    }

    // Runs `secondes` of a buzz at `amplitude` (0: silence) on `canaux`
    // inputs and outputs; returns the number of chunks that raised the
    // underflow flag.
    int rendre(double secondes, float amplitude, int canaux = 2)
    {
        const long morceaux = static_cast<long>(secondes * kFrequence) / morceau;
        int sousPassements = 0;
        for (long m = 0; m < morceaux; ++m)
        {
            for (int i = 0; i < morceau; ++i, ++t)
            {
                const double x = static_cast<double>(t);
                const float v =
                    amplitude * static_cast<float>(std::sin(0.029 * x) + 0.4 * std::sin(0.21 * x));
                g[static_cast<size_t>(i)] = v;
                d[static_cast<size_t>(i)] = 0.7f * v;
            }
            std::feclearexcept(FE_UNDERFLOW);
            moteur->traite(g.data(), d.data(), sg.data(), sd.data(), morceau, canaux, canaux);
            if (std::fetestexcept(FE_UNDERFLOW))
                ++sousPassements;
        }
        return sousPassements;
    }

    std::unique_ptr<CMoteurVocodeur> moteur;
    int morceau = 44;
    long t = 0;
    std::vector<float> g, d, sg, sd;
};

// The notes let go: the engine may fall asleep, but whatever it still
// computes, and whatever state it keeps for the next sound, is normal.
TEST_F(SilenceProlongee, NoSubnormalArithmeticInAMinuteOfSilenceAfterALoudPassage)
{
    for (int note : {45, 57, 64})
        moteur->ajouteNote(note, 1, 110);
    rendre(3.0, 0.8f);
    for (int note : {45, 57, 64})
        moteur->ajouteNote(note, 0, 0);
    EXPECT_EQ(rendre(kSecondesSilence, 0.0f), 0) << "chunks of the silence that underflowed";
    // Nothing subnormal left in a state either: waking up on a sound input
    // computes with normal numbers only.
    EXPECT_EQ(rendre(0.5, 0.5f), 0) << "chunks of the first half second of sound that underflowed";
}

// A note held while the speech stops: the engine stays awake and its
// analysis keeps running on an input that fades out (the DC blockers' own
// tail). The input stage bottoms out at zero, and the bands, the meter and
// the output blocker with it.
TEST_F(SilenceProlongee, NoSubnormalArithmeticWhileANoteIsHeldThroughTheSilence)
{
    for (int note : {45, 57, 64})
        moteur->ajouteNote(note, 1, 110);
    rendre(3.0, 0.8f);
    EXPECT_EQ(rendre(kSecondesSilence, 0.0f), 0) << "chunks of the silence that underflowed";
    EXPECT_EQ(rendre(0.5, 0.5f), 0) << "chunks of the first half second of sound that underflowed";
}

// The same with a gate that closes on the silence: its gain falls to zero
// instead of gliding through the smallest numbers.
TEST_F(SilenceProlongee, NoSubnormalArithmeticWhenTheGateClosesOnTheSilence)
{
    moteur->setPorteEntree(-40.0f, -5.0f, -6.0f, 1.0f, 10.0f);
    for (int note : {45, 57, 64})
        moteur->ajouteNote(note, 1, 110);
    rendre(3.0, 0.8f);
    EXPECT_EQ(rendre(kSecondesSilence, 0.0f), 0) << "chunks of the silence that underflowed";
    EXPECT_EQ(rendre(0.5, 0.5f), 0) << "chunks of the first half second of sound that underflowed";
}

// The same on one channel, where no DC blocker softens the stop: the bands
// ring down at once. The first tenth of a second may pass through the
// smallest numbers, as a ring-down does before a filter counts its quiet
// pieces; what follows must not, however long the note is held.
TEST_F(SilenceProlongee, NoSubnormalArithmeticOnOneChannelOnceTheBandsHaveRungDown)
{
    for (int note : {45, 57, 64})
        moteur->ajouteNote(note, 1, 110);
    rendre(3.0, 0.8f, 1);
    rendre(0.1, 0.0f, 1);
    EXPECT_EQ(rendre(kSecondesSilence, 0.0f, 1), 0) << "chunks of the silence that underflowed";
    EXPECT_EQ(rendre(0.5, 0.5f, 1), 0) << "chunks of the first half second of sound that underflowed";
}

// The control of the oracle: silence from the start never underflows, and
// neither does sound.
TEST_F(SilenceProlongee, SilenceFromTheStartAndSoundNeverUnderflow)
{
    EXPECT_EQ(rendre(2.0, 0.0f), 0);
    EXPECT_EQ(rendre(2.0, 0.5f), 0);
}

} // namespace
