#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "AccesMoteur.h"
#include "OutilsVocodage.h"

// The voices as the carrier: the comb of a saw oscillator played from the
// keyboard, silence without a note, the shifter on the vocoder layer, the
// silence gate with notes, and routing setters that give back what they
// took.

namespace
{
using namespace vocodage;

// Averaged power spectrum of y from debut on, 2^13 points per segment.
std::vector<double> spectreMoyen(const std::vector<float>& y, size_t debut)
{
    constexpr size_t n = 8192;
    std::vector<double> p(n / 2, 0.0);
    for (size_t d = debut; d + n <= y.size(); d += n / 2)
    {
        std::vector<float> s(y.begin() + static_cast<long>(d), y.begin() + static_cast<long>(d + n));
        for (size_t i = 0; i < n; ++i)
            s[i] = static_cast<float>(s[i] * (0.5 - 0.5 * std::cos(2.0 * mesures::pi * i / n)));
        const auto q = mesures::spectre(s, n);
        for (size_t k = 0; k < p.size(); ++k)
            p[k] += q[k];
    }
    return p;
}

// Power at the lines f0 x k + decalage against the points halfway between
// them, in dB, over the lines from 300 Hz to 6 kHz.
double contrastePeigne(const std::vector<double>& p, double f0, double decalage)
{
    constexpr size_t n = 8192;
    double lignes = 0.0, entre = 0.0;
    for (int k = 1; f0 * k + decalage < 6000.0; ++k)
    {
        const double f = f0 * k + decalage;
        if (f < 300.0)
            continue;
        lignes += mesures::densiteBande(p, n, fs, f - 6.0, f + 6.0);
        entre += mesures::densiteBande(p, n, fs, f + f0 / 2.0 - 6.0, f + f0 / 2.0 + 6.0);
    }
    return 10.0 * std::log10(lignes / entre);
}

double creteDb(const std::vector<float>& y, size_t debut)
{
    double c = 0.0;
    for (size_t i = debut; i < y.size(); ++i)
        c = std::max(c, static_cast<double>(std::fabs(y[i])));
    return 20.0 * std::log10(c + 1e-30);
}

double rmsDb(const std::vector<float>& y, size_t debut)
{
    double s = 0.0;
    for (size_t i = debut; i < y.size(); ++i)
        s += static_cast<double>(y[i]) * y[i];
    return 10.0 * std::log10(s / static_cast<double>(y.size() - debut) + 1e-30);
}
} // namespace

TEST(MoteurVoix, CombOfThePlayedNote)
{
    const auto x = bruitBlanc(2 * 44100, 61, 0.3);
    struct Cas
    {
        int note;
        double f0;
    };
    for (const Cas& c : {Cas{57, 220.0}, Cas{69, 440.0}})
    {
        auto m = moteurPret();
        reglageVocodeur(*m);
        porteurScie(*m, c.note);
        const auto y = rend(*m, x);
        const auto p = spectreMoyen(y, 11025);
        // Noise through the same bands measures within a dB or two of 0.
        EXPECT_GT(contrastePeigne(p, c.f0, 0.0), 12.0) << c.note;
        // The lines of the other note are not there.
        if (c.note == 69)
        {
            EXPECT_LT(contrastePeigne(p, 440.0, 220.0), -12.0);
        }
        EXPECT_GT(rmsDb(y, 11025), -40.0) << c.note;
    }
}

TEST(MoteurVoix, WithoutANoteTheVocoderIsSilent)
{
    auto m = moteurPret();
    reglageVocodeur(*m);
    porteurScie(*m, 0);
    const auto y = rend(*m, bruitBlanc(44100, 62, 0.9));
    EXPECT_LT(creteDb(y, 4410), -80.0);

    // The note's end is heard too.
    m->ajouteNote(57, 1, 127);
    auto z = rend(*m, bruitBlanc(22050, 63, 0.9));
    EXPECT_GT(rmsDb(z, 11025), -40.0);
    m->ajouteNote(57, 0, 0);
    z = rend(*m, bruitBlanc(44100, 64, 0.9));
    EXPECT_LT(creteDb(z, 11025), -80.0);
}

