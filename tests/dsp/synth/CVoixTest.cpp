#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "SourceEssai.h"
#include "dsp/blocks/CTableSinus.h"
#include "dsp/blocks/ListeEntrees.h"
#include "dsp/synth/CGestionVoix.h"
#include "dsp/synth/CVoix.h"

namespace
{
constexpr float fs = 44100.0f;
constexpr int bloc = 44;

// A prepared voice on its own, run block by block as the engine runs it.
struct Banc
{
    CTableSinus sinus;
    std::unique_ptr<CVoix> voix = std::make_unique<CVoix>();

    Banc()
    {
        sinus.acquiert();
        EXPECT_EQ(voix->prepare(fs, 0, CTableSinus::getDescripteur()), 0);
    }
    ~Banc()
    {
        voix->libere();
        sinus.relache();
    }

    CVoix& v() { return *voix; }

    void blocs(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            voix->metAJourActivite();
            voix->traite();
        }
    }

    // Both oscillators sounding a saw around middle C, without drift.
    void oscillateurs()
    {
        voix->setDesaccord(0.0f);
        for (int k = 0; k < 2; ++k)
        {
            voix->setGammeVco(k, 3);
            voix->setAccordVco(k, 1.0f);
            voix->setLargeurVco(k, 0.5f);
            voix->setFormeOndeVco(k, 1, 0, 0, 0, 0);
        }
        voix->acquiertSource(CVoix::sourceVco1);
        voix->acquiertSource(CVoix::sourceVco2);
        voix->setForcee(1);
    }
};

// One sample per sample at the Nyquist frequency: passes the DC blockers
// and the filters' default shelf untouched.
void ecritNyquist(SourceEssai& s)
{
    for (size_t j = 0; j < s.valeurs.size(); ++j)
        s.valeurs[j] = (j % 2 == 0) ? 1.0f : -1.0f;
}

float crete(const float* x, int n = bloc)
{
    float m = 0.0f;
    for (int j = 0; j < n; ++j)
        m = std::max(m, std::fabs(x[j]));
    return m;
}

// Frequency from a straight-line fit of the rising zero crossings' times
// against their count.
double frequenceMesuree(const std::vector<float>& s)
{
    std::vector<double> t;
    for (size_t i = 1; i < s.size(); ++i)
        if (s[i - 1] < 0.0f && s[i] >= 0.0f)
            t.push_back(static_cast<double>(i - 1) + s[i - 1] / (s[i - 1] - s[i]));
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
    return fs / ((n * sxy - sx * sy) / (n * sxx - sx * sx));
}
} // namespace

TEST(CVoix, SourcesAreTheirModulesOutputs)
{
    struct Cas
    {
        int source;
        std::function<SortieDescripteur*(CVoix&)> sortieModule;
    };
    const std::vector<Cas> cas = {
        {0, [](CVoix& v) { return v.vco(0).acquiertSource(CVco::sortieAudio); }},
        {1, [](CVoix& v) { return v.vco(0).acquiertSource(CVco::sortiePositions); }},
        {2, [](CVoix& v) { return v.vco(1).acquiertSource(CVco::sortieAudio); }},
        {3, [](CVoix& v) { return v.vco(1).acquiertSource(CVco::sortiePositions); }},
        {4, [](CVoix& v) { return v.noeud().acquiertSource(); }},
        {5, [](CVoix& v) { return v.mixeur().acquiertSource(); }},
        {6, [](CVoix& v) { return v.enveloppe(0).acquiertSource(); }},
        {28, [](CVoix& v) { return v.lfo(0).acquiertSource(CLfo::sortieSomme); }},
        {29, [](CVoix& v) { return v.lfo(0).acquiertSource(CLfo::sortieSinus); }},
        {30, [](CVoix& v) { return v.lfo(0).acquiertSource(CLfo::sortieCarre); }},
        {31, [](CVoix& v) { return v.lfo(0).acquiertSource(CLfo::sortieDentDeScie); }},
        {32, [](CVoix& v) { return v.lfo(0).acquiertSource(CLfo::sortieTriangle); }},
        {33, [](CVoix& v) { return v.lfo(1).acquiertSource(CLfo::sortieSomme); }},
        {34, [](CVoix& v) { return v.lfo(1).acquiertSource(CLfo::sortieSinus); }},
        {35, [](CVoix& v) { return v.lfo(1).acquiertSource(CLfo::sortieCarre); }},
        {36, [](CVoix& v) { return v.lfo(1).acquiertSource(CLfo::sortieDentDeScie); }},
        {37, [](CVoix& v) { return v.lfo(1).acquiertSource(CLfo::sortieTriangle); }},
        {39, [](CVoix& v) { return v.moduleFiltre(0).acquiertSource(); }},
        {40, [](CVoix& v) { return v.moduleFiltre(1).acquiertSource(); }},
        {41, [](CVoix& v) { return v.moduleFiltre(2).acquiertSource(); }},
    };
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.source);
        Banc b;
        SortieDescripteur* d = b.v().acquiertSource(c.source);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d, c.sortieModule(b.v()));
    }

    Banc b;
    for (int s : {-1, 7, 8, 15, 19, 25, 26, 27, 38, 42, 45, 100})
    {
        SCOPED_TRACE(s);
        EXPECT_EQ(b.v().acquiertSource(s), nullptr);
        b.v().relacheSource(s);
    }
}

