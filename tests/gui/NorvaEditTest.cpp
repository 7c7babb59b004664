// The editor's window over the real effect, on the headless backend: what
// opening builds (read back from the frame and the panels), what closing
// releases, the idle's tick and the value pop-up's placement.
#include <gtest/gtest.h>

#include "HoteFactice.h"
#include "ListeEvenementsMidi.h"
#include "ServicesFactices.h"
#include "effect/CNorva.h"
#include "effect/EtatInitial.h"
#include "gui/CAfficheTexte.h"
#include "gui/CBoutonLineaire.h"
#include "gui/CBoutonRotatif.h"
#include "gui/CBoutonRotatifDouble.h"
#include "gui/CChoix.h"
#include "gui/CEditTexte.h"
#include "gui/CElementClavier.h"
#include "gui/CKick.h"
#include "gui/CLed.h"
#include "gui/CMatriceSwitch.h"
#include "gui/CNorvaInterface.h"
#include "gui/CNorvaInterfaceGUI.h"
#include "gui/CPopUp.h"
#include "gui/CSwitch.h"
#include "gui/CSwitchXPos.h"
#include "gui/CVuMetre.h"
#include "gui/CVuMetreAiguille.h"
#include "gui/CacheBitmaps.h"
#include "gui/DispositionEditeur.h"
#include "gui/NorvaEdit.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/EcriturePng.h"
#include "platform/gui/EntreeScriptee.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

using G = GenreControle;

// Only the frame's direct children are looked at, so a control held in a panel's container is not
// found even while that panel is shown. The strips are containers, not controls, and the cast
// passes over them. It stands here, ahead of the other lookups, because EffetFenetre calls it.
bool aLaFrame(CFrame* frame, int tag)
{
    for (int i = 0; i < frame->getNbViews(); ++i)
        if (auto* c = dynamic_cast<CControl*>(frame->getView(i)))
            if (c->getTag() == tag)
                return true;
    return false;
}

// The effect with what the tests steer and watch: the host's channel
// counts, the window's ticks and the lamps reading their states.
class EffetFenetre : public CNorva
{
public:
    EffetFenetre()
        : CNorva(&HoteFactice::rappel)
    {
    }
    // Writes the counts straight into the effect's own fields. The tests call it before opening,
    // or between two openings, because the stereo controls are shown or hidden from these counts
    // when the window is built.
    void setCanaux(int sorties, int entrees)
    {
        nombreSorties = sorties;
        nombreEntrees = entrees;
    }
    void rafraichirInterface() override
    {
        // Counted before the real work runs, so ticks is the number of times the window's idle
        // really passed its time threshold, whatever the tick then does.
        ++ticks;
        CNorva::rafraichirInterface();
    }
    float getEtatLed(int tag) override
    {
        // The subscript creates a missing entry at zero, so a lamp that was never read also reads
        // back as 0 in the tests.
        ++lecturesLampes[tag];
        return CNorva::getEtatLed(tag);
    }
    // Each user change, with what the pop-up showed as it came.
    void setParametreAutomatise(int tag, float valeur) override
    {
        // The effect takes the value first and the record is made afterwards. The text noted is
        // therefore the one the pop-up still had when the change arrived, before the next tick
        // refreshes it.
        CNorva::setParametreAutomatise(tag, valeur);
        NorvaEdit* e = getNorvaEdit();
        // The text is copied into the record, which outlives the pop-up. This has to come before
        // the close below, after which getPopUp() gives null; the null check covers changes that
        // arrive with no pop-up.
        changements.push_back({tag, e->getPopUpAffiche(), e->getPopUp() ? e->getPopUp()->getTexte() : ""});
        // Closes from inside the change itself, while the control's mouse loop is still on the
        // call stack. Only ClosingDuringADragLetsTheDragEnd turns this on.
        if (fermerAuChangement && e->estOuvert())
            e->close();
    }
    bool fermerAuChangement = false;
    void setPopUpActif(bool actif) { popUpActif = actif; }
    // Each replay of the held notes, with whether the keyboard and its
    // switch were on the frame as it came.
    void setParametre(int index, float valeur) override
    {
        // The base call always runs; the record below is made only when a frame exists, so values
        // set while the window is closed leave rejeux empty and the opening's replay can be
        // counted alone.
        CNorva::setParametre(index, valeur);
        CFrame* f = getNorvaEdit()->getFrame();
        if (index == 178 && f)
            rejeux.push_back({aLaFrame(f, 223), aLaFrame(f, 141)});
    }

    struct Changement
    {
        int tag;
        bool popUpAffiche;
        std::string texte;
    };
    struct Rejeu
    {
        bool clavier;
        bool interrupteur;
    };
    std::vector<Rejeu> rejeux;
    int ticks = 0;
    std::map<int, int> lecturesLampes;
    std::vector<Changement> changements;
};

class NorvaEditFenetre : public ::testing::Test
{
protected:
    // The fake host and the services are put in a known state before the effect is constructed,
    // since its constructor is already given the host's callback. The initial state is filled
    // before any window opens, so each opening starts from the same values.
    void SetUp() override
    {
        HoteFactice::courant().reinitialiser();
        services.valeur = "/nonexistent-tarvo-folder/";
        // A step of zero keeps the clock still between readings: time passes only when a test
        // moves horloge itself, which makes the ticks countable. rejouerGlisseVersLeHaut sets a
        // step of 3 for its drags.
        services.pasHorloge = 0;
        effet = std::make_unique<EffetFenetre>();
        remplirEtatInitial(*effet->getEtat());
        // Borrowed: the editor belongs to the effect, and this pointer is dead as soon as effet is
        // reset.
        editeur = effet->getNorvaEdit();
    }
    void TearDown() override
    {
        // Tests effet and not editeur, because one test destroys the effect and leaves editeur
        // pointing at nothing. Closing an editor that is already closed does nothing, so tests may
        // close by themselves.
        if (effet)
            editeur->close();
    }

    // The fatal assertions need a function that returns void, and they leave only this helper:
    // after a failed opening the calling test goes on with its next line.
    void ouvrir()
    {
        ASSERT_TRUE(editeur->open(nullptr));
        ASSERT_NE(editeur->getFrame(), nullptr);
    }
    void setBandes(int bandes)
    {
        // The state word is a flag for the smaller layout: 20 gives 1.0 and every other number
        // gives 0.0, the 22-band layout. The tests set it before ouvrir(), which builds the window
        // from it.
        effet->getEtat()->setReel(CEtatPreset::kMotNombreBandes, bandes == 20 ? 1.0f : 0.0f);
    }
    CFrame* frame() { return editeur->getFrame(); }

