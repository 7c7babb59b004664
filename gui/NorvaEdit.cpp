#include "gui/NorvaEdit.h"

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
#include "model/CNorvaFonctions.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CDrawContext.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/CViewContainer.h"
#include "platform/gui/SourceEntree.h"
#include "platform/vst/AudioEffect.h"

#include <cstring>

namespace
{

// The skin's images.
constexpr int kIdFond = 10000;
constexpr int kIdBarreHorizontale = 7007;
constexpr int kIdBarreVerticale22 = 7009;
constexpr int kIdBarreVerticale20 = 7010;

// The size the front panel is laid out for, kept when the skin has no
// background image.
constexpr int16_t kLargeurFenetre = 599;
constexpr int16_t kHauteurFenetre = 791;

// Where the band-number strips sit before the band layout moves the
// vertical one next to the matrix.
constexpr int kXBarreHorizontale = 60;
constexpr int kYBarreHorizontale = 595;
constexpr int kXBarreVerticale = 40;
constexpr int kYBarreVerticale = 234;
// The vertical strip from the matrix's corner.
constexpr int kDecalageXBarreVerticale = -14;
constexpr int kDecalageYBarreVerticale = 4;

// The band layouts: the matrix style's index and where the matrix sits.
constexpr int kDisposition22Bandes = 1;
constexpr int kDisposition20Bandes = 0;
constexpr int kX22Bandes = 54;
constexpr int kY22Bandes = 229;
constexpr int kX20Bandes = 58;
constexpr int kY20Bandes = 237;
constexpr int kBandesReduites = 20;

// Tags the opening treats on its own.
constexpr int kTagMenuOptions = 192;
constexpr int kTagClavier = 223;
constexpr int kTagNotesClavier = 141;
constexpr int kTagRejeuNotes = 178;
constexpr int kTagMatrice = 173;
constexpr int kTagMenuMatrice = 247;
constexpr int kTagMenuBanques = 180;
constexpr int kTagMenuPresets = 181;
constexpr int kTagFaderBande21 = 47;
constexpr int kTagFaderBande22 = 48;
constexpr int kPremierTagLampe = 248;
constexpr int kDernierTagLampe = 252;

const char* const kEntreesMenuMatrice[] = {"Clear",     "Default",   "Default+1", "Default+2",
                                           "Default+3", "Default+4", "Default-1", "Default-2",
                                           "Default-3", "Default-4", "Inverse"};
constexpr int kNombreEntreesMenuMatrice =
    static_cast<int>(sizeof kEntreesMenuMatrice / sizeof kEntreesMenuMatrice[0]);

// The window's tick: at most one per idle, more than this apart; the lamps
// redraw on every third tick.
constexpr int64_t kIntervalleTickMs = 2;
constexpr int kTicksParLampes = 3;

// The value pop-up beside the mouse: this far from it, flipped to the other
// side where it would leave the window or come too near its top.
constexpr int kEcartPopUp = 15;
constexpr int kHautMinPopUp = 30;

int largeur(const CBitmap* b)
{
    return b ? b->getWidth() : 0;
}

int hauteur(const CBitmap* b)
{
    return b ? b->getHeight() : 0;
}

// A rectangle at (x, y) of the image's size.
CRect rectangleImage(int x, int y, const CBitmap* b)
{
    return CRect(x, y, x + largeur(b), y + hauteur(b));
}

// One control of the layout, made by its kind's factory in the container.
CView* creerControle(CNorvaInterfaceGUI& g, const ControleDispose& c, CControlListener* ecouteur,
                     CViewContainer* parent)
{
    using G = GenreControle;
    switch (c.genre)
    {
    case G::Choix:
        if (c.tag == kTagMenuMatrice)
            return g.creerChoix(c.x, c.y, c.tag, c.style, kNombreEntreesMenuMatrice, kEntreesMenuMatrice,
                                ecouteur, parent);
        return g.creerChoix(c.x, c.y, c.tag, c.style, 0, nullptr, ecouteur, parent);
    case G::BoutonRotatif:
        return g.creerBoutonRotatif(c.x, c.y, c.tag, c.style, ecouteur, parent);
    case G::BoutonRotatifDouble:
        return g.creerBoutonRotatifDouble(c.x, c.y, c.tag, c.tag2, c.style, ecouteur, parent);
    case G::BoutonLineaire:
        return g.creerBoutonLineaire(c.x, c.y, c.tag, c.style, ecouteur, parent);
    case G::Switch:
        return g.creerSwitch(c.x, c.y, c.tag, c.style, ecouteur, parent);
    case G::SwitchXPos:
        return g.creerSwitchXPos(c.x, c.y, c.tag, c.style, ecouteur, parent);
    case G::Led:
        return g.creerLed(c.x, c.y, c.tag, c.style, ecouteur, parent);
    case G::Kick:
        return g.creerKick(c.x, c.y, c.tag, c.style, ecouteur, parent);
    case G::VuMetre:
        return g.creerVuMetre(c.x, c.y, c.tag, c.style, ecouteur, parent);
    case G::VuMetreAiguille:
        return g.creerVuMetreAiguille(c.x, c.y, c.tag, c.style, ecouteur, parent);
    case G::Clavier:
        return g.creerClavier(c.x, c.y, c.tag, c.style, ecouteur, parent);
    case G::Matrice:
        return g.creerMatrice(c.x, c.y, c.tag, c.style, ecouteur, parent);
    case G::EditTexte:
        return g.creerEditTexte(c.x, c.y, c.tag, c.style, ecouteur, parent);
    case G::AfficheTexte:
        return g.creerAfficheTexte(c.x, c.y, c.tag, c.style, ecouteur, parent);
    case G::PopUp:
        return g.creerPopUp(c.x, c.y, c.tag, c.style, parent);
    }
    return nullptr;
}

// The panel its builder makes, detached, with its controls inside; null
// when the layout has no such panel.
CViewContainer* construirePanneau(CNorvaInterfaceGUI& g, CFrame* frame, CControlListener* ecouteur,
                                  const char* constructeur)
{
    for (const PanneauDispose& d : dispositionPanneaux())
    {
        if (std::strcmp(d.constructeur, constructeur) != 0)
            continue;
        CBitmap* image = getBitmap(d.bitmap);
        auto* panneau = new CViewContainer(rectangleImage(d.x, d.y, image), frame, image);
        for (const ControleDispose& c : d.controles)
            creerControle(g, c, ecouteur, panneau);
        return panneau;
    }
    return nullptr;
}

} // namespace