TEST(CVoix, ReleasingASourceReleasesItsModule)
{
    Banc b;
    CVoix& v = b.v();
    for (int s : {0, 1, 2, 3, 4, 5, 39, 40, 41})
        v.acquiertSource(s);
    EXPECT_EQ(v.vco(0).estActif(), 1);
    EXPECT_EQ(v.vco(1).estActif(), 1);
    EXPECT_TRUE(v.noeud().estUtilise());
    EXPECT_EQ(v.mixeur().estActive(), 1);
    for (int m = 0; m < 3; ++m)
        EXPECT_EQ(v.moduleFiltre(m).estActif(), 1);

    // An oscillator stays in use while either of its outputs is held.
    v.relacheSource(0);
    EXPECT_EQ(v.vco(0).estActif(), 1);
    v.relacheSource(1);
    EXPECT_EQ(v.vco(0).estActif(), 0);
    EXPECT_EQ(v.vco(1).estActif(), 1);
    for (int s : {2, 3, 4, 5, 39, 40, 41})
        v.relacheSource(s);
    EXPECT_EQ(v.vco(1).estActif(), 0);
    EXPECT_FALSE(v.noeud().estUtilise());
    EXPECT_EQ(v.mixeur().estActive(), 0);
    for (int m = 0; m < 3; ++m)
        EXPECT_EQ(v.moduleFiltre(m).estActif(), 0);
}

TEST(CVoix, OscillatorDestinationsReachTheirOscillator)
{
    // Pitch: a block value of 0.25 at amount 48 is an octave up; only the
    // addressed oscillator moves. The id offset adds to the source id.
    for (int cible : {0, 1})
    {
        SCOPED_TRACE(cible);
        Banc b;
        b.oscillateurs();
        b.blocs(4);
        const float f0 = b.v().vco(0).getFrequenceCourante();
        const float f1 = b.v().vco(1).getFrequenceCourante();
        SourceEssai hauteur;
        hauteur.ecrit(0.25f);
        const int destination = cible == 0 ? CVoix::destinationHauteurVco1 : CVoix::destinationHauteurVco2;
        EXPECT_EQ(b.v().connecteDestination(destination, 19, hauteur.sortie()), 0);
        b.blocs(30);
        // Without an amount the connection changes nothing.
        EXPECT_FLOAT_EQ(b.v().vco(cible).getFrequenceCourante(), cible == 0 ? f0 : f1);
        b.v().setQuantiteModulation(destination, 16, 3, 48.0f, 0, 0);
        b.blocs(60);
        EXPECT_NEAR(b.v().vco(cible).getFrequenceCourante() / (cible == 0 ? f0 : f1), 2.0, 1e-4);
        EXPECT_FLOAT_EQ(b.v().vco(1 - cible).getFrequenceCourante(), cible == 0 ? f1 : f0);
    }

    // Width: a block value of 0.5 adds 0.24 to the addressed oscillator's
    // width of 0.5.
    for (int cible : {0, 1})
    {
        SCOPED_TRACE(cible);
        Banc b;
        b.oscillateurs();
        SourceEssai largeur;
        largeur.ecrit(0.5f);
        const int destination = cible == 0 ? CVoix::destinationLargeurVco1 : CVoix::destinationLargeurVco2;
        b.v().connecteDestination(destination, 28, largeur.sortie());
        b.v().setQuantiteModulation(destination, 28, 0, 1.0f, 0, 0);
        b.blocs(100);
        for (int k = 0; k < 2; ++k)
        {
            const double w = static_cast<double>(b.v().vco(k).getLongueurHaute()) /
                             static_cast<double>(b.v().vco(k).getPeriodePoints());
            EXPECT_NEAR(w, k == cible ? 0.74 : 0.5, 1e-3) << "oscillator " << k;
        }
    }

    // Sync keeps only a step-position output, and forgets its source
    // whatever id the disconnection names.
    Banc b;
    SortieDescripteur* positions2 = b.v().acquiertSource(CVoix::sourcePositionsVco2);
    SortieDescripteur* audio1 = b.v().acquiertSource(CVoix::sourceVco1);
    EXPECT_EQ(b.v().connecteDestination(CVoix::destinationSynchroVco1, 3, positions2), 0);
    EXPECT_EQ(b.v().vco(0).getSynchro(), positions2);
    EXPECT_EQ(b.v().vco(1).getSynchro(), nullptr);
    b.v().connecteDestination(CVoix::destinationSynchroVco2, 0, audio1);
    EXPECT_EQ(b.v().vco(1).getSynchro(), nullptr);
    b.v().deconnecteDestination(CVoix::destinationSynchroVco1, 12345);
    EXPECT_EQ(b.v().vco(0).getSynchro(), nullptr);
}

