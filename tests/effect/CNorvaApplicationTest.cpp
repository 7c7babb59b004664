// Parameter changes reaching the engine: each group's words, conversions and
// argument order, read from the calls the effect makes, and the hand-over of
// changes from the interface thread to the audio thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DossierPresets.h"
#include "ListeEvenementsMidi.h"
#include "effect/FilAudio.h"
#include "effect/ObservateurMoteur.h"

namespace
{

// Every call the effect makes to the engine, as "operation(a,b,...)", with
// a count of the calls made off the audio thread.
class EnregistreurMoteur : public ObservateurMoteur
{
public:
    void appel(const AppelMoteur& a) override
    {
        if (!estFilAudio())
            horsFilAudio.fetch_add(1, std::memory_order_relaxed);
        std::string texte = std::string(a.operation) + "(";
        for (int i = 0; i < a.nombre; ++i)
        {
            char nombre[32];
            std::snprintf(nombre, sizeof nombre, "%s%g", i ? "," : "", a.arguments[i]);
            texte += nombre;
        }
        texte += ")";
        std::lock_guard<std::mutex> garde(verrou);
        appels.push_back(texte);
    }
    // Marks, among the calls, where an engine chunk ran.
    void morceau()
    {
        std::lock_guard<std::mutex> garde(verrou);
        appels.emplace_back("|");
    }
    std::vector<std::string> prendre()
    {
        std::lock_guard<std::mutex> garde(verrou);
        std::vector<std::string> a;
        a.swap(appels);
        return a;
    }

    std::atomic<int> horsFilAudio{0};

private:
    std::mutex verrou;
    std::vector<std::string> appels;
};

struct Reglage
{
    int index;
    float valeur;
};

using Appels = std::vector<std::string>;

struct CasGroupe
{
    std::vector<Reglage> preparation;
    Reglage changement;
    Appels attendus;
};

class ApplicationMoteur : public DossierPresets
{
protected:
    // A ready effect whose construction's changes have reached the engine.
    CNorvaBibliotheque& demarrer()
    {
        poser({0, "Zero"});
        CNorvaBibliotheque& e = construire();
        e.setObservateurMoteur(&moteur);
        bloc();
        moteur.prendre();
        return e;
    }
    void TearDown() override
    {
        EXPECT_EQ(moteur.horsFilAudio.load(), 0) << "the engine was called off the audio thread";
        if (effet)
            effet->setObservateurMoteur(nullptr);
        DossierPresets::TearDown();
    }

    void bloc(int taille = 44, bool deuxSorties = true)
    {
        std::vector<float> entree(static_cast<size_t>(taille), 0.0f);
        std::vector<float> g(static_cast<size_t>(taille)), d(static_cast<size_t>(taille));
        float* entrees[2] = {entree.data(), entree.data()};
        float* sorties[2] = {g.data(), deuxSorties ? d.data() : nullptr};
        effet->processReplacing(entrees, sorties, taille);
    }

    // The calls that one change brings at the next block.
    std::vector<std::string> appliquer(int index, float valeur)
    {
        effet->setParameter(index, valeur);
        EXPECT_TRUE(moteur.prendre().empty()) << "the engine was called before the block";
        bloc();
        return moteur.prendre();
    }

    // Runs each case on one effect: the preparation sets the group's other
    // words and a block takes them, then the change alone is measured.
    template <size_t N>
    void verifierCas(const CasGroupe (&cas)[N])
    {
        for (const CasGroupe& c : cas)
        {
            SCOPED_TRACE("index " + std::to_string(c.changement.index) + " value " +
                         std::to_string(c.changement.valeur));
            for (const Reglage& r : c.preparation)
                effet->setParameter(r.index, r.valeur);
            bloc();
            moteur.prendre();
            EXPECT_EQ(appliquer(c.changement.index, c.changement.valeur), c.attendus);
        }
    }