    // The window opened and through its first idle, its mouse read from
    // souris.
    void ouvrirAvecSouris(EntreeScriptee& souris)
    {
        ouvrir();
        editeur->idle();
        // The source belongs to the frame of this opening, and a frame made by a later opening has
        // to be given it again. The frame keeps a pointer, so tests whose souris dies before the
        // window closes put null back first.
        frame()->setSourceEntree(&souris);
    }
    // Plays on souris a drag straight up from the view's centre, 4 pixels a
    // pass for that many passes, then the release; gives the press point.
    // Every reading of the clock moves it on: each pass of the mouse loop
    // runs the window's tick.
    CPoint rejouerGlisseVersLeHaut(EntreeScriptee& souris, const CView& vue, int passes)
    {
        const CRect r = vue.getViewSize();
        const CPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        // 3 is the smallest whole step that passes the idle's threshold of strictly more than 2
        // ms, so one reading of the clock is enough to make a tick due.
        services.pasHorloge = 3;
        std::vector<EchantillonSouris> glisse;
        for (int k = 0; k <= passes; ++k)
            glisse.push_back({CPoint(centre.h, centre.v - 4 * k), kLButton});
        // The release repeats the last point, so letting go moves nothing. With 12 passes the
        // script has 13 held samples, from the centre to 48 pixels above it, and then this one: 14
        // in all.
        glisse.push_back({CPoint(centre.h, centre.v - 4 * passes), 0});
        souris.rejouer(glisse);
        return centre;
    }

    // Declared before effet because members are destroyed in reverse order: the effect goes first,
    // while the services it may still call are alive.
    ServicesFactices services;
    std::unique_ptr<EffetFenetre> effet;
    NorvaEdit* editeur = nullptr;
};

// Each pointer from the cast turns into true when it is not null. A null view gives false, and a
// class derived from the expected one is accepted. The switch has no default, so the compiler can
// point out a kind added to GenreControle and forgotten here.
bool estDuGenre(CView* v, G genre)
{
    switch (genre)
    {
    case G::Choix:
        return dynamic_cast<CChoix*>(v);
    case G::BoutonRotatif:
        return dynamic_cast<CBoutonRotatif*>(v);
    case G::BoutonRotatifDouble:
        return dynamic_cast<CBoutonRotatifDouble*>(v);
    case G::BoutonLineaire:
        return dynamic_cast<CBoutonLineaire*>(v);
    case G::Switch:
        return dynamic_cast<CSwitch*>(v);
    case G::SwitchXPos:
        return dynamic_cast<CSwitchXPos*>(v);
    case G::Led:
        return dynamic_cast<CLed*>(v);
    case G::Kick:
        return dynamic_cast<CKick*>(v);
    case G::VuMetre:
        return dynamic_cast<CVuMetre*>(v);
    case G::VuMetreAiguille:
        return dynamic_cast<CVuMetreAiguille*>(v);
    case G::Clavier:
        return dynamic_cast<CElementClavier*>(v);
    case G::Matrice:
        return dynamic_cast<CMatriceSwitch*>(v);
    case G::EditTexte:
        return dynamic_cast<CEditTexte*>(v);
    case G::AfficheTexte:
        return dynamic_cast<CAfficheTexte*>(v);
    case G::PopUp:
        return dynamic_cast<CPopUp*>(v);
    }
    return false;
}

// A style without a bitmap counts as zero wide, so tailleStyle gives an empty size there instead
// of reading through null.
int largeur(const CBitmap* b)
{
    return b ? b->getWidth() : 0;
}
int hauteur(const CBitmap* b)
{
    return b ? b->getHeight() : 0;
}

// The size the skin's record of that style gives a control of that kind.
CPoint tailleStyle(CNorvaInterfaceGUI& g, G genre, int style)
{
    // The point carries width in h and height in v. Some records store the size as numbers; for
    // the others it is read from the bitmap that fills the control: the track, the background, or
    // the first of the pop-up's backgrounds.
    switch (genre)
    {
    case G::Choix:
        return {g.getStyleChoix(style)->largeurFond, g.getStyleChoix(style)->hauteurFond};
    case G::BoutonRotatif:
        return {g.getStyleBoutonRotatif(style)->largeurImage, g.getStyleBoutonRotatif(style)->hauteurImage};
    case G::BoutonRotatifDouble:
        return {g.getStyleBoutonRotatifDouble(style)->largeurImageBague,
                g.getStyleBoutonRotatifDouble(style)->hauteurImageBague};
    case G::BoutonLineaire:
        return {largeur(g.getStyleBoutonLineaire(style)->piste),
                hauteur(g.getStyleBoutonLineaire(style)->piste)};
    case G::Switch:
        return {g.getStyleSwitch(style)->largeurImage, g.getStyleSwitch(style)->hauteurImage};
    case G::SwitchXPos:
        return {g.getStyleSwitchXPos(style)->largeurImage, g.getStyleSwitchXPos(style)->hauteurImage};
    case G::Led:
        return {g.getStyleLed(style)->largeurImage, g.getStyleLed(style)->hauteurImage};
    case G::Kick:
        return {g.getStyleKick(style)->largeurImage, g.getStyleKick(style)->hauteurImage};
    case G::VuMetre:
        return {largeur(g.getStyleVuMetre(style)->fond), hauteur(g.getStyleVuMetre(style)->fond)};
    case G::VuMetreAiguille:
        return {largeur(g.getStyleVuMetreAiguille(style)->fond),
                hauteur(g.getStyleVuMetreAiguille(style)->fond)};
    case G::Clavier:
        return {g.getStyleClavier(style)->largeurFond, g.getStyleClavier(style)->hauteurFond};
    case G::Matrice:
        return {largeur(g.getStyleMatrice(style)->fond), hauteur(g.getStyleMatrice(style)->fond)};
    case G::EditTexte:
    case G::AfficheTexte:
        return {g.getStyleTexte(style)->largeurFond, g.getStyleTexte(style)->hauteurFond};
    case G::PopUp:
        return {largeur(g.getStylePopUp(style)->fonds[0]), hauteur(g.getStylePopUp(style)->fonds[0])};
    }
    return {};
}

int tagDe(CView* v)
{
    if (auto* c = dynamic_cast<CControl*>(v))
        return c->getTag();
    // Views that are not controls, such as the strips, answer -1, so a lookup for tag -1 would
    // find one of those.
    return -1;
}