TEST(CVoix, NodeDestinationsFillItsTwoLists)
{
    Banc b;
    SourceEssai s;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(b.v().connecteDestination(CVoix::destinationNoeud0, 10 + i, s.sortie()), i < 4 ? 0 : 1);
    EXPECT_EQ(b.v().connecteDestination(CVoix::destinationNoeud1, 20, s.sortie()), 0);
    EXPECT_EQ(b.v().noeud().nombreEntrees(0), 4);
    EXPECT_EQ(b.v().noeud().nombreEntrees(1), 1);
    b.v().deconnecteDestination(CVoix::destinationNoeud0, 11);
    EXPECT_EQ(b.v().noeud().nombreEntrees(0), 3);
    EXPECT_EQ(b.v().noeud().nombreEntrees(1), 1);
}

TEST(CVoix, MixerDestinationsReachTheirGroupsAndBuses)
{
    // A gain group's block value becomes that group's gain, and no other.
    const int groupes[4] = {CVoix::destinationGroupeBus0, CVoix::destinationGroupeBus1,
                            CVoix::destinationGroupeBus2, CVoix::destinationGroupeMaitre};
    for (int g = 0; g < 4; ++g)
    {
        SCOPED_TRACE(g);
        Banc b;
        b.v().acquiertSource(CVoix::sourceMixeur);
        b.v().setForcee(1);
        SourceEssai s;
        s.ecrit(0.5f);
        b.v().connecteDestination(groupes[g], 6, s.sortie());
        b.v().setQuantiteModulation(groupes[g], 6, 0, 1.0f, 0, 0);
        b.blocs(40);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(b.v().mixeur().getGain(k)[bloc - 1], k == g ? 0.5f : 0.0f, 1e-5) << "group " << k;
    }

    // A bus is muted by its own gain group only.
    const int bus[3] = {CVoix::destinationBus0, CVoix::destinationBus1, CVoix::destinationBus2};
    for (int k = 0; k < 3; ++k)
        for (int g = 0; g < 3; ++g)
        {
            SCOPED_TRACE(::testing::Message() << "bus " << k << " group " << g);
            Banc b;
            const float* sortie = b.v().acquiertSource(CVoix::sourceMixeur)->fdata;
            b.v().setForcee(1);
            SourceEssai audio(CadenceSortie::ParEchantillon);
            ecritNyquist(audio);
            SourceEssai zero;
            b.v().connecteDestination(bus[k], 0, audio.sortie());
            b.v().setQuantiteModulation(bus[k], 0, 0, 1.0f, 0, 0);
            b.v().connecteDestination(groupes[g], 26, zero.sortie());
            b.v().setQuantiteModulation(groupes[g], 26, 0, 1.0f, 0, 0);
            b.blocs(100);
            if (k == g)
                EXPECT_EQ(crete(sortie), 0.0f);
            else
                EXPECT_NEAR(crete(sortie), 1.0f, 0.01f);
        }
}

TEST(CVoix, MixerGainGroupsFollowTheirSources)
{
    // The engine's wiring: VCO 1 on bus 0, the voiced envelope on its gain
    // group at amount 0, the VCA envelope on the master group.
    Banc b;
    CVoix& v = b.v();
    const float* sortie = v.acquiertSource(CVoix::sourceMixeur)->fdata;
    v.setForcee(1);
    SourceEssai audio(CadenceSortie::ParEchantillon);
    ecritNyquist(audio);
    SourceEssai voise;
    SourceEssai vca;
    v.connecteDestination(CVoix::destinationBus0, 0, audio.sortie());
    v.setQuantiteModulation(CVoix::destinationBus0, 0, 0, 0.8f, 0, 0);
    v.connecteDestination(CVoix::destinationGroupeBus0, 26, voise.sortie());
    v.connecteDestination(CVoix::destinationGroupeMaitre, 6, vca.sortie());
    v.setQuantiteModulation(CVoix::destinationGroupeMaitre, 6, 0, 1.0f, 0, 0);

    // A group whose only entry has amount 0 is in use and passes at 1.
    vca.ecrit(1.0f);
    b.blocs(100);
    EXPECT_NEAR(v.mixeur().getGain(0)[bloc - 1], 1.0f, 1e-5);
    EXPECT_NEAR(crete(sortie), 0.8f, 0.01f);

    // With an amount the group follows the voiced envelope: closed, then
    // half open.
    v.setQuantiteModulation(CVoix::destinationGroupeBus0, 26, 0, 1.0f, 0, 0);
    b.blocs(40);
    EXPECT_LT(crete(sortie), 1e-6f);
    voise.ecrit(0.5f);
    b.blocs(40);
    EXPECT_NEAR(crete(sortie), 0.4f, 0.01f);

    // The master group scales the sum: the VCA envelope at 0.25.
    vca.ecrit(0.25f);
    b.blocs(40);
    EXPECT_NEAR(crete(sortie), 0.1f, 0.005f);
}