    EnregistreurMoteur moteur;
};

TEST_F(ApplicationMoteur, EachGroupSendsItsWordsConvertedInTheirPlaces)
{
    const CasGroupe cas[] = {
        {{}, {0, 0.4f}, {"setNiveauSortie(-3)"}},
        {{}, {0, 0.0f}, {"setNiveauSortie(-100)"}},
        {{}, {24, 0.6f}, {"setNiveauParole(3)"}},
        {{}, {25, 0.7f}, {"setNiveauExcitation(5)"}},
        {{}, {26, 1.0f}, {"setNiveauVocodeur(12)"}},
        {{}, {27, 0.3f}, {"setNiveauBande(0,-6)"}},
        {{}, {40, 0.05f}, {"setNiveauBande(13,-68)"}},
        {{}, {48, 0.8f}, {"setNiveauBande(21,7)"}},
        {{}, {19, 0.4f}, {"setCouleurBruit(0.4,3)"}},
        // Input level, then the gate: level, opening, closing, attack, release.
        {{{49, 0.5f}, {50, 0.4f}, {51, 0.7f}, {52, 0.3f}, {54, 0.9f}},
         {53, 0.2f},
         {"setNiveauEntree(0)", "setPorteEntree(-3,5,-5,10,5000)"}},
        // Slew, detection mode, ponderation; then the freeze switches (on
        // below 0.5) and triggers.
        {{{56, 0.5f},
          {170, 2.0f},
          {123, 0.0f},
          {124, 1.0f},
          {125, 0.2f},
          {126, 0.7f},
          {168, 2.0f},
          {169, 1.0f}},
         {55, 0.3f},
         {"setGlissementBandes(1,13,10)", "setGel(1,0,1,0,2,1)"}},
        {{}, {170, 3.0f}, {"setGlissementBandes(1,14,10)", "setGel(1,0,1,0,2,1)"}},
        {{}, {170, 0.5f}, {"setGlissementBandes(1,11,10)", "setGel(1,0,1,0,2,1)"}},
        // Quality, reference ratio, range step, snap.
        {{{57, 0.4f}, {136, 0.7f}, {137, 0.6f}}, {58, 0.5f}, {"setExtractionPitch(10,1,3,0)"}},
        {{{142, 0.2f}, {60, 0.5f}}, {59, 0.5f}, {"setLimitesPitch(10,5000,1)"}},
        {{}, {61, 0.25f}, {"setFrequenceDecalage(1)"}},
        // On, pitch mode, placement counted from the selector's top, amount.
        {{{128, 0.7f}, {127, 0.6f}, {62, 0.3f}}, {129, 0.1f}, {"setDecalage(0,2,3,0.3)"}},
        {{}, {129, 0.8f}, {"setDecalage(0,2,0,0.3)"}},
        {{}, {128, 0.2f}, {"setDecalage(1,2,0,0.3)"}},
        // Width, dry/wet, dry, down and up, each gain then pan.
        {{{64, 0.25f}, {65, 0.5f}, {66, 0.1f}, {67, 0.6f}, {68, 0.9f}, {69, 0.4f}, {70, 0.75f}},
         {63, 0.8f},
         {"setMixageDecalage(0.8,0.25,-3,0.75,3,0.9,0,0.1)"}},
        {{{73, 0.75f}}, {72, 0.25f}, {"setPanoramique(0.25,0.25)"}},
        // Filtering code, Q start, Q slope, makeup from the band quality.
        {{{74, 0.3f}, {171, 1.0f}}, {75, 0.2f}, {"setQualite(4,3,3,14)"}},
        {{}, {171, 2.0f}, {"setQualite(7,3,3,9)"}},
        {{}, {171, 3.0f}, {"setQualite(9,3,3,13)"}},
        {{}, {171, 5.0f}, {"setQualite(2,3,3,9)"}},
        // Rise, fall, level, split, absolute, opening, closing, monitor, select.
        {{{91, 0.5f}, {93, 0.6f}, {94, 0.5f}, {92, 0.7f}, {95, 0.4f}, {96, 0.6f}, {166, 0.2f}, {167, 2.0f}},
         {90, 0.3f},
         {"setDetecteurVoise(1,5,-3,5000,5,-1,1,1,2)"}},
        {{}, {167, 2.7f}, {"setDetecteurVoise(1,5,-3,5000,5,-1,1,1,2)"}},
        // Glide, then portamento (139), legato (138), glissando, drone.
        {{{139, 0.0f}, {138, 0.9f}, {140, 0.2f}, {141, 0.6f}}, {97, 0.4f}, {"setModeJeu(100,1,0,1,0,-1)"}},
        {{}, {98, 0.75f}, {"setPitchBend(0.5,-1)"}},
        {{}, {98, 0.0f}, {"setPitchBend(-1,-1)"}},
        {{{100, 0.5f}}, {101, 0.25f}, {"setFrequencesExtremes(1,5000)"}},
        {{}, {102, 0.3f}, {"setContourne(1)"}},
        {{}, {102, 0.5f}, {"setContourne(0)"}},
        {{{131, 0.6f}}, {130, 0.1f}, {"setStereo(1,0)"}},
        {{}, {152, 0.0f}, {"setPolyphonie(0,-1,1)"}},
        {{}, {152, 1.0f}, {"setPolyphonie(3,-1,1)"}},
        {{}, {152, 3.0f}, {"setPolyphonie(3,-1,4)"}},
        {{}, {152, 4.0f}, {"setPolyphonie(3,-1,8)"}},
        {{}, {152, 2.5f}, {"setPolyphonie(0,-1,1)"}},
        // No group: stored, never sent.
        {{}, {143, 0.3f}, {}},
        {{}, {154, 3.0f}, {}},
        {{}, {176, 0.3f}, {}},
        {{}, {177, 0.3f}, {}},
    };
    demarrer();
    verifierCas(cas);
}

TEST_F(ApplicationMoteur, EachVoiceGroupSendsItsWordsConvertedInTheirPlaces)
{
    const CasGroupe cas[] = {
        // Tunes from a file are taken as they stand: 6 semitones up.
        {{}, {1, 0.75f}, {"setAccordVco(0,1.41421)"}},
        {{}, {10, 0.5f}, {"setAccordVco(1,1)"}},
        // Level, then On/Off/Voice.
        {{{103, 0.9f}}, {2, 0.6f}, {"setNiveauVco(0,3,2)"}},
        {{{11, 0.4f}}, {112, 0.5f}, {"setNiveauVco(1,-3,1)"}},
        {{}, {3, 0.3f}, {"setLargeurVco(0,0.3)"}},
        {{}, {12, 1.0f}, {"setLargeurVco(1,0.95)"}},
        // Pulse-width modulation: source, amount (none while switched off),
        // mono; any member re-sends the whole group.
        {{{145, 1.0f}, {106, 0.2f}, {107, 0.7f}}, {4, 0.4f}, {"setModulationLargeur(0,16,0.4,1)"}},
        {{}, {107, 0.2f}, {"setModulationLargeur(0,16,0.4,0)"}},
        {{}, {106, 0.5f}, {"setModulationLargeur(0,16,0,0)"}},
        {{}, {145, 3.0f}, {"setModulationLargeur(0,19,0,0)"}},
        {{}, {145, 4.0f}, {"setModulationLargeur(0,20,0,0)"}},
        {{}, {145, 0.5f}, {"setModulationLargeur(0,20,0,0)"}},
        {{{115, 0.0f}, {116, 0.0f}, {13, 0.25f}}, {148, 3.0f}, {"setModulationLargeur(1,18,0.25,0)"}},
        {{}, {148, 2.0f}, {"setModulationLargeur(1,17,0.25,0)"}},
        // Frequency modulation: source, amount, mono, low.
        {{{146, 0.0f}, {109, 0.9f}, {5, 0.6f}}, {108, 0.5f}, {"setModulationFrequence(0,15,0.6,1,1)"}},
        {{}, {108, 0.7f}, {"setModulationFrequence(0,15,0,1,0)"}},
        {{}, {108, 0.2f}, {"setModulationFrequence(0,15,0.6,1,0)"}},
        {{}, {146, 4.0f}, {"setModulationFrequence(0,19,0.6,1,0)"}},
        {{{118, 0.0f}, {117, 0.0f}, {14, 0.3f}}, {149, 7.0f}, {"setModulationFrequence(1,18,0.3,0,0)"}},
        // Tracker: Cal/Off/Var, amount.
        {{{104, 0.5f}}, {6, 0.7f}, {"setSuiviVco(0,1,0.7)"}},
        {{{15, 0.2f}}, {113, 0.8f}, {"setSuiviVco(1,2,0.2)"}},
        // Keyboard: "trans", "Off", "keyb".
        {{}, {105, 0.1f}, {"setModeClavierVco(0,1)"}},
        {{}, {105, 0.5f}, {"setModeClavierVco(0,0)"}},
        {{}, {114, 0.9f}, {"setModeClavierVco(1,2)"}},
        {{}, {110, 0.6f}, {"setGammeVco(0,3)"}},
        {{}, {119, 0.1f}, {"setGammeVco(1,0)"}},
        // Saw, pulse, triangle, sine, pulse trains.
        {{}, {144, 0.0f}, {"setFormeOndeVco(0,1,0,0,0,0)"}},
        {{}, {144, 2.0f}, {"setFormeOndeVco(0,0,0,0,1,0)"}},
        {{}, {144, 3.0f}, {"setFormeOndeVco(0,0,0,1,0,0)"}},
        {{}, {144, 5.0f}, {"setFormeOndeVco(0,0,1,0,0,2)"}},
        {{}, {147, 4.0f}, {"setFormeOndeVco(1,0,1,0,0,1)"}},
        {{}, {147, 6.0f}, {"setFormeOndeVco(1,0,0,0,0,0)"}},
        // Filter: on, shelf, Hz, resonance by type, gain.
        {{{7, 0.5f}, {8, 0.6f}, {9, 0.6f}}, {111, 0.1f}, {"setFiltreVco(0,1,0,7000,1.48,3)"}},
        {{}, {111, 0.5f}, {"setFiltreVco(0,0,0,7000,1.48,3)"}},
        {{}, {111, 0.9f}, {"setFiltreVco(0,1,1,7000,0.88,3)"}},
        {{{16, 1.0f}, {17, 0.0f}, {18, 0.0f}}, {120, 0.9f}, {"setFiltreVco(1,1,1,20000,0.3,-30)"}},
        {{{121, 0.7f}}, {20, 0.4f}, {"setNiveauBruit(-3,2)"}},
        {{{21, 0.1f}, {22, 1.0f}, {23, 0.5f}}, {122, 0.0f}, {"setFiltreBruit(1,0,500,3.99,0)"}},
        {{}, {71, 0.35f}, {"setDesaccord(0.35)"}},
        // Rate, tempo ratio, tracker, wave, sync, retrigger, tempo, delay,
        // fade-in, width.
        {{{77, 0.2f}, {78, 0.1f}, {79, 0.2f}, {80, 0.6f}, {150, 2.0f}, {132, 0.7f}, {133, 0.3f}},
         {76, 0.5f},
         {"setLfo(0,0.5,2,0.2,2,0,1,120,10,100,0.6)"}},
        {{{82, 0.0f}, {83, 0.0f}, {84, 1.0f}, {85, 0.5f}, {151, 4.0f}, {134, 0.2f}, {135, 0.9f}},
         {81, 1.0f},
         {"setLfo(1,50,9,0,4,1,0,120,0.01,5000,0.5)"}},
        {{{87, 0.3f}, {88, 0.7f}, {89, 1.0f}},
         {86, 0.1f},
         {"setAttaqueVca(0,5)", "setDecroissanceVca(0,50)", "setMaintienVca(0,0.7)",
          "setRelachementVca(0,5000)"}},
        {{}, {153, 1.0f}, {"setAffectationPedale(1)"}},
        {{}, {157, 0.0f}, {"setAffectationVelocite(0)"}},
    };
    demarrer();
    verifierCas(cas);
}

bool finitPar(const std::string& texte, const std::string& fin)
{
    return texte.size() >= fin.size() && texte.compare(texte.size() - fin.size(), fin.size(), fin) == 0;
}

TEST_F(ApplicationMoteur, ModesAndFlagsAreBoundedBeforeTheyBecomeInts)
{
    // Hand-edited files hold any number; an int is only made of a number an
    // int can hold, and every mode the engine knows stays what it was.
    demarrer();
    const Reglage cas[] = {{167, 1.0e30f}, {167, -1.0e30f}, {169, 3.0e9f}, {168, -2.5e10f}};
    // The detector's filter select, then the freeze triggers 2 and 1.
    const char* const fins[] = {",1e+06)", ",-1e+06)", ",1e+06)", ",-1e+06,1e+06)"};
    for (int i = 0; i < 4; ++i)
    {
        const Appels a = appliquer(cas[i].index, cas[i].valeur);
        ASSERT_EQ(a.size(), cas[i].index == 167 ? 1u : 2u);
        EXPECT_TRUE(finitPar(a.back(), fins[i])) << a.back();
    }
    // A tune read far outside its control stays a finite ratio.
    const Appels a = appliquer(58, -1.0e30f);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].find("inf"), std::string::npos) << a[0];
}