NorvaEdit::NorvaEdit(AudioEffect* effet)
    : AEffGUIEditor(effet)
    ,
    // The effect implements the services beside its host-facing base.
    services(dynamic_cast<CNorvaFonctions*>(effet))
{
    // The skin's bitmaps stay cached while any editor of the process lives.
    ajouterEditeur();
    // The host asks for the window's size before the first opening: that of
    // the background image, or the layout's own without one.
    fond = getBitmap(kIdFond);
    const bool avecFond = largeur(fond) > 0 && hauteur(fond) > 0;
    rect.top = 0;
    rect.left = 0;
    rect.right = avecFond ? static_cast<int16_t>(largeur(fond)) : kLargeurFenetre;
    rect.bottom = avecFond ? static_cast<int16_t>(hauteur(fond)) : kHauteurFenetre;
}

NorvaEdit::~NorvaEdit()
{
    // A window still open goes first, so no control outlives the adapter
    // and composition object it calls.
    close();
    libererAdaptateurEnSursis(true);
    retirerEditeur();
}

bool NorvaEdit::open(void* ptr)
{
    // A host that opens twice gets one window: the first one goes.
    if (ouvert || frame)
        close();
    libererAdaptateurEnSursis(false);
    // What the audio thread left for a window that was not there is stale:
    // the controls read fresh values as they are made.
    if (services)
        services->oublierEchos();

    // The frame, in the host's window when it gives one; without one
    // (tests, tools) the frame draws only into its surface.
    AEffGUIEditor::open(ptr);
    auto* cadre = new CFrame(CRect(0, 0, rect.right - rect.left, rect.bottom - rect.top), ptr, this);
    if (ptr)
    {
        // No window could be made in the host's: nothing is left behind and
        // the host hears that no window opened.
        if (!ouvrirFrame(cadre))
        {
            AEffGUIEditor::close();
            return false;
        }
    }
    else
        frame = cadre;

    // The adapter and the composition object, each knowing the other.
    if (!adaptateur)
        adaptateur = new CNorvaInterface(services);
    if (!composition)
        composition = new CNorvaInterfaceGUI(frame);
    adaptateur->setInterfaceGraphique(composition);
    composition->setInterfaceEffet(adaptateur);

    // The background.
    if (largeur(fond) > 0 && hauteur(fond) > 0)
        frame->setBackground(fond);

    // The band-number strips, shown, and the nine panels, hidden.
    creerBarresMatrice();
    creerPanneaux();

    // The front panel with the options menu, the band layout, the
    // menu rebuild requests and the detached pop-up.
    creerFacade();

    // The controls that depend on the host's channel counts, as they are
    // now, not as an earlier window last showed them.
    adaptateur->appliquerCanaux();

    ouvert = 1;
    if (frame->getFenetre())
        frame->draw();
    return true;
}