TEST(CVoix, EnvelopeDestinationsReachTheVcaEnvelope)
{
    // Gate alone starts the envelope above 0.4.
    {
        Banc b;
        b.v().acquiertSource(CVoix::sourceEnveloppeVca);
        SourceEssai porte;
        porte.ecrit(1.0f);
        EXPECT_EQ(b.v().connecteDestination(CVoix::destinationPorteVca, 17, porte.sortie()), 0);
        // A start from stopped holds one block, then attacks.
        b.blocs(1);
        EXPECT_EQ(b.v().enveloppe(0).getEtape(), CEnveloppe::Attaque);
        EXPECT_EQ(b.v().enveloppe(1).getEtape(), CEnveloppe::Arrete);
        // A single-pointer input is cleared whatever the id.
        b.v().deconnecteDestination(CVoix::destinationPorteVca, 999);
        porte.ecrit(0.0f);
        b.blocs(10);
        EXPECT_EQ(b.v().enveloppe(0).getEtape(), CEnveloppe::ApprocheMaintien);
    }
    // With a trigger connected, a gate between the thresholds neither starts
    // nor releases: the trigger starts.
    for (bool declencheur : {false, true})
    {
        SCOPED_TRACE(declencheur);
        Banc b;
        b.v().acquiertSource(CVoix::sourceEnveloppeVca);
        SourceEssai porte;
        porte.ecrit(0.2f);
        SourceEssai declenchement;
        declenchement.ecrit(1.0f);
        b.v().connecteDestination(CVoix::destinationPorteVca, 17, porte.sortie());
        if (declencheur)
            b.v().connecteDestination(CVoix::destinationDeclenchementVca, 16, declenchement.sortie());
        b.blocs(1);
        EXPECT_EQ(b.v().enveloppe(0).getEtape(), declencheur ? CEnveloppe::Attaque : CEnveloppe::Arrete);
    }
    // Hold keeps a released note at the sustain level.
    for (bool maintien : {false, true})
    {
        SCOPED_TRACE(maintien);
        Banc b;
        const float* env = b.v().acquiertSource(CVoix::sourceEnveloppeVca)->fdata;
        b.v().setMaintien(0, 0.5f);
        b.v().setAttaque(0, 1.0f);
        b.v().setDecroissance(0, 1.0f);
        b.v().setRelachement(0, 10.0f);
        SourceEssai porte;
        porte.ecrit(1.0f);
        SourceEssai tenue;
        tenue.ecrit(1.0f);
        b.v().connecteDestination(CVoix::destinationPorteVca, 17, porte.sortie());
        if (maintien)
            b.v().connecteDestination(CVoix::destinationMaintienVca, 10, tenue.sortie());
        b.blocs(50);
        porte.ecrit(0.0f);
        b.blocs(50);
        EXPECT_NEAR(env[bloc - 1], maintien ? 0.5f : 0.0f, 1e-3);
    }
}