// The controls of the front panel as the frame holds them: the strips and
// the menus that only hold entries (no size, never drawn) left out.
std::vector<CView*> controlesFrame(CFrame* frame, const NorvaEdit& e)
{
    std::vector<CView*> v;
    for (int i = 0; i < frame->getNbViews(); ++i)
    {
        CView* vue = frame->getView(i);
        // The strips are recognised by pointer since they carry no tag. They stand at the head of
        // the frame, and leaving them in would shift every control by two rows against the layout
        // table.
        if (vue == e.getBarreHorizontale().conteneur || vue == e.getBarreVerticale().conteneur)
            continue;
        if (dynamic_cast<CChoix*>(vue) && vue->getViewSize().isEmpty())
            continue;
        // What is kept stays in the frame's order, which is what lets the tests compare view i
        // with row i of the table.
        v.push_back(vue);
    }
    return v;
}

bool dansFrame(CFrame* frame, int tag)
{
    for (int i = 0; i < frame->getNbViews(); ++i)
        if (tagDe(frame->getView(i)) == tag)
            return true;
    return false;
}

// Gives the first match among the frame's direct children, or null. Tag 185 exists both on the
// front panel and in the information panel; this finds the front panel's, the other being one
// level down in its container.
CView* vueDeTag(CFrame* frame, int tag)
{
    for (int i = 0; i < frame->getNbViews(); ++i)
        if (tagDe(frame->getView(i)) == tag)
            return frame->getView(i);
    return nullptr;
}

} // namespace

TEST_F(NorvaEditFenetre, ReportsItsWindowSizeBeforeTheFirstOpening)
{
    ERect* r = nullptr;
    // The size must be known with no frame in existence, because a host asks for it before it
    // makes the parent window. The last two checks confirm that asking did not open anything.
    ASSERT_TRUE(editeur->getRect(&r));
    EXPECT_EQ(r->right - r->left, 599);
    EXPECT_EQ(r->bottom - r->top, 791);
    EXPECT_FALSE(editeur->estOuvert());
    EXPECT_EQ(editeur->getFrame(), nullptr);
}

TEST_F(NorvaEditFenetre, OpensHeadlessWithTheFrontPanelInCreationOrder)
{
    ouvrir();
    EXPECT_TRUE(editeur->estOuvert());
    EXPECT_EQ(frame()->getFenetre(), nullptr) << "no system window without a parent";
    EXPECT_EQ(frame()->getWidth(), 599);
    EXPECT_EQ(frame()->getHeight(), 791);
    EXPECT_EQ(frame()->getBackground(), getBitmap(10000));

    const std::vector<ControleDispose>& table = dispositionFacade();
    ASSERT_EQ(table.size(), 115u);
    const std::vector<CView*> vues = controlesFrame(frame(), *editeur);
    // All but the detached pop-up.
    ASSERT_EQ(vues.size(), 114u);
    CNorvaInterfaceGUI& g = *editeur->getComposition();
    // Goes over the views, not the table: 115 rows against 114 views. Rows and views are paired by
    // index, so the row without a view, the detached pop-up's, has to be the last one.
    for (size_t i = 0; i < vues.size(); ++i)
    {
        const ControleDispose& c = table[i];
        CView* v = vues[i];
        SCOPED_TRACE("row " + std::to_string(i + 1) + ", tag " + std::to_string(c.tag));
        EXPECT_TRUE(estDuGenre(v, c.genre));
        EXPECT_EQ(tagDe(v), c.tag);
        const CRect r = v->getViewSize();
        if (c.tag != 173) // moved by the band layout
        {
            EXPECT_EQ(r.left, c.x);
            EXPECT_EQ(r.top, c.y);
        }
        const CPoint t = tailleStyle(g, c.genre, c.style);
        EXPECT_EQ(r.width(), t.h);
        EXPECT_EQ(r.height(), t.v);
    }
    // A few rows as they read, beyond the table.
    EXPECT_EQ(tagDe(vues[0]), 192);
    EXPECT_EQ(vues[0], editeur->getMenuOptions());
    EXPECT_EQ(vues[1]->getViewSize().left, 502);
    EXPECT_EQ(vues[1]->getViewSize().top, 360);
    EXPECT_EQ(tagDe(vues[109]), 180);
    EXPECT_EQ(vues[109], editeur->getMenuBanques());
    EXPECT_EQ(tagDe(vues[111]), 181);
    EXPECT_EQ(vues[111], editeur->getMenuPresets());
    EXPECT_EQ(tagDe(vues[101]), 173);
    EXPECT_EQ(vues[101], editeur->getMatrice());
    EXPECT_EQ(tagDe(vues[113]), 183);

    // The pop-up: made, detached, hidden.
    ASSERT_NE(editeur->getPopUp(), nullptr);
    EXPECT_EQ(editeur->getPopUp()->getParentView(), nullptr);
    EXPECT_FALSE(editeur->getPopUpAffiche());
}

TEST_F(NorvaEditFenetre, OpensWithBothStripsShown)
{
    ouvrir();
    const NorvaEdit::BarreBandes& h = editeur->getBarreHorizontale();
    const NorvaEdit::BarreBandes& v = editeur->getBarreVerticale();
    ASSERT_NE(h.conteneur, nullptr);
    ASSERT_NE(v.conteneur, nullptr);
    EXPECT_TRUE(h.affiche);
    EXPECT_TRUE(v.affiche);
    EXPECT_EQ(h.conteneur->getParentView(), frame());
    EXPECT_EQ(v.conteneur->getParentView(), frame());
    // The rectangle is left, top, right, bottom, so the horizontal strip is 492 wide and 7 high.
    EXPECT_EQ(h.conteneur->getViewSize(), CRect(60, 595, 60 + 492, 595 + 7));
    EXPECT_EQ(h.conteneur->getBackground(), getBitmap(7007));
    // The strips come before every control.
    EXPECT_EQ(frame()->getView(0), h.conteneur);
    EXPECT_EQ(frame()->getView(1), v.conteneur);
}

