// From the effect to the screen: the effect with the factory presets, its
// window open headless, and what its parameter changes, MIDI and speech do
// to the controls and to the pixels the window draws.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "DossierPresets.h"
#include "ListeEvenementsMidi.h"
#include "gui/CBoutonRotatif.h"
#include "gui/CElementClavier.h"
#include "gui/CVuMetre.h"
#include "gui/CVuMetreAiguille.h"
#include "platform/gui/CFrame.h"

namespace
{

constexpr int kTagSortie = 0;
constexpr int kTagBend = 98;
constexpr int kTagClavier = 223;
constexpr int kPremierTagBande = 224;
constexpr int kNombreBandes = 22;
constexpr int kTagAiguille = 246;
// The meters' refresh option: 2.0 is the fastest, every second tick.
constexpr int kMotRafraichissementVumetre = 748;
constexpr double kPi = 3.14159265358979323846;

// The first control of that tag and kind in the frame or its containers.
template <typename T>
T* controle(CViewContainer* conteneur, int tag)
{
    if (!conteneur)
        return nullptr;
    for (int i = 0; i < conteneur->getNbViews(); ++i)
    {
        CView* v = conteneur->getView(i);
        if (auto* c = dynamic_cast<T*>(v))
            if (c->getTag() == tag)
                return c;
        if (v && v->estConteneur())
            if (T* trouve = controle<T>(static_cast<CViewContainer*>(v), tag))
                return trouve;
    }
    return nullptr;
}

// The pixels of a control's rectangle as the frame last drew them.
std::vector<uint32_t> pixels(CFrame& frame, const CView& vue)
{
    const Surface& s = frame.getSurface();
    const CRect r = vue.getViewSize();
    const CPoint decalage = vue.getDecalageFrame();
    std::vector<uint32_t> p;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
        {
            const int fx = x + decalage.h, fy = y + decalage.v;
            if (fx >= 0 && fy >= 0 && fx < s.largeur && fy < s.hauteur)
                p.push_back(s.ligne(fy)[fx]);
        }
    return p;
}

class CNorvaFenetre : public DossierPresets
{
protected:
    void SetUp() override
    {
        DossierPresets::SetUp();
        // The clock moves 3 ms at each reading: every idle runs the tick.
        services.pasHorloge = 3;
        for (const auto& f : std::filesystem::directory_iterator(TARVO_PRESETS_USINE))
            std::filesystem::copy_file(f.path(), dossier / f.path().filename());
        construire();
        ASSERT_TRUE(effet->estPret());
        ASSERT_TRUE(obs.ecouter(effet->getNorvaEdit())) << "the window did not open";
        frame = effet->getNorvaEdit()->getFrame();
        ASSERT_NE(frame, nullptr);
        effet->getNorvaEdit()->idle();
    }

    // One host block on a thread of its own, as a host's audio thread runs
    // it: the events first, then the replacing process.
    void blocAudio(const std::vector<float>& entree, ListeEvenementsMidi* evenements = nullptr)
    {
        std::thread audio(
            [&]
            {
                if (evenements)
                    effet->processEvents(evenements->liste());
                std::vector<float> g = entree, d = entree, sg(entree.size()), sd(entree.size());
                float* entrees[2] = {g.data(), d.data()};
                float* sorties[2] = {sg.data(), sd.data()};
                effet->processReplacing(entrees, sorties, static_cast<int32_t>(entree.size()));
            });
        audio.join();
    }
    void idle() { effet->getNorvaEdit()->idle(); }

