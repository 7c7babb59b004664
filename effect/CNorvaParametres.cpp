// Parameter set and get of the effect object: every change, from the editor,
// MIDI, the host tempo, presets or the parameter model itself, stores its
// value in the state record, keeps the preset's modified flag, reaches the
// engine and is echoed to the editor.
#include <cmath>

#include "effect/CNorva.h"
#include "model/Convertisseurs.h"
#include "effect/FilAudio.h"
#include "model/TableParametres.h"
#include "model/TablesConversion.h"
#include "gui/NorvaEdit.h"

namespace
{

constexpr int kPitchBasse = 59;
constexpr int kPitchHaute = 60;
constexpr int kStereoSynthese = 131;
constexpr int kPlagePitch = 137;
constexpr int kAB = 158;
constexpr int kChoixFiltrage = 171;
constexpr int kChoixNombreBandes = 172;
constexpr int kMatrice = 173;
constexpr int kMacroDetecteur = 174;
constexpr int kMacroPlagePitch = 175;
constexpr int kDernierParametreStocke = 177;
constexpr int kDernierParametre = 178;
constexpr int kTagA = 207;
constexpr int kTagB = 208;
constexpr int kTagNomPreset = 185;
constexpr int kPanGauche = 72;
constexpr int kPanDroite = 73;

constexpr int kMotPitchBasse = 98;
constexpr int kMotPitchHaute = 99;
constexpr int kMotMacroPlagePitch = 100;
constexpr int kMotMacroDetecteur = 157;
constexpr int kMotStereoSynthese = 161;

// The pitch-range choice that none of the fixed pairs is, and the detector
// choice that none of the fixed settings is: a hand-made change of one of
// their parameters selects them.
constexpr float kPlagePitchLibre = 7.0f;
constexpr float kDetecteurLibre = 4.0f;

// The smallest pitch range: below it the tracker would have no room.
constexpr float kPlagePitchMinimale = 0.16666667f;
constexpr float kPlagePitchPlancher = 0.25f;

struct Reglage
{
    int index;
    float valeur;
};

// The fixed detector settings of choices 1 and 2, in the order they are set.
// 0.1300001 is the stored value, not 0.13.
const Reglage kDetecteur1[] = {{90, 0.15f}, {91, 0.76f},  {93, 0.39f}, {94, 0.44f},
                               {92, 0.0f},  {95, 0.665f}, {96, 0.37f}, {167, 3.0f}};
const Reglage kDetecteur2[] = {{90, 0.39f},  {91, 0.76f},      {93, 0.465f}, {94, 0.145f},
                               {92, 0.255f}, {95, 0.1300001f}, {96, 0.32f},  {167, 0.0f}};

// The fixed pitch ranges 0..6: the high frequency, then the low one.
const float kPlagesPitch[7][2] = {
    {0.17125f, 0.7657499f}, {0.06925001f, 0.6949999f}, {0.1575f, 0.7532499f}, {0.23925f, 0.8f},
    {0.18425f, 0.78f},      {0.16425f, 0.76f},         {0.10425f, 0.675f},
};

} // namespace

float CNorva::getParameter(int32_t index)
{
    if (!etat)
        return 0.0f;
    if (index == kTagA)
        return etat->reel(CEtatPreset::kMotAB) <= 0.5f ? 1.0f : 0.0f;
    if (index == kTagB)
        return etat->reel(CEtatPreset::kMotAB) > 0.5f ? 1.0f : 0.0f;
    const int mot = motParametre(index);
    if (mot < 0)
        return 0.0f;
    return etat->reel(mot);
}

void CNorva::setParameter(int32_t index, float value)
{
    // A value that is not a number, from a host or a file, is refused here,
    // before it reaches a word, a converter or the engine.
    if (!etat || index < 0 || !std::isfinite(value))
        return;
    stockerParametre(index, value);
    marquerModifie(index);
    appliquerAuMoteur(index);
    echoParametre(index, value);
}

void CNorva::setParameterAutomated(int32_t index, float value)
{
    changementExterne = 0;
    setParameter(index, value);
    changementExterne = 1;
}

void CNorva::stockerParametre(int index, float& valeur)
{
    if (index > kDernierParametreStocke || index == kAB)
        return;
    const int mot = motParametre(index);
    if (mot < 0)
        return;

    switch (index)
    {
    case kPlagePitch:
        if (valeur < kPlagePitchMinimale)
            valeur = kPlagePitchPlancher;
        break;
    case kChoixFiltrage:
        if (valeur == 3.0f)
            valeur = 0.0f;
        break;
    case kChoixNombreBandes:
        // Only the 22-band layout is offered.
        valeur = 0.0f;
        break;
    default:
        break;
    }
    etat->setReel(mot, valeur);

    switch (index)
    {
    case kPitchBasse:
    case kPitchHaute:
    {
        // The pair always ends with the low frequency not above the high one:
        // the other end of the range follows the one just set.
        const float basse = interpoleTable(etat->reel(kMotPitchBasse), tableFrequencesBasses,
                                           tailleTable(tableFrequencesBasses));
        const float haute = interpoleTable(etat->reel(kMotPitchHaute), tableFrequencesHautes,
                                           tailleTable(tableFrequencesHautes));
        if (haute < basse)
        {
            if (index == kPitchBasse)
                etat->setReel(kMotPitchHaute, interpoleInverse(basse, tableFrequencesHautes,
                                                               tailleTable(tableFrequencesHautes)));
            else
                etat->setReel(kMotPitchBasse, interpoleInverse(haute, tableFrequencesBasses,
                                                               tailleTable(tableFrequencesBasses)));
        }
        break;
    }
    case kMacroDetecteur:
        regleMacroDetecteur(valeur);
        break;
    case kMacroPlagePitch:
        regleMacroPlagePitch(valeur);
        break;
    default:
        break;
    }
}