TEST_F(NorvaEditFenetre, OpensWithTheNinePanelsDetached)
{
    ouvrir();
    // Only the outer sizes are written out here. Position, bitmap and controls are read from the
    // layout table, so a panel moved in the table needs no change in this test.
    struct Attendu
    {
        NorvaEdit::Panneau panneau;
        const char* constructeur;
        int largeur, hauteur;
    };
    const Attendu attendus[] = {
        {NorvaEdit::kPanneauInfoPreset, "creerPanneauInfoPreset", 247, 224},
        {NorvaEdit::kPanneauRaccourcis, "creerPanneauRaccourcis", 573, 215},
        {NorvaEdit::kPanneauAPropos, "creerPanneauAPropos", 317, 278},
        {NorvaEdit::kPanneauNouveau, "creerPanneauNouveau", 274, 136},
        {NorvaEdit::kPanneauBanqueExiste, "creerPanneauBanqueExiste", 274, 136},
        {NorvaEdit::kPanneauBanque, "creerPanneauBanque", 320, 140},
        {NorvaEdit::kPanneauPreset, "creerPanneauPreset", 274, 136},
        {NorvaEdit::kPanneauSupprimerPreset, "creerPanneauSupprimerPreset", 267, 91},
        {NorvaEdit::kPanneauSupprimerBanque, "creerPanneauSupprimerBanque", 267, 91},
    };
    CNorvaInterfaceGUI& g = *editeur->getComposition();
    for (const Attendu& a : attendus)
    {
        SCOPED_TRACE(a.constructeur);
        // The row is found by its builder's name, compared as strings, so the order of the table
        // need not follow the order of the Panneau values. No match leaves null and stops the test
        // before d is used.
        const PanneauDispose* d = nullptr;
        for (const PanneauDispose& p : dispositionPanneaux())
            if (std::string(p.constructeur) == a.constructeur)
                d = &p;
        ASSERT_NE(d, nullptr);
        const NorvaEdit::EtatPanneau& e = editeur->getPanneau(a.panneau);
        ASSERT_NE(e.conteneur, nullptr);
        EXPECT_EQ(e.affiche, 0);
        EXPECT_EQ(e.enAttente[0], 0);
        EXPECT_EQ(e.enAttente[1], 0);
        EXPECT_EQ(e.conteneur->getParentView(), nullptr);
        EXPECT_FALSE(e.conteneur->isAttached());
        EXPECT_EQ(e.conteneur->getViewSize(), CRect(d->x, d->y, d->x + a.largeur, d->y + a.hauteur));
        EXPECT_EQ(e.conteneur->getBackground(), getBitmap(d->bitmap));
        ASSERT_EQ(e.conteneur->getNbViews(), static_cast<int>(d->controles.size()));
        for (size_t i = 0; i < d->controles.size(); ++i)
        {
            const ControleDispose& c = d->controles[i];
            CView* v = e.conteneur->getView(static_cast<int>(i));
            EXPECT_TRUE(estDuGenre(v, c.genre)) << "control " << i;
            EXPECT_EQ(tagDe(v), c.tag);
            // Compared with the row as it stands, without adding the panel's own position: a
            // control's coordinates are relative to its container.
            EXPECT_EQ(v->getViewSize().left, c.x);
            EXPECT_EQ(v->getViewSize().top, c.y);
            const CPoint t = tailleStyle(g, c.genre, c.style);
            EXPECT_EQ(v->getViewSize().width(), t.h);
            EXPECT_EQ(v->getViewSize().height(), t.v);
        }
    }
    // The information panel's seven controls, as they read.
    const NorvaEdit::EtatPanneau& info = editeur->getPanneau(NorvaEdit::kPanneauInfoPreset);
    EXPECT_EQ(info.conteneur->getViewSize().left, 160);
    EXPECT_EQ(info.conteneur->getViewSize().top, 27);
    std::vector<int> tags;
    for (int i = 0; i < info.conteneur->getNbViews(); ++i)
        tags.push_back(tagDe(info.conteneur->getView(i)));
    // The order matters as well as the set: the preset name field, tag 185, is second, and the
    // next but one test fetches it with getView(1).
    EXPECT_EQ(tags, (std::vector<int>{195, 185, 186, 187, 189, 190, 191}));
}

TEST_F(NorvaEditFenetre, OpeningReplaysTheHeldNotesOnceTheKeyboardAndItsSwitchExist)
{
    ouvrir();
    // A replay made before the keyboard or its switch is attached would still be recorded, with
    // false in its field. One record with both true therefore shows the number of replays and
    // their moment.
    ASSERT_EQ(effet->rejeux.size(), 1u) << "a held note is played again once, not once per control";
    EXPECT_TRUE(effet->rejeux[0].clavier);
    EXPECT_TRUE(effet->rejeux[0].interrupteur);
}

TEST_F(NorvaEditFenetre, ThePresetNameReachesBothNameFieldsWhileTheInformationPanelIsHidden)
{
    ouvrir();
    editeur->idle();
    CEditTexte* facade = dynamic_cast<CEditTexte*>(vueDeTag(frame(), 185));
    ASSERT_NE(facade, nullptr);
    const NorvaEdit::EtatPanneau& info = editeur->getPanneau(NorvaEdit::kPanneauInfoPreset);
    CEditTexte* champInfo = dynamic_cast<CEditTexte*>(info.conteneur->getView(1));
    ASSERT_NE(champInfo, nullptr);
    ASSERT_EQ(info.affiche, 0);

    // The modified mark, as the effect shows it after a user change.
    effet->getEtat()->setEntier(CEtatPreset::kMotModifie, 1);
    const std::string attendu = effet->getTexteParametre(185);
    ASSERT_EQ(attendu.back(), '*');
    // The number passed is 0, yet both fields must end up with the effect's text: for this tag the
    // editor asks the effect for the string and does not format the value.
    editeur->majValeur(185, 0.0f);
    EXPECT_EQ(facade->getTexte(), attendu);
    EXPECT_EQ(champInfo->getTexte(), attendu);

    // "Open Preset Information" shows it as it is.
    CChoix* menu = editeur->getMenuPresets();
    // Counted from the end because the presets come first in the menu. With no preset there are 5
    // entries and 5 - 4 gives index 1, the entry used directly as 1.0 in other tests.
    menu->setValue(static_cast<float>(menu->getNbEntries() - 4));
    // Called directly in place of the menu's own notification, so no system menu has to be opened
    // and clicked.
    editeur->valueChanged(nullptr, menu);
    ASSERT_EQ(info.affiche, 1);
    EXPECT_EQ(champInfo->getParentView(), info.conteneur);
    EXPECT_EQ(champInfo->getTexte(), attendu);
}