TEST_F(ApplicationMoteur, PlayModeRestartsHeldNotesButNoteZero)
{
    CNorvaBibliotheque& e = demarrer();
    const int notes[] = {0, 60, -1, 64};
    for (int i = 0; i < 4; ++i)
        e.getEtat()->setEntier(CEtatPreset::kPremiereNoteTenue + i, notes[i]);
    EXPECT_EQ(appliquer(152, 2.0f),
              (Appels{"setPolyphonie(3,-1,2)", "ajouteNote(60,0,64)", "ajouteNote(64,0,64)",
                      "ajouteNote(60,1,64)", "ajouteNote(64,1,64)"}));

    // The replay plays them again and shows them on the window's keyboard.
    EnregistreurFenetre& editeur = observer();
    EXPECT_EQ(appliquer(178, 0.0f), (Appels{"ajouteNote(60,1,64)", "ajouteNote(64,1,64)"}));
    editeur.appels.clear();
    e.livrerEchos();
    EXPECT_EQ(editeur.appels, (std::vector<std::string>{"note 223 60 1", "note 223 64 1"}));
}

TEST_F(ApplicationMoteur, OneOutputSendsNoStereoWidth)
{
    demarrer();
    effet->setParameter(63, 0.8f);
    bloc(44, false);
    moteur.prendre();
    const Appels a = appliquer(64, 0.25f);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].rfind("setMixageDecalage(0,0.25,", 0), 0u) << a[0];
    bloc(44, true);
    EXPECT_EQ(appliquer(64, 0.25f)[0].rfind("setMixageDecalage(0.8,0.25,", 0), 0u);
}