void NorvaEdit::creerBarresMatrice()
{
    barreHorizontale.bitmap = getBitmap(kIdBarreHorizontale);
    barreHorizontale.bitmap20 = nullptr;
    barreHorizontale.conteneur =
        new CViewContainer(rectangleImage(kXBarreHorizontale, kYBarreHorizontale, barreHorizontale.bitmap),
                           frame, barreHorizontale.bitmap);
    frame->addView(barreHorizontale.conteneur);
    barreHorizontale.affiche = 1;

    barreVerticale.bitmap = getBitmap(kIdBarreVerticale22);
    barreVerticale.bitmap20 = getBitmap(kIdBarreVerticale20);
    CBitmap* image =
        adaptateur->getNombreBandes() == kBandesReduites ? barreVerticale.bitmap20 : barreVerticale.bitmap;
    barreVerticale.conteneur =
        new CViewContainer(rectangleImage(kXBarreVerticale, kYBarreVerticale, image), frame, image);
    frame->addView(barreVerticale.conteneur);
    barreVerticale.affiche = 1;
}

void NorvaEdit::creerPanneaux()
{
    creerPanneauInfoPreset();
    creerPanneauRaccourcis();
    creerPanneauAPropos();
    creerPanneauNouveau();
    creerPanneauBanqueExiste();
    creerPanneauBanque();
    creerPanneauPreset();
    creerPanneauSupprimerPreset();
    creerPanneauSupprimerBanque();
}

void NorvaEdit::creerPanneauInfoPreset()
{
    panneaux[kPanneauInfoPreset] = {0,
                                    construirePanneau(*composition, frame, this, "creerPanneauInfoPreset")};
}

void NorvaEdit::creerPanneauRaccourcis()
{
    panneaux[kPanneauRaccourcis] = {0,
                                    construirePanneau(*composition, frame, this, "creerPanneauRaccourcis")};
}

void NorvaEdit::creerPanneauAPropos()
{
    panneaux[kPanneauAPropos] = {0, construirePanneau(*composition, frame, this, "creerPanneauAPropos")};
}

void NorvaEdit::creerPanneauNouveau()
{
    panneaux[kPanneauNouveau] = {0, construirePanneau(*composition, frame, this, "creerPanneauNouveau")};
}