TEST_F(NorvaEditFenetre, TheBandLayoutPlacesTheMatrixAndItsStrip)
{
    struct Cas
    {
        int bandes;
        int xMatrice, yMatrice, cellules;
        int xBarre, yBarre, bitmapBarre;
        bool fadersVisibles;
    };
    // From 22 bands to 20 the matrix and its strip move together, 4 pixels right and 8 down:
    // 54,229 becomes 58,237 and 40,233 becomes 44,241. The strip thus stays 14 pixels left of the
    // matrix and 4 below its top. The cells are a square of the band count, 400 or 484.
    const Cas cas[] = {
        {20, 58, 237, 20 * 20, 44, 241, 7010, false},
        {22, 54, 229, 22 * 22, 40, 233, 7009, true},
    };
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.bandes);
        setBandes(c.bandes);
        ouvrir();
        CMatriceSwitch* m = editeur->getMatrice();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->getViewSize().left, c.xMatrice);
        EXPECT_EQ(m->getViewSize().top, c.yMatrice);
        EXPECT_EQ(m->getNombreCellules(), c.cellules);
        const NorvaEdit::BarreBandes& v = editeur->getBarreVerticale();
        EXPECT_EQ(v.conteneur->getViewSize(), CRect(c.xBarre, c.yBarre, c.xBarre + 11, c.yBarre + 172));
        EXPECT_EQ(v.conteneur->getBackground(), getBitmap(c.bitmapBarre));
        EXPECT_EQ(dansFrame(frame(), 47), c.fadersVisibles);
        EXPECT_EQ(dansFrame(frame(), 48), c.fadersVisibles);
        // Tag 46 is the control before the two that vanish with 20 bands; it must stay, which
        // catches a layout that hides one too many.
        EXPECT_TRUE(dansFrame(frame(), 46));
        // The first idle draws the whole window, so the surface holds nothing worth saving before
        // it.
        editeur->idle();
        std::filesystem::create_directories(TARVO_DOSSIER_RENDUS);
        ecrireSurfacePng(frame()->getSurface(), std::string(TARVO_DOSSIER_RENDUS) + "/editeur-" +
                                                    std::to_string(c.bandes) + "-bandes.png");
        editeur->close();
    }
}

TEST_F(NorvaEditFenetre, ReopeningBuildsANewWindowAndDecodesNoImageAgain)
{
    ouvrir();
    editeur->idle();
    // Read after the first idle, so that images decoded by the opening, by the first drawing or by
    // filling the menus are all in the count. An equal count at the end means that the second
    // opening took every image from what was already decoded.
    const long decodages = CBitmap::nombreDecodages();
    editeur->close();
    EXPECT_FALSE(editeur->estOuvert());
    EXPECT_EQ(editeur->getFrame(), nullptr);
    EXPECT_EQ(editeur->getAdaptateur(), nullptr);
    EXPECT_EQ(editeur->getComposition(), nullptr);
    EXPECT_EQ(editeur->getPopUp(), nullptr);

    ouvrir();
    editeur->idle();
    // Only checked for not being null: a new object may well be given the address of the old one,
    // so comparing addresses would prove nothing.
    EXPECT_NE(editeur->getAdaptateur(), nullptr);
    EXPECT_NE(editeur->getComposition(), nullptr);
    EXPECT_EQ(controlesFrame(frame(), *editeur).size(), 114u);
    EXPECT_EQ(CBitmap::nombreDecodages(), decodages);
}

// Each way of leaving the window releases everything (the sanitizer's leak
// checker watches these); a second close finds nothing to do.
TEST_F(NorvaEditFenetre, ClosingReleasesEveryViewWhateverWasShown)
{
    struct Cas
    {
        const char* nom;
        int bandes;
        int entrees;
        bool infoMontree;
    };
    const Cas cas[] = {
        {"every panel hidden", 22, 2, false},
        {"information panel shown", 22, 2, true},
        {"bands 21 and 22 hidden", 20, 2, false},
        {"mono host", 22, 1, false},
    };
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.nom);
        setBandes(c.bandes);
        // Set on every pass, so the single input of the mono case cannot carry over to a case
        // added after it.
        effet->setCanaux(2, c.entrees);
        ouvrir();
        editeur->idle();
        if (c.infoMontree)
        {
            // The preset menu's "Open Preset Information", one after the
            // presets (none here).
            CChoix* menu = editeur->getMenuPresets();
            menu->setValue(1.0f);
            editeur->valueChanged(nullptr, menu);
            ASSERT_EQ(editeur->getPanneau(NorvaEdit::kPanneauInfoPreset).affiche, 1);
            EXPECT_EQ(editeur->getPanneau(NorvaEdit::kPanneauInfoPreset).conteneur->getParentView(), frame());
        }
        const bool cache63 = c.entrees == 1;
        EXPECT_EQ(dansFrame(frame(), 63), !cache63);
        // A hidden control is taken out of the frame and kept by the composition, so the frame's
        // own cleanup does not reach it. With 20 bands tags 47 and 48 are kept, with a mono host
        // tag 63: the cases give 0, 0, 2 and 1.
        EXPECT_EQ(editeur->getComposition()->getNombreVuesCachees(),
                  (c.bandes == 20 ? 2 : 0) + (cache63 ? 1 : 0));
        editeur->close();
        EXPECT_EQ(editeur->getFrame(), nullptr);
        // Covers both owners: the panels that were never attached, and the information panel,
        // which in the second case was a child of the frame when it closed.
        for (int p = 0; p < NorvaEdit::kNombrePanneaux; ++p)
            EXPECT_EQ(editeur->getPanneau(static_cast<NorvaEdit::Panneau>(p)).conteneur, nullptr);
        EXPECT_EQ(editeur->getBarreVerticale().conteneur, nullptr);
        editeur->close();
        EXPECT_FALSE(editeur->estOuvert());
    }
}

TEST_F(NorvaEditFenetre, AMonoHostsSecondOpeningHidesTheStereoControlsAtOnce)
{
    effet->setCanaux(2, 1);
    ouvrir();
    EXPECT_FALSE(dansFrame(frame(), 63));
    editeur->close();
    ouvrir();
    // No idle runs in this test, so no tick could have hidden the control: the opening itself did
    // it.
    EXPECT_FALSE(dansFrame(frame(), 63)) << "not 80 ticks later";
    effet->setCanaux(2, 2);
    editeur->close();
    ouvrir();
    EXPECT_TRUE(dansFrame(frame(), 63));
}