TEST_F(ApplicationMoteur, WheelAssignmentSetsItsTargetsWithTheirOwnEchoes)
{
    CNorvaBibliotheque& e = demarrer();
    e.setParameter(154, 4.0f);
    EnregistreurFenetre& editeur = observer();
    e.setParameter(99, 0.3f);
    EXPECT_EQ(e.getParameter(4), 0.3f);
    EXPECT_EQ(e.getParameter(13), 0.3f);
    EXPECT_EQ(editeur.appels, (std::vector<std::string>{"valeur 4 0.3", "valeur 13 0.3", "valeur 99 0.3"}));
    // Each target's own group reaches the engine, in index order.
    bloc();
    const Appels cibles = moteur.prendre();
    ASSERT_EQ(cibles.size(), 2u);
    EXPECT_EQ(cibles[0].rfind("setModulationLargeur(0,", 0), 0u) << cibles[0];
    EXPECT_EQ(cibles[1].rfind("setModulationLargeur(1,", 0), 0u) << cibles[1];

    // Assignment 1 is the slew, whose group reaches the engine.
    e.setParameter(154, 1.0f);
    e.setParameter(56, 0.5f);
    e.setParameter(170, 0.0f);
    bloc();
    moteur.prendre();
    const Appels a = appliquer(99, 0.3f);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0], "setGlissementBandes(1,11,10)");
    EXPECT_EQ(e.getParameter(55), 0.3f);
}