TEST(CVoix, LfoDestinationsReachTheirLfo)
{
    const int premieres[2] = {CVoix::premiereDestinationLfo1, CVoix::premiereDestinationLfo2};
    const int sinus[2] = {29, 34};
    for (int cible : {0, 1})
    {
        SCOPED_TRACE(cible);
        // Rate in semitones: 12 at amount 1 doubles the rate.
        {
            Banc b;
            b.v().acquiertSource(28);
            b.v().acquiertSource(33);
            b.blocs(1);
            const float r[2] = {b.v().lfo(0).getFrequenceEffective(), b.v().lfo(1).getFrequenceEffective()};
            SourceEssai s;
            s.ecrit(12.0f);
            b.v().connecteDestination(premieres[cible], 25, s.sortie());
            b.v().setQuantiteModulation(premieres[cible], 25, 0, 1.0f, 0, 0);
            b.blocs(2);
            for (int k = 0; k < 2; ++k)
                EXPECT_NEAR(b.v().lfo(k).getFrequenceEffective() / r[k], k == cible ? 2.0 : 1.0, 1e-5);
        }
        // Amplitude: a block value of 0.25 scales the depth.
        {
            Banc b;
            const float* s0 = b.v().acquiertSource(sinus[0])->fdata;
            const float* s1 = b.v().acquiertSource(sinus[1])->fdata;
            for (int k = 0; k < 2; ++k)
                b.v().setLfoFrequence(k, 20.0f, 1.0f);
            SourceEssai s;
            s.ecrit(0.25f);
            b.v().connecteDestination(premieres[cible] + 1, 18, s.sortie());
            b.v().setQuantiteModulation(premieres[cible] + 1, 18, 0, 1.0f, 0, 0);
            float m[2] = {0.0f, 0.0f};
            for (int i = 0; i < 300; ++i)
            {
                b.blocs(1);
                if (i > 50)
                {
                    m[0] = std::max(m[0], std::fabs(s0[0]));
                    m[1] = std::max(m[1], std::fabs(s1[0]));
                }
            }
            for (int k = 0; k < 2; ++k)
                EXPECT_NEAR(m[k], k == cible ? 0.25f : 1.0f, 0.02f) << "lfo " << k;
        }
        // The third list takes four connections and changes nothing.
        {
            Banc b;
            b.v().acquiertSource(28);
            b.v().acquiertSource(33);
            b.blocs(1);
            const float r = b.v().lfo(cible).getFrequenceEffective();
            SourceEssai s;
            s.ecrit(12.0f);
            for (int i = 0; i < 5; ++i)
            {
                EXPECT_EQ(b.v().connecteDestination(premieres[cible] + 2, i, s.sortie()), i < 4 ? 0 : 1);
                b.v().setQuantiteModulation(premieres[cible] + 2, i, 0, 1.0f, 0, 0);
            }
            b.blocs(2);
            EXPECT_FLOAT_EQ(b.v().lfo(cible).getFrequenceEffective(), r);
        }
        // Gate: opening it restarts the delayed fade-in of the depth.
        {
            Banc b;
            b.v().acquiertSource(28);
            b.v().acquiertSource(33);
            for (int k = 0; k < 2; ++k)
                b.v().setLfoDelai(k, 100.0f, 10.0f);
            SourceEssai porte;
            porte.ecrit(1.0f);
            b.v().connecteDestination(premieres[cible] + 3, 17, porte.sortie());
            b.blocs(2);
            for (int k = 0; k < 2; ++k)
                EXPECT_EQ(b.v().lfo(k).getGainFondu(), k == cible ? 0.0f : 1.0f) << "lfo " << k;
        }
        // Retrigger held high restarts the phases every block: the sine
        // stands still.
        {
            Banc b;
            const float* s[2] = {b.v().acquiertSource(sinus[0])->fdata,
                                 b.v().acquiertSource(sinus[1])->fdata};
            for (int k = 0; k < 2; ++k)
                b.v().setLfoFrequence(k, 5.0f, 1.0f);
            SourceEssai declenchement;
            declenchement.ecrit(1.0f);
            b.v().connecteDestination(premieres[cible] + 4, 16, declenchement.sortie());
            b.blocs(2);
            const float avant[2] = {s[0][0], s[1][0]};
            b.blocs(20);
            for (int k = 0; k < 2; ++k)
            {
                if (k == cible)
                    EXPECT_EQ(s[k][0], avant[k]);
                else
                    EXPECT_NE(s[k][0], avant[k]);
            }
        }
    }
}

TEST(CVoix, FilterDestinationsFeedTheirModule)
{
    for (int cible = 0; cible < 3; ++cible)
    {
        SCOPED_TRACE(cible);
        Banc b;
        const float* sorties[3];
        for (int m = 0; m < 3; ++m)
            sorties[m] = b.v().acquiertSource(CVoix::sourceFiltreVco1 + m)->fdata;
        b.v().setForcee(1);
        SourceEssai audio(CadenceSortie::ParEchantillon);
        ecritNyquist(audio);
        const int destination = CVoix::destinationFiltreVco1 + cible;
        EXPECT_EQ(b.v().connecteDestination(destination, 0, audio.sortie()), 0);
        // One connection per module.
        EXPECT_EQ(b.v().connecteDestination(destination, 2, audio.sortie()), 1);
        b.v().setQuantiteModulation(destination, 0, 0, 1.0f, 0, 0);
        b.blocs(50);
        for (int m = 0; m < 3; ++m)
        {
            if (m == cible)
                EXPECT_NEAR(crete(sorties[m]), 1.0f, 0.05f);
            else
                EXPECT_EQ(crete(sorties[m]), 0.0f);
        }
    }
}