TEST_F(NorvaEditFenetre, ASecondOpenWithoutCloseReplacesTheWindow)
{
    ouvrir();
    editeur->idle();
    ouvrir();
    editeur->idle();
    EXPECT_TRUE(editeur->estOuvert());
    EXPECT_EQ(controlesFrame(frame(), *editeur).size(), 114u);
    // The first window has to be taken down in full by the second opening; were it only forgotten,
    // the editor would be counted twice.
    EXPECT_EQ(getNombreEditeurs(), 1);
}

TEST_F(NorvaEditFenetre, AParentThatIsNoWindowOpensNothing)
{
    // Far above any window id a display hands out; also no display at all.
    void* parent = reinterpret_cast<void*>(static_cast<uintptr_t>(0x7fffffff));
    EXPECT_FALSE(editeur->open(parent));
    EXPECT_FALSE(editeur->estOuvert());
    EXPECT_EQ(editeur->getFrame(), nullptr);
    EXPECT_EQ(editeur->getComposition(), nullptr);
    EXPECT_EQ(editeur->getPopUp(), nullptr);
    // After a failed opening the host may still call these two. Both have to find a closed editor
    // and return.
    editeur->idle();
    editeur->close();
}

TEST_F(NorvaEditFenetre, DestroyingTheEffectWithTheWindowOpen)
{
    ouvrir();
    editeur->idle();
    // The effect takes its editor with it, window included. editeur must not be used from here on,
    // so the test asks the global count instead.
    effet.reset();
    EXPECT_EQ(getNombreEditeurs(), 0);
}

TEST_F(NorvaEditFenetre, OpeningDropsTheEchoesRaisedWhileClosed)
{
    ListeEvenementsMidi bend;
    // A pitch bend on the first channel. The two data bytes give 0x60 * 128 + 0 = 12288, above the
    // centre of 8192, so the wheel really moves and an echo is raised.
    bend.ajouter(0, 0xE0, 0, 0x60);
    effet->processEvents(bend.liste());
    // Without an echo waiting at this point, the zero read after the opening would prove nothing.
    ASSERT_GT(effet->getEchosEnAttente(), 0u);
    ouvrir();
    EXPECT_EQ(effet->getEchosEnAttente(), 0u);
}

TEST_F(NorvaEditFenetre, IdleRunsOneTickPerTwoMilliseconds)
{
    editeur->idle();
    EXPECT_EQ(effet->ticks, 0) << "no tick while closed";
    ouvrir();
    // A jump far past any earlier time, so that the first idle is due for a tick and the steps
    // below count from a known moment.
    services.horloge = 5000;
    editeur->idle();
    EXPECT_EQ(effet->ticks, 1);
    struct Pas
    {
        int64_t ms;
        int ticks;
    };
    // Strictly more than 2 ms since the last tick.
    const Pas pas[] = {{1, 1}, {1, 1}, {1, 2}, {2, 2}, {3, 3}, {0, 3}, {100, 4}};
    // Time adds up since the last tick: 1 and 2 ms give nothing, 3 gives the second tick. Then 2
    // is not enough, 2 + 3 = 5 gives the third, and 0 nothing. The last step of 100 ms gives one
    // tick and not some thirty: missed ticks are not caught up.
    for (const Pas& p : pas)
    {
        services.horloge += p.ms;
        editeur->idle();
        EXPECT_EQ(effet->ticks, p.ticks) << "at " << services.horloge;
    }
}

TEST_F(NorvaEditFenetre, EveryThirdTickRedrawsTheFiveLamps)
{
    ouvrir();
    services.horloge = 5000;
    editeur->idle(); // tick 1, and the whole window's first drawing
    for (int tick = 2; tick <= 6; ++tick)
    {
        // Cleared for each tick, so the counts below belong to that tick alone. Ticks 3 and 6 read
        // each lamp once and the others read none.
        effet->lecturesLampes.clear();
        services.horloge += 3;
        editeur->idle();
        const bool lampes = tick % 3 == 0;
        SCOPED_TRACE(tick);
        for (int tag = 248; tag <= 252; ++tag)
            EXPECT_EQ(effet->lecturesLampes[tag], lampes ? 1 : 0) << "lamp " << tag;
    }
}

TEST_F(NorvaEditFenetre, PopUpPlacementBesideTheMouse)
{
    ouvrir();
    EntreeScriptee souris;
    frame()->setSourceEntree(&souris);
    // A drag holds the knob: it is the view under the mouse wherever it goes.
    frame()->setModalView(vueDeTag(frame(), 0));
    CPopUp* p = editeur->getPopUp();
    // The expected places depend on the pop-up's size, which depends on its text and background.
    // Both are prepared here for tag 0, the same one shown below, so w and h are those of the real
    // placement.
    p->composerTexte(0, false);
    p->choisirFond();
    const int w = p->getWidth(), h = p->getHeight();
    ASSERT_GT(w, 0);
    struct Cas
    {
        int mx, my, x, y;
    };
    // The pop-up normally stands 15 pixels right of the mouse and 15 above it. In the third row
    // its right edge is 599 - w - 15 + 15 + w = 599, still inside. One pixel further makes 600, so
    // it goes to the left: 599 - w - 14 - w - 15 = 599 - 2w - 29. In the first row the top would
    // be negative, so it goes below.
    const Cas cas[] = {
        {600, 20, 600 - w - 15, 20 + h + 15},                // past the right edge and the top
        {100, 200, 115, 200 - h - 15},                       // room on both sides
        {599 - w - 15, 200, 599 - w, 200 - h - 15},          // just fits
        {599 - w - 14, 200, 599 - 2 * w - 29, 200 - h - 15}, // one pixel more: left
    };
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(std::to_string(c.mx) + "," + std::to_string(c.my));
        // rejouer only queues the sample; pomper makes it the current mouse position, which
        // afficherPopUp reads. No button is down, since the modal view alone stands for the drag.
        souris.rejouer({{CPoint(c.mx, c.my), 0}});
        souris.pomper();
        editeur->afficherPopUp(0, 0);
        EXPECT_TRUE(editeur->getPopUpAffiche());
        EXPECT_EQ(p->getParentView(), frame());
        EXPECT_EQ(p->getViewSize().left, c.x);
        EXPECT_EQ(p->getViewSize().top, c.y);
        EXPECT_LE(p->getViewSize().right, 599);
        // Shown, it stays where it is.
        souris.rejouer({{CPoint(300, 300), 0}});
        souris.pomper();
        editeur->afficherPopUp(0, 1);
        EXPECT_EQ(p->getViewSize().left, c.x);
        // Tag -1 hides the pop-up and takes it off the frame. The next case needs this, because a
        // pop-up that is already shown is not placed again.
        editeur->afficherPopUp(-1, 0);
        EXPECT_FALSE(editeur->getPopUpAffiche());
        EXPECT_EQ(p->getParentView(), nullptr);
    }
    // Both are undone before the test ends: souris is a local and dies before TearDown closes the
    // window, and the frame must not be left with a pointer to it.
    frame()->setModalView(nullptr);
    frame()->setSourceEntree(nullptr);
}