void CNorva::regleMacroDetecteur(float valeur)
{
    // The fixed settings are not the user's own changes.
    changementExterne = 1;
    const float choix = std::trunc(valeur);
    if (choix == 1.0f)
        for (const Reglage& r : kDetecteur1)
            setParameter(r.index, r.valeur);
    else if (choix == 2.0f)
        for (const Reglage& r : kDetecteur2)
            setParameter(r.index, r.valeur);
}

void CNorva::regleMacroPlagePitch(float valeur)
{
    changementExterne = 1;
    const float choix = std::trunc(valeur);
    for (int i = 0; i < 7; ++i)
    {
        if (choix == static_cast<float>(i))
        {
            setParameter(kPitchHaute, kPlagesPitch[i][0]);
            setParameter(kPitchBasse, kPlagesPitch[i][1]);
            return;
        }
    }
}

void CNorva::marquerModifie(int index)
{
    // Only the user's gestures change the preset. The flag that marks them
    // belongs to the interface thread: a MIDI change that the audio thread
    // makes during a drag is no gesture of the user's.
    if (changementExterne != 0 || estFilAudio())
        return;
    if (index <= 142)
    {
        if (index == kPitchBasse || index == kPitchHaute)
        {
            etat->setReel(kMotMacroPlagePitch, kPlagePitchLibre);
            echoValeur(kMacroPlagePitch, kPlagePitchLibre);
        }
        else if (index >= 90 && index <= 96)
        {
            etat->setReel(kMotMacroDetecteur, kDetecteurLibre);
            echoValeur(kMacroDetecteur, kDetecteurLibre);
        }
        etat->setEntier(CEtatPreset::kMotModifie, 1);
    }
    else if ((index >= 144 && index <= 154) || (index >= 167 && index <= 171) || index == kMatrice)
    {
        etat->setEntier(CEtatPreset::kMotModifie, 1);
    }
}

void CNorva::echoParametre(int index, float valeur)
{
    if (!editeur)
        return;
    if (index == kPitchBasse || index == kPitchHaute)
    {
        echoValeur(kPitchHaute, getParameter(kPitchHaute));
        echoValeur(kPitchBasse, getParameter(kPitchBasse));
    }
    else if (index == kStereoSynthese)
    {
        echoValeur(kStereoSynthese, getParameter(kStereoSynthese));
        // The pans of the stereo synthesis mean nothing when it is off, and
        // the right one nothing with a single output.
        if (etat->reel(kMotStereoSynthese) > 0.5f)
        {
            echoVisibilite(kPanGauche, false);
            echoVisibilite(kPanDroite, false);
            echoRafraichir();
        }
        else if (nombreSorties == 2)
        {
            echoVisibilite(kPanGauche, true);
            echoVisibilite(kPanDroite, true);
            echoRafraichir();
        }
    }
    else if (index == kChoixNombreBandes)
    {
        // Nothing to show.
    }
    else if (index <= kDernierParametre)
    {
        echoValeur(index, getParameter(index));
    }
    else
    {
        // A GUI-only tag: the value passes through to its controls.
        echoValeur(index, valeur);
    }

    if (etat->annoncerModifie())
        echoValeur(kTagNomPreset, valeur);
}

// ---------------------------------------------------------------------------
// Editor echoes

void CNorva::echoValeur(int tag, float valeur)
{
    EchoEditeur e{};
    e.type = EchoEditeur::valeur;
    e.tag = tag;
    e.nombre = valeur;
    deposerEcho(e);
}

void CNorva::echoVisibilite(int tag, bool visible)
{
    EchoEditeur e{};
    e.type = EchoEditeur::visibilite;
    e.tag = tag;
    e.etat = visible ? 1 : 0;
    deposerEcho(e);
}

void CNorva::echoNote(int tag, int note, int etatNote)
{
    EchoEditeur e{};
    e.type = EchoEditeur::touche;
    e.tag = tag;
    e.note = note;
    e.etat = etatNote;
    deposerEcho(e);
}

void CNorva::echoRafraichir()
{
    EchoEditeur e{};
    e.type = EchoEditeur::rafraichir;
    deposerEcho(e);
}

void CNorva::deposerEcho(const EchoEditeur& echo)
{
    if (!editeur)
        return;
    // The audio thread never calls into the editor: the interface thread
    // delivers its echoes later, in their order.
    if (estFilAudio())
        echos.deposer(echo);
    else
        livrerEcho(echo);
}

void CNorva::livrerEchos()
{
    echos.vider([this](const EchoEditeur& e) { livrerEcho(e); });
}

void CNorva::oublierEchos()
{
    echos.vider([](const EchoEditeur&) {});
}

void CNorva::livrerEcho(const EchoEditeur& echo)
{
    if (!editeur)
        return;
    switch (echo.type)
    {
    case EchoEditeur::valeur:
        editeur->majValeur(echo.tag, echo.nombre);
        break;
    case EchoEditeur::visibilite:
        editeur->majVisibilite(echo.tag, echo.etat != 0);
        break;
    case EchoEditeur::touche:
        editeur->majNote(echo.tag, echo.note, echo.etat);
        break;
    case EchoEditeur::rafraichir:
        editeur->rafraichirFrame();
        break;
    }
}