void NorvaEdit::creerPanneauBanqueExiste()
{
    panneaux[kPanneauBanqueExiste] = {
        0, construirePanneau(*composition, frame, this, "creerPanneauBanqueExiste")};
}

void NorvaEdit::creerPanneauBanque()
{
    panneaux[kPanneauBanque] = {0, construirePanneau(*composition, frame, this, "creerPanneauBanque")};
}

void NorvaEdit::creerPanneauPreset()
{
    panneaux[kPanneauPreset] = {0, construirePanneau(*composition, frame, this, "creerPanneauPreset")};
}

void NorvaEdit::creerPanneauSupprimerPreset()
{
    panneaux[kPanneauSupprimerPreset] = {
        0, construirePanneau(*composition, frame, this, "creerPanneauSupprimerPreset")};
}

void NorvaEdit::creerPanneauSupprimerBanque()
{
    panneaux[kPanneauSupprimerBanque] = {
        0, construirePanneau(*composition, frame, this, "creerPanneauSupprimerBanque")};
}

void NorvaEdit::creerFacade()
{
    bool clavier = false;
    bool interrupteurNotes = false;
    for (const ControleDispose& c : dispositionFacade())
    {
        // The pop-up comes last; the menus are asked for before it.
        if (c.genre == GenreControle::PopUp)
            majMenuBanques = majMenuPresets = 1;

        CView* vue = creerControle(*composition, c, this, frame);

        switch (c.tag)
        {
        case kTagMenuOptions:
            menuOptions = dynamic_cast<CChoix*>(vue);
            creerMenuOptions();
            break;
        case kTagClavier:
        case kTagNotesClavier:
            // The held notes replay from a fresh start once the keyboard and
            // its switch exist, and only then.
            (c.tag == kTagClavier ? clavier : interrupteurNotes) = true;
            if (clavier && interrupteurNotes)
                adaptateur->setParametre(kTagRejeuNotes, 0.0f);
            break;
        case kTagMatrice:
            matrice = dynamic_cast<CMatriceSwitch*>(vue);
            break;
        case kTagMenuMatrice:
            // The band layout, once the matrix and its switch and menu exist.
            if (adaptateur->getNombreBandes() == kBandesReduites)
            {
                configurerMatrice(kDisposition20Bandes);
                majVisibilite(kTagFaderBande21, false);
                majVisibilite(kTagFaderBande22, false);
            }
            else
            {
                configurerMatrice(kDisposition22Bandes);
                majVisibilite(kTagFaderBande21, true);
                majVisibilite(kTagFaderBande22, true);
            }
            break;
        case kTagMenuBanques:
            menuBanques = dynamic_cast<CChoix*>(vue);
            break;
        case kTagMenuPresets:
            menuPresets = dynamic_cast<CChoix*>(vue);
            break;
        default:
            break;
        }

        if (c.genre == GenreControle::PopUp)
        {
            // Attached only while a value is hinted.
            popUp = dynamic_cast<CPopUp*>(vue);
            if (popUp)
                frame->removeView(popUp, false);
            conteneurPopUp = nullptr;
            popUpAffiche = 0;
        }
    }
}

void NorvaEdit::configurerMatrice(int disposition)
{
    if (!frame || !composition || !matrice)
        return;
    const CStyleMatrice* s = composition->getStyleMatrice(disposition);
    if (!s)
        return;
    const bool bandes22 = disposition == kDisposition22Bandes;
    const int x = bandes22 ? kX22Bandes : kX20Bandes;
    const int y = bandes22 ? kY22Bandes : kY20Bandes;
    matrice->configurer(x, y, s->nombreLignes, s->nombreColonnes, s->centreYPremiereLigne,
                        s->centreXPremiereColonne, s->pasColonnes, s->pasLignes, s->marqueur, s->fond);
    matrice->setDirty(true);
    if (barreVerticale.affiche && barreVerticale.conteneur)
    {
        CBitmap* image = bandes22 ? barreVerticale.bitmap : barreVerticale.bitmap20;
        barreVerticale.conteneur->setViewSize(
            rectangleImage(x + kDecalageXBarreVerticale, y + kDecalageYBarreVerticale, image));
        barreVerticale.conteneur->setBackground(image);
        barreVerticale.conteneur->setDirty(true);
    }
}