TEST(CVoix, NullSourcesAndUnknownNumbersConnectNothing)
{
    Banc b;
    CVoix& v = b.v();
    const float* sortie = v.acquiertSource(CVoix::sourceMixeur)->fdata;
    v.acquiertSource(CVoix::sourceVco1);
    v.acquiertSource(CVoix::sourceEnveloppeVca);
    for (int s : {28, 33, 39, 40, 41})
        v.acquiertSource(s);
    v.setForcee(1);

    // A source number the voice does not have yields no descriptor; wiring
    // it anywhere must leave every input as it was.
    SortieDescripteur* rien = v.acquiertSource(20);
    ASSERT_EQ(rien, nullptr);
    for (int d = -1; d <= 40; ++d)
    {
        EXPECT_EQ(v.connecteDestination(d, 20, rien), ResultatConnexion::SourceRefusee) << d;
        v.setQuantiteModulation(d, 20, 0, 1.0f, 0, 0);
    }
    b.blocs(20);
    EXPECT_EQ(crete(sortie), 0.0f);

    // No slot was taken: a bus still holds four real connections.
    SourceEssai audio(CadenceSortie::ParEchantillon);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(v.connecteDestination(CVoix::destinationBus0, i, audio.sortie()), i < 4 ? 0 : 1);

    // The numbers between the envelope and the LFOs name no input.
    SourceEssai s;
    for (int d : {18, 19, 20, 21, 22, 23, 37, 38, 39, 40})
        EXPECT_EQ(v.connecteDestination(d, 1, s.sortie()), ResultatConnexion::SourceRefusee) << d;
}

TEST(CVoix, RangeAndTuneSetTheBaseFrequency)
{
    struct Cas
    {
        int gamme;
        float accord;
        double hz;
    };
    const Cas cas[] = {
        {0, 1.0f, 5.8564},  {0, 0.5f, 1.9974},  {1, 1.0f, 65.405}, {2, 1.0f, 130.81},
        {3, 0.5f, 130.81},  {3, 1.0f, 261.62},  {4, 0.5f, 261.62}, {4, 1.0f, 523.24},
        {5, 0.25f, 261.62}, {5, 1.0f, 1046.48}, {6, 1.0f, 261.62}, {9, 2.0f, 523.24},
    };
    Banc b;
    CVoix& v = b.v();
    const float d = v.getFacteurDesaccord();
    for (const Cas& c : cas)
        for (int k = 0; k < 2; ++k)
        {
            SCOPED_TRACE(::testing::Message() << "range " << c.gamme << " tune " << c.accord << " vco " << k);
            v.setGammeVco(k, c.gamme);
            v.setAccordVco(k, c.accord);
            EXPECT_NEAR(v.getFrequenceVco(k), c.hz, 1e-4 * c.hz);
            EXPECT_FLOAT_EQ(v.vco(k).getFrequenceBase(), v.getFrequenceVco(k) * d);
        }
    // Each oscillator keeps its own settings.
    v.setGammeVco(0, 1);
    v.setAccordVco(0, 1.0f);
    EXPECT_NEAR(v.getFrequenceVco(0), 65.405, 1e-3);
    EXPECT_NEAR(v.getFrequenceVco(1), 523.24, 1e-3);
    // A tune that is not a number is ignored.
    v.setAccordVco(0, NAN);
    v.setAccordVco(0, INFINITY);
    EXPECT_FLOAT_EQ(v.getAccordVco(0), 1.0f);
    v.setGammeVco(0, 2);
    EXPECT_NEAR(v.getFrequenceVco(0), 130.81, 1e-3);
    // Indices out of range change nothing.
    v.setGammeVco(2, 0);
    v.setAccordVco(-1, 0.0f);
    EXPECT_EQ(v.getGammeVco(1), 9);
    EXPECT_FLOAT_EQ(v.getAccordVco(1), 2.0f);
}

TEST(CVoix, PrepareDrawsTheDetuneFromTheSharedMap)
{
    CVoix::reinitialiseGenerateurDesaccord();
    CTableSinus sinus;
    sinus.acquiert();
    auto a = std::make_unique<CVoix>();
    auto b = std::make_unique<CVoix>();
    a->prepare(fs, 0, CTableSinus::getDescripteur());
    b->prepare(fs, 1, CTableSinus::getDescripteur());
    // x <- 3.99996 x (1 - x) from 0.2: 0.6399936, then 0.92159...
    const double x1 = 3.99996 * 0.2 * 0.8;
    const double x2 = 3.99996 * x1 * (1.0 - x1);
    EXPECT_FLOAT_EQ(a->getFacteurDesaccord(), static_cast<float>(1.0 + 0.0001 * x1));
    EXPECT_FLOAT_EQ(b->getFacteurDesaccord(), static_cast<float>(1.0 + 0.0001 * x2));
    // Preparing again draws the next value.
    a->prepare(fs, 0, CTableSinus::getDescripteur());
    EXPECT_FLOAT_EQ(a->getFacteurDesaccord(), static_cast<float>(1.0 + 0.0001 * 3.99996 * x2 * (1.0 - x2)));
    // After prepare the oscillators wait for their range and tune.
    EXPECT_EQ(a->getGammeVco(0), 4);
    EXPECT_FLOAT_EQ(a->getAccordVco(1), 0.5f);
    EXPECT_FLOAT_EQ(a->vco(0).getFrequenceBase(), 1.0f);
    EXPECT_EQ(a->getTailleBloc(), bloc);
    a->libere();
    b->libere();
    sinus.relache();
}