TEST(MoteurVoix, TheShifterOnTheVocoderMovesTheComb)
{
    auto m = moteurPret();
    reglageVocodeur(*m);
    porteurScie(*m, 57);
    m->setFrequenceDecalage(100.0f);
    m->setMixageDecalage(0.0f, 1.0f, -100.0f, 0.5f, -100.0f, 0.5f, 0.0f, 0.5f);
    m->setDecalage(1, 1, 2, 0.0f);
    const auto y = rend(*m, bruitBlanc(2 * 44100, 65, 0.3));
    const auto p = spectreMoyen(y, 11025);
    EXPECT_GT(contrastePeigne(p, 220.0, 100.0), 12.0);
    EXPECT_LT(contrastePeigne(p, 220.0, 0.0), 0.0);
}

TEST(MoteurVoix, ANoteOverDigitalSilenceIsHeard)
{
    auto m = moteurPret();
    reglageVocodeur(*m);
    porteurScie(*m, 0);
    m->setNiveauExcitation(0.0f);
    std::vector<float> zeros(44100, 0.0f);
    auto y = rend(*m, zeros);
    ASSERT_EQ(AccesMoteur::silence(*m), 1);
    EXPECT_LT(creteDb(y, 4410), -80.0);
    m->ajouteNote(57, 1, 127);
    y = rend(*m, zeros);
    EXPECT_GT(rmsDb(y, 4410), -30.0);
    const auto p = spectreMoyen(y, 4410);
    EXPECT_GT(contrastePeigne(p, 220.0, 0.0), 12.0);
    // Its end is heard through the silence that follows.
    m->ajouteNote(57, 0, 0);
    y = rend(*m, zeros);
    EXPECT_LT(creteDb(y, 11025), -80.0);
    EXPECT_EQ(AccesMoteur::silence(*m), 1);
}

TEST(MoteurVoix, RoutingSettingsGiveBackWhatTheyTook)
{
    // Every routing setter switched on and off many times, then the same
    // render as a fresh engine: a link left behind would fill a list or add
    // a second copy of a signal, and the level would move.
    auto mesure = [](CMoteurVocodeur& m)
    {
        reglageVocodeur(m);
        porteurScie(m, 0);
        m.setNiveauExcitation(0.0f);
        m.setNiveauVocodeur(-100.0f);
        m.ajouteNote(57, 1, 127);
        const auto y = rend(m, std::vector<float>(22050, 0.0f));
        m.ajouteNote(57, 0, 0);
        rend(m, std::vector<float>(4410, 0.0f));
        return rmsDb(y, 4410);
    };
    auto neuf = moteurPret();
    const double reference = mesure(*neuf);

    auto m = moteurPret();
    for (int fois = 0; fois < 6; ++fois)
    {
        for (int code = 15; code <= 20; ++code)
            for (int mono = 0; mono <= 1; ++mono)
            {
                m->setModulationLargeur(0, code, 0.3f, mono);
                m->setModulationLargeur(1, code, 0.3f, 1 - mono);
                m->setModulationFrequence(0, code, 0.2f, mono, 0);
                m->setModulationFrequence(1, code, 0.2f, mono, 1);
            }
        for (int vco = 0; vco < 2; ++vco)
        {
            m->setModulationLargeur(vco, 15, 0.0f, 0);
            m->setModulationFrequence(vco, 15, 0.0f, 0, 0);
            m->setSuiviVco(vco, 2, 0.5f);
            m->setSuiviVco(vco, 0, 0.0f);
            m->setSuiviVco(vco, 1, 0.0f);
            m->setModeClavierVco(vco, 2);
            m->setModeClavierVco(vco, 1);
        }
        for (int lfo = 0; lfo < 2; ++lfo)
            for (int r : {1, 2, 1, 0, 2, 0})
                m->setLfo(lfo, 0.0f, 1.0f, r * 0.1f, r, 0, r, 120.0f, 0.0f, 0.0f, 0.5f);
        for (int mode : {0, 2, 1, 0, 1})
        {
            m->setNiveauVco(0, -6.0f, mode);
            m->setNiveauVco(1, -6.0f, mode);
            m->setNiveauBruit(-6.0f, mode);
            m->setFiltreVco(0, mode != 1, 0, 2000.0f, 0.7f, 0.0f);
            m->setFiltreVco(1, mode == 1, 1, 2000.0f, 0.7f, 0.0f);
            m->setFiltreBruit(mode == 2, 1, 2000.0f, 0.7f, 0.0f);
        }
        m->setFiltreVco(0, 0, 0, 2000.0f, 0.7f, 0.0f);
        m->setFiltreVco(1, 0, 0, 2000.0f, 0.7f, 0.0f);
        m->setFiltreBruit(0, 0, 2000.0f, 0.7f, 0.0f);
        for (int on : {1, 1, 0, 1, 0})
        {
            m->setAffectationPedale(on);
            m->setAffectationVelocite(1 - on);
        }
        m->setAffectationVelocite(1);
        for (int d : {1, 2, 0, 2, 1, 0})
            m->setGel(0, 0, 1, 1, d, d & 1);
        for (int mode : {0, 3, 2, 1})
            m->setDecalage(1, mode, 0, 0.5f);
        m->setDecalage(0, 1, 0, 0.0f);
    }
    EXPECT_EQ(AccesMoteur::usagersHistorique(*m), 32);
    EXPECT_EQ(AccesMoteur::sourceDecalage(*m), -1);
    EXPECT_NEAR(mesure(*m), reference, 0.5);
}