void NorvaEdit::close()
{
    ouvert = 0;

    // The views out of the frame are the editor's to release: the controls
    // a visibility update hid (while every registered control still lives),
    // the pop-up while it is not shown, the hidden panels and strips.
    if (composition)
        composition->libererVuesCachees();
    if (popUp && !popUpAffiche)
    {
        if (composition)
            composition->retirer(popUp);
        popUp->forget();
    }
    popUp = nullptr;
    conteneurPopUp = nullptr;
    popUpAffiche = 0;

    static const Panneau kOrdreLiberation[] = {
        kPanneauBanqueExiste,    kPanneauBanque,  kPanneauSupprimerBanque,
        kPanneauSupprimerPreset, kPanneauPreset,  kPanneauNouveau,
        kPanneauInfoPreset,      kPanneauAPropos, kPanneauRaccourcis};
    for (Panneau p : kOrdreLiberation)
    {
        EtatPanneau& panneau = panneaux[p];
        // A shown panel is the frame's and goes with it.
        if (panneau.conteneur && !panneau.affiche)
            panneau.conteneur->forget();
        panneau = EtatPanneau{};
    }
    for (BarreBandes* barre : {&barreHorizontale, &barreVerticale})
    {
        if (barre->conteneur && !barre->affiche)
            barre->conteneur->forget();
        barre->conteneur = nullptr;
        barre->affiche = 0;
    }

    delete composition;
    composition = nullptr;
    if (adaptateur)
        adaptateur->setInterfaceGraphique(nullptr);
    if (adaptateur && frame && frame->estEnEvenement())
    {
        // The control running the loop goes on calling its adapter until
        // the loop is over.
        libererAdaptateurEnSursis(true);
        adaptateurEnSursis = adaptateur;
    }
    else
        delete adaptateur;
    adaptateur = nullptr;
    // The frame releases every view attached to it; while one of them runs
    // a mouse loop, once that loop is over.
    fermerFrame();

    menuOptions = menuBanques = menuPresets = nullptr;
    matrice = nullptr;
    AEffGUIEditor::close();
}

void NorvaEdit::libererAdaptateurEnSursis(bool toujours)
{
    if (!adaptateurEnSursis || (!toujours && CFrame::frameEnEvenement()))
        return;
    delete adaptateurEnSursis;
    adaptateurEnSursis = nullptr;
}

void NorvaEdit::montrerPanneau(Panneau p)
{
    EtatPanneau& panneau = panneaux[p];
    if (!frame || !panneau.conteneur || panneau.affiche)
        return;
    panneau.affiche = 1;
    frame->addView(panneau.conteneur);
}

void NorvaEdit::cacherPanneau(Panneau p)
{
    EtatPanneau& panneau = panneaux[p];
    if (!frame || !panneau.conteneur || !panneau.affiche)
        return;
    panneau.affiche = 0;
    frame->removeView(panneau.conteneur, false);
    frame->setDirty(true);
}