namespace
{
// One voice played by the voice manager and wired as the engine wires it:
// pitch, gate and trigger from the manager, the VCA envelope on the master
// gain group, VCO 1 on bus 0.
struct BancNote
{
    CTableSinus sinus;
    std::unique_ptr<CVoix> voix = std::make_unique<CVoix>();
    CGestionVoix gestion;
    const float* sortie = nullptr;

    BancNote()
    {
        sinus.acquiert();
        CVoix::reinitialiseGenerateurDesaccord();
        voix->prepare(fs, 0, CTableSinus::getDescripteur());
        VoixPilotee* canal0[16] = {voix.get()};
        VoixPilotee* canal1[16] = {};
        gestion.prepare(fs, bloc, canal0, canal1);
        gestion.ajouteVoix(0, 0);
        gestion.setCanalEtTessiture(0, 1, 127, -1);
        gestion.setPolyphonie(0, 0, 1);

        CVoix& v = *voix;
        v.setMaintien(0, 1.0f);
        v.setAttaque(0, 1.0f);
        v.setDecroissance(0, 0.0f);
        v.setRelachement(0, 10.0f);
        v.setDesaccord(0.0f);
        v.setFormeOndeVco(0, 0, 0, 0, 1, 0);
        v.setGammeVco(0, 4);
        v.setAccordVco(0, 0.5f);

        v.connecteDestination(CVoix::destinationHauteurVco1, 19,
                              gestion.acquiertSource(SortieGestion::Hauteur, 0, 0));
        v.setQuantiteModulation(CVoix::destinationHauteurVco1, 19, 0, 48.0f, 0, 0);
        v.connecteDestination(CVoix::destinationPorteVca, 17,
                              gestion.acquiertSource(SortieGestion::Porte, 0, 0));
        v.connecteDestination(CVoix::destinationDeclenchementVca, 16,
                              gestion.acquiertSource(SortieGestion::Declenchement, 0, 0));
        v.connecteDestination(CVoix::destinationGroupeMaitre, 6, v.acquiertSource(CVoix::sourceEnveloppeVca));
        v.setQuantiteModulation(CVoix::destinationGroupeMaitre, 6, 0, 1.0f, 0, 0);
        v.connecteDestination(CVoix::destinationBus0, 0, v.acquiertSource(CVoix::sourceVco1));
        v.setQuantiteModulation(CVoix::destinationBus0, 0, 0, 1.0f, 0, 0);
        sortie = v.acquiertSource(CVoix::sourceMixeur)->fdata;
    }
    ~BancNote()
    {
        gestion.libere();
        voix->libere();
        sinus.relache();
    }

    void blocs(int n, std::vector<float>* audio = nullptr)
    {
        for (int i = 0; i < n; ++i)
        {
            gestion.traite();
            voix->metAJourActivite();
            voix->traite();
            gestion.finBloc();
            if (audio != nullptr)
                audio->insert(audio->end(), sortie, sortie + bloc);
        }
    }
};
} // namespace

TEST(CVoix, Note69SoundsAt440TimesTheDetune)
{
    BancNote b;
    b.blocs(5);
    EXPECT_EQ(b.voix->estActive(), 0);
    b.gestion.evenementNote(69, 1, 100, 0);
    b.blocs(200);
    EXPECT_EQ(b.voix->estActive(), 1);
    EXPECT_EQ(b.voix->getNombreEnveloppesActives(), 1);
    std::vector<float> audio;
    b.blocs(2000, &audio);
    EXPECT_NEAR(crete(audio.data(), static_cast<int>(audio.size())), 1.0f, 0.01f);

    // The reference middle C is 261.62 Hz, a little below equal temperament's
    // 261.6256: nine semitones up is 439.9906 Hz before the voice's detune.
    const double attendu = 261.62 * std::pow(2.0, 9.0 / 12.0) * b.voix->getFacteurDesaccord();
    const double mesure = frequenceMesuree(audio);
    EXPECT_NEAR(mesure, attendu, 0.002);
    // The detune is heard: this voice sits 0.028 Hz above the undetuned pitch.
    EXPECT_GT(mesure - 261.62 * std::pow(2.0, 9.0 / 12.0), 0.02);
}