TEST_F(ApplicationMoteur, PitchRangeTooSmallIsWidenedAtOnce)
{
    CNorvaBibliotheque& e = demarrer();
    e.setParameter(57, 0.4f);
    e.setParameter(136, 0.7f);
    e.setParameter(58, 0.5f);
    bloc();
    moteur.prendre();
    // As a preset file leaves it: the word written without a change.
    e.getEtat()->setReel(96, 0.1f);
    e.setParameter(57, 0.4f);
    EXPECT_EQ(e.getParameter(137), 0.25f);
    bloc();
    EXPECT_EQ(moteur.prendre(), (Appels{"setExtractionPitch(10,1,1,0)"}));
}

TEST_F(ApplicationMoteur, ADragTunesInWholeSemitonesAFileAsItStands)
{
    CNorvaBibliotheque& e = demarrer();
    e.setParameter(57, 0.4f);
    e.setParameter(136, 0.7f);
    e.setParameter(137, 0.6f);
    bloc();
    moteur.prendre();
    // 1 - 0.45 is 1.2 semitones up.
    e.setParameterAutomated(58, 0.45f);
    bloc();
    EXPECT_EQ(moteur.prendre(), (Appels{"setExtractionPitch(10,1.05946,3,0)"}));
    EXPECT_EQ(appliquer(58, 0.45f), (Appels{"setExtractionPitch(10,1.07177,3,0)"}));
}