void NorvaEdit::idle()
{
    libererAdaptateurEnSursis(false);
    if (!ouvert)
        return;

    // The menus are rebuilt on request, never under a running mouse loop
    // (one of them may be the menu being shown): the next idle does it.
    if (!estDansBoucleSouris())
    {
        if (majMenuBanques)
        {
            majMenuBanques = 0;
            construireMenuBanques();
        }
        if (majMenuPresets)
        {
            majMenuPresets = 0;
            construireMenuPresets();
        }
    }

    // What the audio thread raised for the window reaches it here, on the
    // interface thread.
    if (services)
        services->livrerEchos();

    const int64_t maintenant = getTempsMs();
    if (maintenant - dernierTick > kIntervalleTickMs)
    {
        if (services)
            services->rafraichirInterface();
        if (++compteurTicks >= kTicksParLampes)
        {
            compteurTicks = 0;
            // The lamps redraw and read their states.
            for (int tag = kPremierTagLampe; tag <= kDernierTagLampe; ++tag)
                majValeur(tag, 0.0f);
        }
        dernierTick = maintenant;
    }

    // The tick may have closed the window.
    if (ouvert)
        AEffGUIEditor::idle();
}

bool NorvaEdit::onWheel(float distance)
{
    if (!frame)
        return false;
    CDrawContext contexte(frame);
    CPoint ou;
    contexte.getMouseLocation(ou);
    return frame->onWheel(&contexte, ou, distance);
}

void NorvaEdit::majValeur(int tag, float valeur)
{
    if (frame && composition)
        composition->envoyerValeur(tag, valeur);
}

void NorvaEdit::majApparence(int tag, int variante)
{
    if (composition)
        composition->envoyerApparence(tag, variante);
}

void NorvaEdit::majVisibilite(int tag, bool visible)
{
    if (frame && composition)
        composition->envoyerVisibilite(tag, visible);
}

void NorvaEdit::majNote(int tag, int note, int etat)
{
    if (composition)
        composition->envoyerNote(tag, note, etat);
}

void NorvaEdit::rafraichirFrame()
{
    if (frame)
        frame->setDirty(true);
}

int NorvaEdit::demanderMajMenus()
{
    majMenuPresets = 1;
    majMenuBanques = 1;
    return 1;
}

void NorvaEdit::afficherPopUp(int tag, int avecNom)
{
    if (!ouvert || !frame || !popUp)
        return;

    if (tag < 0)
    {
        if (popUpAffiche && conteneurPopUp && conteneurPopUp->isChild(popUp))
            conteneurPopUp->removeView(popUp, false);
        frame->setDirty(true);
        conteneurPopUp = nullptr;
        popUpAffiche = 0;
        return;
    }

    popUp->composerTexte(tag, avecNom != 0);
    if (!popUpAffiche)
    {
        popUp->choisirFond();
        CView* sousLaSouris = frame->getCurrentView();
        frame->addView(popUp);
        conteneurPopUp = frame;
        popUpAffiche = 1;
        CPoint souris;
        if (sousLaSouris && frame->getCurrentLocation(souris))
        {
            // Beside the mouse, on the side where it stays inside the window.
            const int w = popUp->getWidth();
            const int h = popUp->getHeight();
            int x = souris.h + kEcartPopUp;
            if (souris.h + w + kEcartPopUp > frame->getWidth())
                x = souris.h - w - kEcartPopUp;
            int y = souris.v - h - kEcartPopUp;
            if (y < kHautMinPopUp)
                y = souris.v + h + kEcartPopUp;
            popUp->setPosition(x, y);
            popUp->setViewSize(CRect(x, y, x + w, y + h));
        }
    }
    // While it stays shown only its text changes.
    popUp->setDirty(true);
}

void NorvaEdit::dessinerRect(ERect* zone)
{
    if (!frame)
        return;
    if (!zone)
    {
        frame->draw();
        return;
    }
    const CRect r(zone->left, zone->top, zone->right, zone->bottom);
    CDrawContext contexte(frame);
    frame->drawRect(&contexte, r);
    if (SourceEntree* entree = frame->getSourceEntree())
        entree->montrer(r);
}

intptr_t NorvaEdit::evenementSouris(int x, int y)
{
    if (frame)
    {
        CDrawContext contexte(frame);
        CPoint ou(x, y);
        frame->mouse(&contexte, ou, -1);
    }
    return 1;
}
