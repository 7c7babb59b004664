// The effect's services as the editor reaches them through its adapter: the
// small ones the effect owns (mouse state, wheel step, lamps, channel counts,
// routing matrix, band count), and the idle tick that the editor's idle runs
// while the window is open.
#include <algorithm>

#include "effect/CNorva.h"
#include "gui/NorvaEdit.h"

namespace
{

constexpr int kTagUsine = 183;
constexpr int kTagNomPreset = 185;
constexpr int kTagMatrice = 173;
constexpr int kTagCreteEntree = 246;
// The 22 band meters take tags 224 to 245, directly below the input peak's 246.
constexpr int kPremierTagBande = 224;
constexpr int kNombreBandes = 22;

constexpr int kTagVoise1 = 248;
constexpr int kTagVoise2 = 249;
constexpr int kTagNonVoise = 250;
constexpr int kTagGel = 251;
constexpr int kTagDecalage = 252;
constexpr int kParametreGel = 123;
constexpr int kParametreDecalage = 128;

constexpr int kPitchBend = 98;
// From this index on, estParametre answers 0 and etatSouris keeps no tag for the pop-up.
constexpr int kPremierNonPreset = 143;

constexpr int kMotIncrementMolette = 745;
constexpr int kMotRafraichissementVumetre = 748;

// Every this many ticks, at a meter refresh, the instance file is checked and
// the channel-dependent controls are brought up to date.
constexpr int kTicksVerification = 80;

// VSTGUI mouse buttons: left 1, right 4, Shift 8.
constexpr int kBoutonsFins = 0x0C;
// The fine mask, 4 + 8, plus the left button.
constexpr int kBoutonsGlisser = 0x0D;

} // namespace

void CNorva::setParametre(int index, float valeur)
{
    setParameter(index, valeur);
}

void CNorva::setParametreAutomatise(int index, float valeur)
{
    setParameterAutomated(index, valeur);
}

float CNorva::getParametre(int index)
{
    return getParameter(index);
}

void CNorva::etatSouris(int boutons, int tag)
{
    // A plain left click (1) gives modeFin 0 and a pressed button; with Shift (9) modeFin becomes
    // 8, and demiTons then keeps fractions of a semitone. Shift alone also counts as pressed,
    // which holds back the pitch bend's return in rafraichirInterface.
    modeFin = boutons & kBoutonsFins;
    boutonEnfonce = (boutons & kBoutonsGlisser) != 0;
    tagPopUp = tag < kPremierNonPreset ? tag : -1;
}

float CNorva::getPasMolette()
{
    if (!etat)
        return 0.1f;
    // The option word is a choice, not the step itself: 0 gives 0.01, 1 gives 0.05 and other
    // values give 0.1, which is also the step without a state record.
    const float w = etat->reel(kMotIncrementMolette);
    if (w == 0.0f)
        return 0.01f;
    return w == 1.0f ? 0.05f : 0.1f;
}

float CNorva::getEtatLed(int tag)
{
    switch (tag)
    {
    case kTagVoise1:
    case kTagVoise2:
        return moteur.getEtatVoise() != 0 ? 1.0f : 0.0f;
    case kTagNonVoise:
        return moteur.getEtatVoise() != 0 ? 0.0f : 1.0f;
    case kTagGel:
        // This switch and the next are on below 0.5: a value of 0.2 lights the lamp, 0.5 leaves it
        // dark.
        return getParameter(kParametreGel) < 0.5f ? 1.0f : 0.0f;
    case kTagDecalage:
        return getParameter(kParametreDecalage) < 0.5f ? 1.0f : 0.0f;
    default:
        return 0.0f;
    }
}

void CNorva::clicLed(int, float) {}

int CNorva::getNombreCanaux(int sorties)
{
    return sorties != 0 ? nombreSorties.load() : nombreEntrees.load();
}

void CNorva::setValeursMatrice(int, const float* valeurs, int n)
{
    if (!etat || !valeurs)
        return;
    // Values past the matrix size are ignored, and a zero or negative count copies nothing, though
    // the preset is still marked as modified below.
    n = std::min(n, CEtatPreset::kTailleMatrice);
    for (int i = 0; i < n; ++i)
        etat->setReel(CEtatPreset::kPremierMotMatrice + i, valeurs[i]);
    etat->setEntier(CEtatPreset::kMotModifie, 1);
    // The modified word is set first because the name's text takes its asterisk from it. The name
    // is echoed only when annoncerModifie returns true.
    if (etat->annoncerModifie())
        echoValeur(kTagNomPreset, 0.0f);
}

void CNorva::getValeursMatrice(int tag, float* sortie, int n)
{
    // For another tag the caller's buffer is left as it was, so it must not be read as a result.
    if (tag != kTagMatrice || !etat || !sortie)
        return;
    n = std::min(n, CEtatPreset::kTailleMatrice);
    for (int i = 0; i < n; ++i)
        sortie[i] = etat->reel(CEtatPreset::kPremierMotMatrice + i);
}

int CNorva::getApparence(int tag)
{
    if (tag != kTagUsine || !etat)
        return 0;
    CInfoPreset info;
    etat->lireInfo(info);
    // The same value that chargerFichierPreset sends with majApparence, so asking and being told
    // agree.
    return info.usine == 1 ? 1 : 0;
}

void CNorva::setBanque(const char*) {}
void CNorva::renommerPreset(const char*) {}
void CNorva::setAuteur(const char*) {}
void CNorva::setProjet(const char*) {}

int CNorva::estParametre(int index)
{
    return index < kPremierNonPreset ? 1 : 0;
}