TEST_F(ApplicationMoteur, ChangesWaitForTheNextBlockInIndexOrderOncePerIndex)
{
    CNorvaBibliotheque& e = demarrer();
    e.setParameter(26, 0.6f);
    e.setParameter(24, 0.6f);
    e.setParameter(0, 0.1f);
    e.setParameter(0, 0.3f);
    e.setParameter(0, 0.4f);
    // The filtering, the quality and its slope are one group: sent once.
    e.setParameter(171, 1.0f);
    e.setParameter(75, 0.2f);
    e.setParameter(74, 0.3f);
    // The record has them at once, the engine not yet.
    EXPECT_EQ(e.getParameter(0), 0.4f);
    EXPECT_TRUE(moteur.prendre().empty());
    bloc();
    EXPECT_EQ(moteur.prendre(), (Appels{"setNiveauSortie(-3)", "setNiveauParole(3)", "setNiveauVocodeur(3)",
                                        "setQualite(4,3,3,14)"}));
    bloc();
    EXPECT_TRUE(moteur.prendre().empty()) << "nothing twice";
}

TEST_F(ApplicationMoteur, AudioThreadChangesReachTheEngineAtOnce)
{
    CNorvaBibliotheque& e = demarrer();
    // A pitch bend from MIDI.
    ListeEvenementsMidi bend;
    bend.ajouter(0, 0xE0, 0, 0x60);
    e.processEvents(bend.liste());
    EXPECT_EQ(moteur.prendre(), (Appels{"setPitchBend(0.5,-1)"}));
    bloc();
    EXPECT_TRUE(moteur.prendre().empty());
}

TEST_F(ApplicationMoteur, AnEffectThatIsNotReadyStillKeepsItsEngineUpToDate)
{
    // No preset in the folder: the effect does not process, but its engine
    // takes the changes all the same.
    CNorvaBibliotheque& e = construire();
    ASSERT_FALSE(e.estPret());
    e.setObservateurMoteur(&moteur);
    EXPECT_EQ(appliquer(0, 0.4f), (Appels{"setNiveauSortie(-3)"}));
}

TEST_F(ApplicationMoteur, ANewHostTempoReachesTheLfosInItsOwnBlock)
{
    CNorvaBibliotheque& e = demarrer();
    e.setParameter(76, 0.5f);
    bloc();
    moteur.prendre();
    HoteFactice::courant().temps.tempo = 90.0;
    bloc();
    const Appels a = moteur.prendre();
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].rfind("setLfo(0,0.5,2,", 0), 0u) << a[0];
    EXPECT_NE(a[0].find(",90,"), std::string::npos) << a[0];
    EXPECT_EQ(a[1].rfind("setLfo(1,", 0), 0u) << a[1];
    EXPECT_NE(a[1].find(",90,"), std::string::npos) << a[1];
}