TEST_F(NorvaEditFenetre, ThePopUpExampleFromTheMouseAtTheTopRight)
{
    ouvrir();
    EntreeScriptee souris({{CPoint(600, 20), 0}});
    souris.pomper();
    frame()->setSourceEntree(&souris);
    frame()->setModalView(vueDeTag(frame(), 0));
    editeur->afficherPopUp(0, 0);
    CPopUp* p = editeur->getPopUp();
    // The numbers hold for this size only: left is 600 - 40 - 15 = 545 and top is 20 + 23 + 15 =
    // 58. With other artwork the size differs and the general rule is left to the test above.
    if (p->getWidth() == 40 && p->getHeight() == 23)
    {
        EXPECT_EQ(p->getViewSize().left, 545);
        EXPECT_EQ(p->getViewSize().top, 58);
    }
    frame()->setModalView(nullptr);
    frame()->setSourceEntree(nullptr);
}

TEST_F(NorvaEditFenetre, UpdatesWaitForAnOpenWindow)
{
    // Closed: nothing to reach, nothing breaks.
    editeur->majValeur(0, 0.5f);
    editeur->majVisibilite(47, false);
    editeur->majNote(223, 60, 1);
    editeur->majApparence(183, 1);
    editeur->rafraichirFrame();
    editeur->afficherPopUp(0, 1);
    EXPECT_FALSE(editeur->onWheel(1.0f));
    editeur->dessinerRect(nullptr);
    EXPECT_EQ(editeur->evenementSouris(10, 10), 1);

    ouvrir();
    editeur->idle();
    // The Output Level knob follows the effect's echo.
    auto* bouton = dynamic_cast<CBoutonRotatif*>(vueDeTag(frame(), 0));
    ASSERT_NE(bouton, nullptr);
    editeur->majValeur(0, 0.25f);
    // The knob is reached by its tag and set without a user change, so an echo from the effect
    // moves the picture on the screen.
    EXPECT_FLOAT_EQ(bouton->getValue(), 0.25f);
    EXPECT_TRUE(dansFrame(frame(), 47));
    editeur->majVisibilite(47, false);
    EXPECT_FALSE(dansFrame(frame(), 47));
    editeur->majVisibilite(47, true);
    EXPECT_TRUE(dansFrame(frame(), 47));
}

TEST_F(NorvaEditFenetre, RendersTheOpenedWindow)
{
    ouvrir();
    editeur->idle();
    std::filesystem::create_directories(TARVO_DOSSIER_RENDUS);
    EXPECT_TRUE(ecrireSurfacePng(frame()->getSurface(), std::string(TARVO_DOSSIER_RENDUS) + "/editeur.png"));
    // The background shows where no control sits, and the window is not
    // left black.
    int noirs = 0;
    const Surface& s = frame()->getSurface();
    // One pixel in seven each way is enough to tell a drawn window from a black one. The limit is
    // 113 * 85 / 4 = 2401 black samples; the mask drops the alpha byte, so opaque black counts
    // too.
    for (int y = 0; y < s.hauteur; y += 7)
        for (int x = 0; x < s.largeur; x += 7)
            if ((s.ligne(y)[x] & 0xFFFFFFu) == 0)
                ++noirs;
    EXPECT_LT(noirs, (s.hauteur / 7) * (s.largeur / 7) / 4);

    // With the information panel over it, and a value hinted.
    CChoix* menu = editeur->getMenuPresets();
    menu->setValue(1.0f);
    editeur->valueChanged(nullptr, menu);
    EntreeScriptee souris({{CPoint(120, 470), 0}});
    frame()->setSourceEntree(&souris);
    editeur->afficherPopUp(55, 1);
    editeur->idle();
    EXPECT_TRUE(
        ecrireSurfacePng(frame()->getSurface(), std::string(TARVO_DOSSIER_RENDUS) + "/editeur-panneau.png"));
    frame()->setSourceEntree(nullptr);
}

TEST_F(NorvaEditFenetre, OpensWithTheOptionsMenuFilled)
{
    ouvrir();
    CChoix* options = editeur->getMenuOptions();
    ASSERT_NE(options, nullptr);
    const std::vector<std::string> attendues = {
        "Misc", "-", "Options Saved in Host project", "-", "Read Options", "-", "Save Options"};
    ASSERT_EQ(options->getNbEntries(), static_cast<int>(attendues.size()));
    for (int i = 0; i < options->getNbEntries(); ++i)
        EXPECT_EQ(options->getEntryText(i), attendues[static_cast<size_t>(i)]) << i;
    // The submenu hangs on entry 0, "Misc". Its entries are there without any idle, unlike those
    // of the preset and bank menus, which wait for the first one.
    COptionMenu* divers = options->getSubMenu(0);
    ASSERT_NE(divers, nullptr);
    EXPECT_EQ(divers->getNbEntries(), 14);
    EXPECT_STREQ(divers->getEntryText(0), "Init settings from current settings");
    EXPECT_STREQ(divers->getEntryText(13), "Tarvo Vocoder About");
}

TEST_F(NorvaEditFenetre, ThePresetAndBankMenusAreFilledAtTheFirstIdle)
{
    ouvrir();
    CChoix* presets = editeur->getMenuPresets();
    CChoix* banques = editeur->getMenuBanques();
    ASSERT_NE(presets, nullptr);
    ASSERT_NE(banques, nullptr);
    EXPECT_EQ(presets->getNbEntries(), 0);
    EXPECT_EQ(banques->getNbEntries(), 0);
    editeur->idle();
    // No preset in this install folder: group 0, empty.
    ASSERT_EQ(presets->getNbEntries(), 5);
    EXPECT_STREQ(presets->getEntryText(1), "Open Preset Information");
    EXPECT_GT(banques->getNbEntries(), 0);
    EXPECT_STREQ(banques->getEntryText(banques->getNbEntries() - 1), "Use Factory");
}