void CNorva::debutEdition(int tag)
{
    beginEdit(tag);
}

void CNorva::finEdition(int tag)
{
    endEdit(tag);
}

void CNorva::redimensionnerFenetre(int largeur, int hauteur)
{
    sizeWindow(largeur, hauteur);
}

void CNorva::getNomFabricant(char* sortie)
{
    getVendorString(sortie);
}

int CNorva::getNombreBandes()
{
    // Only a word of exactly 1 means 20 bands; valeurQualite makes the same test and the two must
    // stay in step.
    return etat && etat->reel(CEtatPreset::kMotNombreBandes) == 1.0f ? 20 : 22;
}

void CNorva::lireValeurTexte(int, const char*) {}

// ---------------------------------------------------------------------------
// Idle tick

void CNorva::rafraichirInterface()
{
    // The bend returns only while nothing is held, so it does not work against a control being
    // dragged.
    if (!boutonEnfonce)
    {
        // The bend springs back to the centre: each tick halves its distance,
        // and the last ten-thousandth snaps.
        const float v = 2.0f * getParameter(kPitchBend) - 1.0f;
        if (v != 0.0f)
        {
            float b = v * 0.5f;
            // From full bend the parameter goes 1.0, 0.75, 0.625 and so on. On the fourteenth tick
            // the distance falls below 0.0001 and becomes 0, which gives exactly 0.5. Without this
            // snap, setParameter would go on being called for changes too small to matter.
            if (b > -0.0001f && b < 0.0001f)
                b = 0.0f;
            setParameter(kPitchBend, (b + 1.0f) * 0.5f);
        }
        if (popUpAffiche)
        {
            // Tag -1 takes the pop-up away. popUpAffiche limits this to the first tick after the
            // release.
            if (editeur)
                editeur->afficherPopUp(-1, nomPopUpActif);
            tagPopUp = -1;
            popUpAffiche = false;
        }
    }
    else if (tagPopUp != -1 && popUpActif)
    {
        // Every tick while the button is held, so the value shown follows
        // the control.
        popUpAffiche = true;
        if (editeur)
            editeur->afficherPopUp(tagPopUp, nomPopUpActif);
    }

    ++compteurVumetre;
    ++compteurTicks;
    int periode = 2;
    if (etat)
    {
        const float w = etat->reel(kMotRafraichissementVumetre);
        // Ticks between two meter refreshes: 10 for word 0, 5 for word 1, otherwise 2.
        periode = w == 0.0f ? 10 : (w == 1.0f ? 5 : 2);
    }
    if (compteurVumetre < periode)
        return;

    compteurVumetre = 0;
    if (editeur)
        editeur->majValeur(kTagCreteEntree, moteur.getCreteEntree());
    // All 22 levels are copied even in the 20-band layout, so niveauxBandes needs room for
    // kNombreBandes values.
    moteur.copieNiveauxBandes(niveauxBandes, kNombreBandes, 0);
    if (editeur)
        for (int i = 0; i < kNombreBandes; ++i)
            editeur->majValeur(kPremierTagBande + i, niveauxBandes[i]);

    // Reached only on a refresh tick. The periods 10, 5 and 2 all divide 80, so the check falls on
    // the eightieth tick as long as the period does not change; a period that does not divide 80
    // would delay it to the next refresh.
    if (compteurTicks < kTicksVerification)
        return;
    compteurTicks = 0;
    verifierFichierModif();
    majCanauxAffiches();
}

void CNorva::appliquerCanaux()
{
    // Counts no host reports: the next comparison always differs.
    sortiesAffichees = entreesAffichees = -1;
    majCanauxAffiches();
}

void CNorva::majCanauxAffiches()
{
    // Each count is read once, so the comparison, the stored copy and the choices below use the
    // same values even if a count changes meanwhile.
    const int sorties = nombreSorties;
    const int entrees = nombreEntrees;
    if (sorties == sortiesAffichees && entrees == entreesAffichees)
        return;
    // Stored even without an editor. Controls that need updating later for the same counts
    // therefore have to go through appliquerCanaux, which forgets the stored counts.
    sortiesAffichees = sorties;
    entreesAffichees = entrees;
    if (!editeur)
        return;

    auto montrer = [this](int tag, bool visible) { editeur->majVisibilite(tag, visible); };
    if (sorties == 1)
    {
        for (int tag : {130, 131, 72, 73, 66, 68, 70})
            montrer(tag, false);
    }
    else
    {
        // 130 Stereo Analysis, 131 Stereo Synthesis, 72/73 the synthesis
        // pans, 63 Shift Stereo, 66/68/70 the shifter's pans. The settings
        // are "on" below 0.5.
        const bool syntheseMono = getParameter(131) > 0.5f;
        const bool analyseMono = getParameter(130) > 0.5f;
        montrer(131, true);
        if (entrees == 1)
        {
            montrer(63, false);
            montrer(130, false);
            if (!syntheseMono)
            {
                montrer(72, true);
                montrer(73, true);
            }
        }
        else
        {
            montrer(63, true);
            montrer(130, true);
            // With a stereo input, one stereo side is enough to show the synthesis pans: mono
            // synthesis (131 at 1.0) with stereo analysis (130 at 0.0) still shows them. With a
            // mono input, above, only the synthesis setting counts.
            if (!(syntheseMono && analyseMono))
            {
                montrer(72, true);
                montrer(73, true);
            }
        }
        for (int tag : {66, 68, 70})
            montrer(tag, true);
    }
    editeur->rafraichirFrame();
}