TEST(MoteurVoix, ThePedalHoldsTheBandFreeze)
{
    // The bands frozen while the sustain pedal is down: a 500 Hz band
    // analysed before the pedal goes on sounding when the input moves to
    // 4 kHz, until the pedal is let go.
    auto m = moteurPret();
    reglageVocodeur(*m);
    porteurBruit(*m);
    m->setGel(0, 1, 0, 0, 0, 1);
    const auto bas = bruitBande(500.0, 20000, 71, 0.2);
    const auto haut = bruitBande(4000.0, 20000, 72, 0.2);
    rend(*m, bas);
    m->setPedale(1, -1);
    const auto gele = rend(*m, haut);
    m->setPedale(0, -1);
    rend(*m, haut);
    const auto libre = rend(*m, haut);
    std::vector<float> g(gele.begin() + 4410, gele.end()), l(libre.begin() + 4410, libre.end());
    g.resize(16384 + 10, 0.0f);
    l.resize(16384 + 10, 0.0f);
    EXPECT_LE(std::abs(pic(profil(g, 0)) - pic(profil(bas, 0))), 1);
    EXPECT_LE(std::abs(pic(profil(l, 0)) - pic(profil(haut, 0))), 1);
}

TEST(MoteurVoix, ThePitchBendArrivesByBothRoads)
{
    // The bend moves the oscillators through the keyboard pitch (one
    // semitone per unit) and through the bend output (48 per unit): 12/49
    // of a unit lifts note 57 by an octave, to a comb at 440 Hz.
    auto m = moteurPret();
    reglageVocodeur(*m);
    porteurScie(*m, 57);
    m->setPitchBend(12.0f / 49.0f, -1);
    const auto y = rend(*m, bruitBlanc(2 * 44100, 66, 0.3));
    const auto p = spectreMoyen(y, 22050);
    EXPECT_GT(contrastePeigne(p, 440.0, 0.0), 12.0);
    EXPECT_LT(contrastePeigne(p, 440.0, 220.0), -12.0);
}

TEST(MoteurVoix, VelocityAndPedalAssigned)
{
    auto niveau = [](CMoteurVocodeur& m, int velocite)
    {
        m.ajouteNote(57, 1, velocite);
        const auto y = rend(m, std::vector<float>(22050, 0.0f));
        m.ajouteNote(57, 0, 0);
        rend(m, std::vector<float>(8820, 0.0f));
        return rmsDb(y, 4410);
    };
    auto m = moteurPret();
    reglageVocodeur(*m);
    porteurScie(*m, 0);
    m->setNiveauVocodeur(-100.0f);
    m->setNiveauExcitation(0.0f);
    // Without the assignment the velocity changes nothing; with it the
    // level follows velocity / 127.
    EXPECT_NEAR(niveau(*m, 64) - niveau(*m, 127), 0.0, 0.3);
    m->setAffectationVelocite(0);
    EXPECT_NEAR(niveau(*m, 64) - niveau(*m, 127), 20.0 * std::log10(64.0 / 127.0), 0.5);
    m->setAffectationVelocite(1);
    EXPECT_NEAR(niveau(*m, 64) - niveau(*m, 127), 0.0, 0.3);

    // The pedal holds a released note while it is down.
    m->setAffectationPedale(1);
    m->ajouteNote(57, 1, 127);
    rend(*m, std::vector<float>(4410, 0.0f));
    m->setPedale(1, -1);
    m->ajouteNote(57, 0, 0);
    const auto tenu = rend(*m, std::vector<float>(8820, 0.0f));
    EXPECT_GT(rmsDb(tenu, 4410), -40.0);
    m->setPedale(0, -1);
    const auto lache = rend(*m, std::vector<float>(8820, 0.0f));
    EXPECT_LT(creteDb(lache, 4410), -80.0);
}