TEST(CVoix, ActivityFollowsTheEnvelopesAndTheModulesStopOneBlockLate)
{
    BancNote b;
    CVoix& v = *b.voix;
    b.gestion.evenementNote(60, 1, 100, 0);
    b.blocs(50);
    ASSERT_EQ(v.estActive(), 1);
    ASSERT_GT(crete(b.sortie), 0.5f);
    const float* vco = v.vco(0).getSortie();

    // Release: 10 ms to the floor, then stage 5; the second envelope never
    // ran (stage 6). The block that finds both silent switches the voice off
    // but still runs the modules, which clear themselves.
    b.gestion.evenementNote(60, 0, 0, 0);
    int blocs = 0;
    while (v.estActive() && blocs < 100)
    {
        b.blocs(1);
        ++blocs;
    }
    EXPECT_LT(blocs, 100);
    EXPECT_EQ(v.getNombreEnveloppesActives(), 0);
    EXPECT_EQ(v.enveloppe(0).getEtape(), CEnveloppe::Fini);
    EXPECT_EQ(v.enveloppe(1).getEtape(), CEnveloppe::Arrete);
    EXPECT_EQ(v.estActiveDernierBloc(), 0);
    EXPECT_EQ(crete(b.sortie), 0.0f);
    EXPECT_EQ(crete(vco), 0.0f);
    EXPECT_EQ(v.vco(0).getFrequenceCourante(), 1.0f);

    // A new note brings it back.
    b.gestion.evenementNote(64, 1, 100, 0);
    b.blocs(50);
    EXPECT_EQ(v.estActive(), 1);
    EXPECT_GT(crete(b.sortie), 0.5f);
}

TEST(CVoix, ForcedVoiceStaysActiveWhateverItsEnvelopes)
{
    Banc b;
    CVoix& v = b.v();
    b.blocs(3);
    EXPECT_EQ(v.estActive(), 0);

    // Forcing through the interface the note allocators use.
    VoixPilotee& pilotee = v;
    pilotee.setForcee(1);
    EXPECT_EQ(v.estActive(), 1);
    EXPECT_EQ(v.estForcee(), 1);
    b.blocs(10);
    EXPECT_EQ(v.getNombreEnveloppesActives(), 0);
    EXPECT_EQ(v.estActive(), 1);
    EXPECT_EQ(v.estActiveDernierBloc(), 1);

    // Letting go switches it off at once; the next block is the last one in
    // which the modules run.
    pilotee.setForcee(0);
    EXPECT_EQ(v.estActive(), 0);
    EXPECT_EQ(v.estActiveDernierBloc(), 1);
    b.blocs(1);
    EXPECT_EQ(v.estActiveDernierBloc(), 0);
    EXPECT_EQ(v.estActive(), 0);

    // The manager forces the voices a unison note sounds on.
    CGestionVoix g;
    VoixPilotee* canal0[16] = {&v};
    VoixPilotee* canal1[16] = {};
    g.prepare(fs, bloc, canal0, canal1);
    g.ajouteVoix(0, 0);
    g.setPolyphonie(0, 3, 1);
    EXPECT_EQ(v.estForcee(), 1);
    EXPECT_EQ(v.estActive(), 1);
    g.setPolyphonie(0, 0, 1);
    EXPECT_EQ(v.estForcee(), 0);
    g.libere();
}

TEST(CVoix, SettersReachTheModuleTheirIndexNames)
{
    // Waveform and range of VCO 2 only: VCO 1 stays silent.
    Banc b;
    CVoix& v = b.v();
    const float* o1 = v.acquiertSource(CVoix::sourceVco1)->fdata;
    const float* o2 = v.acquiertSource(CVoix::sourceVco2)->fdata;
    v.setForcee(1);
    v.setDesaccord(0.0f);
    v.setFormeOndeVco(1, 0, 0, 0, 1, 0);
    v.setGammeVco(1, 3);
    v.setAccordVco(1, 1.0f);
    std::vector<float> audio;
    for (int i = 0; i < 400; ++i)
    {
        b.blocs(1);
        EXPECT_EQ(crete(o1), 0.0f);
        audio.insert(audio.end(), o2, o2 + bloc);
    }
    EXPECT_NEAR(frequenceMesuree(audio), 261.62 * v.getFacteurDesaccord(), 0.01);

    // With a drift depth the pitch wanders off the base frequency.
    v.setDesaccord(1.0f);
    b.blocs(400);
    EXPECT_NE(v.vco(1).getFrequenceCourante(), v.vco(1).getFrequenceBase());

    // The VCO 2 filter module: a low-pass at 1 kHz takes the Nyquist signal
    // away, the other modules keep their default shelf.
    Banc f;
    const float* s0 = f.v().acquiertSource(CVoix::sourceFiltreVco1)->fdata;
    const float* s1 = f.v().acquiertSource(CVoix::sourceFiltreVco2)->fdata;
    f.v().setForcee(1);
    SourceEssai audioNyquist(CadenceSortie::ParEchantillon);
    ecritNyquist(audioNyquist);
    for (int m = 0; m < 2; ++m)
    {
        f.v().connecteDestination(CVoix::destinationFiltreVco1 + m, 0, audioNyquist.sortie());
        f.v().setQuantiteModulation(CVoix::destinationFiltreVco1 + m, 0, 0, 1.0f, 0, 0);
    }
    f.v().setModuleFiltre(1, 1000.0f, 0.7f, 0.0f, 0);
    f.blocs(100);
    EXPECT_NEAR(crete(s0), 1.0f, 0.05f);
    EXPECT_LT(crete(s1), 0.01f);
}