TEST_F(ApplicationMoteur, APresetLoadReachesTheEngineWholeAtTheNextBlock)
{
    CNorvaBibliotheque& e = demarrer();
    e.chargerPreset(0);
    EXPECT_TRUE(moteur.prendre().empty());
    bloc();
    const Appels a = moteur.prendre();
    int bandes = 0, qualite = 0;
    for (const std::string& s : a)
    {
        bandes += s.rfind("setNiveauBande(", 0) == 0;
        qualite += s.rfind("setQualite(", 0) == 0;
    }
    EXPECT_EQ(bandes, 22);
    EXPECT_EQ(qualite, 1);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a.front(), "setNiveauSortie(0)");
}

// The effect with its audio thread held inside a chosen chunk.
class CNorvaRetenue : public CNorvaBibliotheque
{
public:
    EnregistreurMoteur* moteur = nullptr;
    // The chunk at which the audio thread waits for `reprise`.
    std::atomic<int> morceauRetenu{-1};
    std::atomic<int> morceauxFaits{0};
    std::atomic<bool> retenu{false};
    std::atomic<bool> reprise{false};

protected:
    void traiterMorceau(const float* eg, const float* ed, float* sg, float* sd, int taille) override
    {
        if (morceauxFaits.load() == morceauRetenu.load())
        {
            retenu = true;
            while (!reprise.load())
                std::this_thread::yield();
        }
        CNorvaBibliotheque::traiterMorceau(eg, ed, sg, sd, taille);
        moteur->morceau();
        ++morceauxFaits;
    }
};

TEST_F(ApplicationMoteur, AChangeMadeDuringABlockReachesTheEngineAtTheNextOne)
{
    poser({0, "Zero"});
    effet.reset(new CNorvaRetenue);
    CNorvaRetenue& e = static_cast<CNorvaRetenue&>(*effet);
    e.moteur = &moteur;
    e.setObservateurMoteur(&moteur);
    bloc();
    moteur.prendre();
    e.morceauxFaits = 0;
    // Held in the first of the three chunks of a 100-sample block.
    e.morceauRetenu = 0;

    std::thread audio(
        [this]
        {
            bloc(100);
            bloc(100);
        });
    while (!e.retenu.load())
        std::this_thread::yield();
    e.setParameter(0, 0.4f);
    e.reprise = true;
    audio.join();

    // The two other chunks of the held block run without it; the next
    // block starts with it.
    EXPECT_EQ(moteur.prendre(), (Appels{"|", "|", "|", "setNiveauSortie(-3)", "|", "|", "|"}));
}

TEST_F(ApplicationMoteur, ChangesFromAnotherThreadArriveWholeAndTheLastOneStays)
{
    CNorvaBibliotheque& e = demarrer();
    // The output level steps up and down through the decibel table's points
    // while audio runs: the engine sees only levels that were set, and the
    // last one at the end.
    std::atomic<bool> arret{false};
    std::thread audio(
        [&]
        {
            while (!arret.load())
                bloc(64);
        });
    const float niveaux[] = {-100, -36, -12, -6, -3, 0, 3, 5, 7, 10, 12};
    for (int tour = 0; tour < 200; ++tour)
        for (int i = 0; i <= 10; ++i)
            e.setParameter(0, (tour % 2 ? 10 - i : i) / 10.0f);
    e.setParameter(0, 0.4f);
    arret = true;
    audio.join();
    // A block that starts after the last change.
    bloc();

    const Appels a = moteur.prendre();
    ASSERT_FALSE(a.empty());
    for (const std::string& s : a)
    {
        if (s == "|")
            continue;
        bool connu = false;
        for (float n : niveaux)
        {
            char attendu[48];
            std::snprintf(attendu, sizeof attendu, "setNiveauSortie(%g)", static_cast<double>(n));
            connu = connu || s == attendu;
        }
        EXPECT_TRUE(connu) << s;
    }
    EXPECT_EQ(a.back(), "setNiveauSortie(-3)");
}

} // namespace