TEST_F(NorvaEditFenetre, ARebuildRequestMadeWhileClosedWaitsForTheNextOpening)
{
    EXPECT_EQ(editeur->demanderMajMenus(), 1);
    ListeEvenementsMidi bend;
    bend.ajouter(0, 0xE0, 0, 0x60);
    effet->processEvents(bend.liste());
    // Kept as read, since how many echoes one bend raises is the effect's affair; only that the
    // idle leaves the number alone matters here.
    const uint32_t enAttente = effet->getEchosEnAttente();
    // Closed, the idle does nothing at all: no menu, no echo, no tick.
    editeur->idle();
    EXPECT_EQ(effet->getEchosEnAttente(), enAttente);
    EXPECT_EQ(effet->ticks, 0);
    ouvrir();
    editeur->idle();
    EXPECT_EQ(editeur->getMenuPresets()->getNbEntries(), 5);
    EXPECT_GT(editeur->getMenuBanques()->getNbEntries(), 0);
}

TEST_F(NorvaEditFenetre, ThePopUpFollowsTheValueDuringARealDrag)
{
    effet->setPopUpActif(true);
    EntreeScriptee souris;
    ouvrirAvecSouris(souris);
    CView* bouton = vueDeTag(frame(), 0);
    ASSERT_NE(bouton, nullptr);
    // This call does not return until the script reaches its release: the knob runs its own mouse
    // loop inside it, and the ticks and changes recorded below all happen during that loop.
    frame()->souris(rejouerGlisseVersLeHaut(souris, *bouton, 12), kLButton);

    std::vector<std::string> textes;
    // Equal texts in a row are merged, so the count is of values really seen and not of changes
    // received. Changes that came before the pop-up was shown are left out, which is why 12 passes
    // are asked to give only 10.
    for (const EffetFenetre::Changement& c : effet->changements)
        if (c.tag == 0 && c.popUpAffiche && (textes.empty() || textes.back() != c.texte))
            textes.push_back(c.texte);
    // One text for each step of the drag, the tick of each pass of the loop
    // having shown the value of the step before.
    EXPECT_GE(textes.size(), 10u) << "the text follows the knob";
    // rfind with a start of 0 can only match at the beginning, so this checks the prefix and
    // leaves the value free.
    for (const std::string& t : textes)
        EXPECT_EQ(t.rfind("Output Level : ", 0), 0u) << t;
    EXPECT_EQ(editeur->getPopUp()->getTag(), 0);
    // Released, the next tick hides it.
    editeur->idle();
    EXPECT_FALSE(editeur->getPopUpAffiche());
    EXPECT_EQ(editeur->getPopUp()->getParentView(), nullptr);
    frame()->setSourceEntree(nullptr);
}

TEST_F(NorvaEditFenetre, ClosingDuringADragLetsTheDragEnd)
{
    EntreeScriptee souris;
    ouvrirAvecSouris(souris);
    CView* bouton = vueDeTag(frame(), 0);
    ASSERT_NE(bouton, nullptr);
    const CPoint appui = rejouerGlisseVersLeHaut(souris, *bouton, 6);
    // The host closes the window while the knob follows the mouse.
    effet->fermerAuChangement = true;
    // Kept apart because frame() gives null once the editor closes, and that happens in the middle
    // of the next call. The frame itself must stay alive until its mouse loop has returned.
    CFrame* cadre = frame();
    cadre->souris(appui, kLButton);
    EXPECT_FALSE(editeur->estOuvert());
    EXPECT_EQ(editeur->getFrame(), nullptr);
    EXPECT_GE(effet->changements.size(), 1u);
    // Nothing left once the loop is over.
    effet->fermerAuChangement = false;
    // An idle on the closed editor, then a full opening and another idle, show that the
    // interrupted drag left no state behind to trouble the next window.
    editeur->idle();
    ouvrir();
    editeur->idle();
    EXPECT_TRUE(editeur->estOuvert());
}

TEST_F(NorvaEditFenetre, TheHostsHooksAndWheelReachTheOpenWindow)
{
    EntreeScriptee souris;
    ouvrirAvecSouris(souris);

    // A click on the A/B switch through the private mouse hook.
    CView* ab = vueDeTag(frame(), 207);
    ASSERT_NE(ab, nullptr);
    const CRect r = ab->getViewSize();
    const CPoint dansAB((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    souris.rejouer({{dansAB, kLButton}, {dansAB, 0}});
    // The hook answers 1 on a closed window as well, so its result alone says little; the change
    // recorded for tag 207 is what shows that the click arrived.
    EXPECT_EQ(editeur->evenementSouris(dansAB.h, dansAB.v), 1);
    ASSERT_FALSE(effet->changements.empty());
    EXPECT_EQ(effet->changements.back().tag, 207);

    // The wheel over the Output Level knob.
    effet->changements.clear();
    CView* bouton = vueDeTag(frame(), 0);
    const CRect rb = bouton->getViewSize();
    souris.rejouer({{CPoint((rb.left + rb.right) / 2, (rb.top + rb.bottom) / 2), 0}});
    EXPECT_TRUE(editeur->onWheel(1.0f));
    ASSERT_FALSE(effet->changements.empty());
    EXPECT_EQ(effet->changements.back().tag, 0);
    // Nowhere near a control, nothing takes it.
    souris.rejouer({{CPoint(590, 785), 0}});
    EXPECT_FALSE(editeur->onWheel(1.0f));

    // The private redraw hook: that rectangle drawn again, nothing else.
    editeur->idle();
    const Surface& s = frame()->getSurface();
    // Read after an idle, so it is a fully drawn pixel. The surface is then covered with a marker
    // colour, and a redraw is recognised by this value coming back.
    const uint32_t avant = s.ligne(300)[300];
    for (int y = 0; y < s.hauteur; ++y)
        for (int x = 0; x < s.largeur; ++x)
            s.ligne(y)[x] = 0xFF123456u;
    ERect zone{290, 290, 310, 310}; // top, left, bottom, right
    editeur->dessinerRect(&zone);
    // 300,300 lies inside the zone and gets its picture back. Row 289 is just above the top and
    // column 311 just past the right edge, so both must keep the marker, which shows that the
    // drawing is clipped.
    EXPECT_EQ(s.ligne(300)[300], avant);
    EXPECT_EQ(s.ligne(289)[300], 0xFF123456u);
    EXPECT_EQ(s.ligne(300)[311], 0xFF123456u);
    editeur->dessinerRect(nullptr);
    // A null rectangle stands for the whole window: a pixel far outside the zone loses the marker
    // too.
    EXPECT_NE(s.ligne(10)[10], 0xFF123456u);
    frame()->setSourceEntree(nullptr);
}