    CFrame* frame = nullptr;
};

TEST_F(CNorvaFenetre, AParameterSetOnTheInterfaceThreadMovesItsKnob)
{
    auto* bouton = controle<CBoutonRotatif>(frame, kTagSortie);
    ASSERT_NE(bouton, nullptr);
    effet->setParameter(kTagSortie, 0.1f);
    idle();
    EXPECT_FLOAT_EQ(bouton->getValue(), 0.1f);
    const std::vector<uint32_t> avant = pixels(*frame, *bouton);

    effet->setParameter(kTagSortie, 0.9f);
    EXPECT_FLOAT_EQ(bouton->getValue(), 0.9f) << "the value reaches the knob at once";
    idle();
    EXPECT_NE(pixels(*frame, *bouton), avant) << "and the knob is drawn turned at the next idle";
}

TEST_F(CNorvaFenetre, AMidiNoteLightsItsKeyAtTheNextIdle)
{
    auto* clavier = controle<CElementClavier>(frame, kTagClavier);
    ASSERT_NE(clavier, nullptr);
    int touche = -1;
    for (int i = 0; i < clavier->getNombreTouches(); ++i)
        if (clavier->note(i) == 60)
            touche = i;
    ASSERT_GE(touche, 0) << "middle C is on the keyboard";
    ASSERT_EQ(clavier->getEtatTouche(touche), 0);
    const std::vector<uint32_t> avant = pixels(*frame, *clavier);

    ListeEvenementsMidi ev;
    ev.ajouter(0, 0x90, 60, 100);
    blocAudio(std::vector<float>(256, 0.0f), &ev);
    EXPECT_EQ(clavier->getEtatTouche(touche), 0) << "nothing from the audio thread itself";
    idle();
    EXPECT_EQ(clavier->getEtatTouche(touche), 1);
    EXPECT_NE(pixels(*frame, *clavier), avant) << "the key is drawn pressed";

    ListeEvenementsMidi fin;
    fin.ajouter(0, 0x80, 60, 0);
    blocAudio(std::vector<float>(256, 0.0f), &fin);
    idle();
    EXPECT_EQ(clavier->getEtatTouche(touche), 0);
    EXPECT_EQ(pixels(*frame, *clavier), avant) << "and released again";
}

TEST_F(CNorvaFenetre, TheBandMetersAndTheNeedleMoveWhileSpeechIsProcessed)
{
    effet->getEtat()->setReel(kMotRafraichissementVumetre, 2.0f);
    auto* aiguille = controle<CVuMetreAiguille>(frame, kTagAiguille);
    ASSERT_NE(aiguille, nullptr);
    std::vector<CVuMetre*> bandes;
    for (int b = 0; b < kNombreBandes; ++b)
    {
        bandes.push_back(controle<CVuMetre>(frame, kPremierTagBande + b));
        ASSERT_NE(bandes.back(), nullptr) << b;
    }
    for (int i = 0; i < 4; ++i)
        idle();
    EXPECT_EQ(aiguille->getNiveau(), 0.0f) << "at rest before any input";
    for (CVuMetre* m : bandes)
        EXPECT_EQ(m->getNiveau(), 0.0f);
    const std::vector<uint32_t> aiguilleAuRepos = pixels(*frame, *aiguille);
    std::vector<std::vector<uint32_t>> bandesAuRepos;
    for (CVuMetre* m : bandes)
        bandesAuRepos.push_back(pixels(*frame, *m));

    // A voiced vowel's spectrum: a 120 Hz buzz with falling harmonics up to
    // 10 kHz, in host blocks of 512 samples with the window's idle between
    // them, as a host runs both.
    const double fs = 44100.0;
    std::vector<float> bloc(512);
    size_t n = 0;
    bool bouge = false;
    for (int k = 0; k < 40; ++k)
    {
        for (float& x : bloc)
        {
            double v = 0.0;
            for (int h = 1; 120.0 * h < 10000.0; ++h)
                v += std::sin(2.0 * kPi * 120.0 * h * static_cast<double>(n) / fs) / h;
            x = static_cast<float>(0.25 * v);
            ++n;
        }
        blocAudio(bloc);
        idle();
        bouge = bouge || aiguille->getNiveau() > 0.0f;
    }
    EXPECT_TRUE(bouge);
    EXPECT_GT(aiguille->getNiveau(), 0.0f);
    int actives = 0, dessinees = 0;
    for (int b = 0; b < kNombreBandes; ++b)
    {
        actives += bandes[static_cast<size_t>(b)]->getNiveau() > 0.0f;
        dessinees += pixels(*frame, *bandes[static_cast<size_t>(b)]) != bandesAuRepos[static_cast<size_t>(b)];
    }
    EXPECT_GE(actives, 18) << "the buzz reaches nearly every band";
    EXPECT_GE(dessinees, 12) << "and the meters are drawn lit";
    EXPECT_NE(pixels(*frame, *aiguille), aiguilleAuRepos) << "the needle is drawn moved";
}

TEST_F(CNorvaFenetre, EchoesRaisedWhileClosedNeverArriveAfterTheFreshValues)
{
    NorvaEdit& editeur = *effet->getNorvaEdit();
    obs.taire();
    editeur.close();
    ASSERT_FALSE(editeur.estOuvert());

    // While the window is closed the audio thread bends the pitch and plays
    // a note; the interface thread then sets the bend and stops the note.
    ListeEvenementsMidi ev;
    ev.ajouter(0, 0xE0, 0x7F, 0x7F);
    ev.ajouter(0, 0x90, 60, 100);
    blocAudio(std::vector<float>(256, 0.0f), &ev);
    ASSERT_GT(effet->getEchosEnAttente(), 0u);
    effet->etatSouris(1, kTagBend); // held: the bend does not spring back
    effet->setParameter(kTagBend, 0.25f);
    effet->jouerNote(60, 0);

    ASSERT_TRUE(obs.ecouter(&editeur));
    frame = editeur.getFrame();
    auto* bend = controle<CBoutonRotatif>(frame, kTagBend);
    auto* clavier = controle<CElementClavier>(frame, kTagClavier);
    ASSERT_NE(bend, nullptr);
    ASSERT_NE(clavier, nullptr);
    EXPECT_FLOAT_EQ(bend->getValue(), 0.25f) << "the fresh value at opening";
    for (int i = 0; i < 4; ++i)
        idle();
    EXPECT_EQ(effet->getEchosEnAttente(), 0u);
    EXPECT_FLOAT_EQ(bend->getValue(), 0.25f) << "no stale bend after it";
    for (int i = 0; i < clavier->getNombreTouches(); ++i)
        EXPECT_EQ(clavier->getEtatTouche(i), 0) << "no stale note-on, key " << i;
    for (const std::string& a : obs.appels)
    {
        EXPECT_NE(a, "note 223 60 1");
        EXPECT_NE(a.rfind("valeur 98 ", 0), 0u) << a;
    }
    effet->etatSouris(0, kTagBend);
}

TEST_F(CNorvaFenetre, DestroyingTheEffectWithTheWindowOpen)
{
    // A value pop-up shown and a drag under way when the host deletes the
    // effect without closing the window first (the sanitizers' run sees any
    // use after free, double delete or leak).
    effet->etatSouris(1, kTagSortie);
    idle();
    ASSERT_TRUE(effet->getNorvaEdit()->getPopUpAffiche());
    obs.taire();
    AEffect* e = effet->getAeffect();
    effet.release();
    EXPECT_EQ(e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f), 1);
}

} // namespace
