// The application of parameter changes to the engine: the words of the
// changed parameter's group are read from the state record, converted into
// the engine's units (dB, Hz, ms, ratios, modes and flags) and handed to its
// setters. A group is always sent whole, so changing any member re-reads all
// of its words.
//
// The engine has one writer, the audio thread. A change made on any other
// thread (the editor, a preset load, the defaults) is stored in the state
// record at once by the caller and only marked here; the audio thread sends
// it at the start of its next host block, in index order, once however often
// the index changed in between. A change made on the audio thread (MIDI bend
// and wheel, the tempo-synced LFO rates) is sent at once.
#include <cmath>

#include "effect/CNorva.h"
#include "effect/Convertisseurs.h"
#include "effect/FilAudio.h"
#include "effect/TablesConversion.h"

namespace
{

enum class Groupe
{
    aucun,
    niveauSortie,
    accordVco,
    niveauVco,
    largeurVco,
    modulationLargeur,
    modulationFrequence,
    suiviVco,
    modeClavierVco,
    gammeVco,
    formeOndeVco,
    filtreVco,
    couleurBruit,
    niveauBruit,
    filtreBruit,
    niveauParole,
    niveauExcitation,
    niveauVocodeur,
    niveauBande,
    entree,
    glissement,
    extractionPitch,
    limitesPitch,
    frequenceDecalage,
    decalage,
    mixageDecalage,
    desaccord,
    panoramique,
    qualite,
    lfo,
    enveloppeVca,
    detecteurVoise,
    modeJeu,
    pitchBend,
    molette,
    frequencesExtremes,
    contourne,
    stereo,
    polyphonie,
    affectationPedale,
    affectationVelocite,
    popUp,
    nomPopUp,
    rejeuNotes,
};

// The group of an index and which of its kind: oscillator or LFO 0 or 1, or
// the band.
struct Affectation
{
    Groupe groupe;
    int numero;
};

constexpr bool entre(int i, int premier, int dernier)
{
    return i >= premier && i <= dernier;
}

constexpr Affectation affectationDe(int i)
{
    using G = Groupe;
    if (i == 0)
        return {G::niveauSortie, 0};
    if (i == 1 || i == 10)
        return {G::accordVco, i == 10 ? 1 : 0};
    if (i == 2 || i == 103)
        return {G::niveauVco, 0};
    if (i == 11 || i == 112)
        return {G::niveauVco, 1};
    if (i == 3 || i == 12)
        return {G::largeurVco, i == 12 ? 1 : 0};
    if (i == 4 || i == 106 || i == 107 || i == 145)
        return {G::modulationLargeur, 0};
    if (i == 13 || i == 115 || i == 116 || i == 148)
        return {G::modulationLargeur, 1};
    if (i == 5 || i == 108 || i == 109 || i == 146)
        return {G::modulationFrequence, 0};
    if (i == 14 || i == 117 || i == 118 || i == 149)
        return {G::modulationFrequence, 1};
    if (i == 6 || i == 104)
        return {G::suiviVco, 0};
    if (i == 15 || i == 113)
        return {G::suiviVco, 1};
    if (i == 105 || i == 114)
        return {G::modeClavierVco, i == 114 ? 1 : 0};
    if (i == 110 || i == 119)
        return {G::gammeVco, i == 119 ? 1 : 0};
    if (i == 144 || i == 147)
        return {G::formeOndeVco, i == 147 ? 1 : 0};
    if (entre(i, 7, 9) || i == 111)
        return {G::filtreVco, 0};
    if (entre(i, 16, 18) || i == 120)
        return {G::filtreVco, 1};
    if (i == 19)
        return {G::couleurBruit, 0};
    if (i == 20 || i == 121)
        return {G::niveauBruit, 0};
    if (entre(i, 21, 23) || i == 122)
        return {G::filtreBruit, 0};
    if (i == 24)
        return {G::niveauParole, 0};
    if (i == 25)
        return {G::niveauExcitation, 0};
    if (i == 26)
        return {G::niveauVocodeur, 0};
    if (entre(i, 27, 48))
        return {G::niveauBande, i - 27};
    if (entre(i, 49, 54))
        return {G::entree, 0};
    if (i == 55 || i == 56 || entre(i, 123, 126) || entre(i, 168, 170))
        return {G::glissement, 0};
    if (i == 57 || i == 58 || i == 136 || i == 137)
        return {G::extractionPitch, 0};
    if (i == 59 || i == 60 || i == 142)
        return {G::limitesPitch, 0};
    if (i == 61)
        return {G::frequenceDecalage, 0};
    if (i == 62 || entre(i, 127, 129))
        return {G::decalage, 0};
    if (entre(i, 63, 70))
        return {G::mixageDecalage, 0};
    if (i == 71)
        return {G::desaccord, 0};
    if (i == 72 || i == 73)
        return {G::panoramique, 0};
    if (i == 74 || i == 75 || i == 171)
        return {G::qualite, 0};
    if (entre(i, 76, 80) || i == 132 || i == 133 || i == 150)
        return {G::lfo, 0};
    if (entre(i, 81, 85) || i == 134 || i == 135 || i == 151)
        return {G::lfo, 1};
    if (entre(i, 86, 89))
        return {G::enveloppeVca, 0};
    if (entre(i, 90, 96) || i == 166 || i == 167)
        return {G::detecteurVoise, 0};
    if (i == 97 || entre(i, 138, 141))
        return {G::modeJeu, 0};
    if (i == 98)
        return {G::pitchBend, 0};
    if (i == 99)
        return {G::molette, 0};
    if (i == 100 || i == 101)
        return {G::frequencesExtremes, 0};
    if (i == 102)
        return {G::contourne, 0};
    if (i == 130 || i == 131)
        return {G::stereo, 0};
    if (i == 152)
        return {G::polyphonie, 0};
    if (i == 153)
        return {G::affectationPedale, 0};
    if (i == 157)
        return {G::affectationVelocite, 0};
    if (i == 163)
        return {G::popUp, 0};
    if (i == 164)
        return {G::nomPopUp, 0};
    if (i == 178)
        return {G::rejeuNotes, 0};
    return {G::aucun, 0};
}

// Every index's group, and the first index of the same group: one pass of
// the audio thread sends a group once, at its first changed member.
struct Affectations
{
    Affectation affectation[kNombreParametres];
    int premier[kNombreParametres];

    constexpr Affectations()
        : affectation{}
        , premier{}
    {
        for (int i = 0; i < kNombreParametres; ++i)
        {
            affectation[i] = affectationDe(i);
            premier[i] = i;
            for (int j = 0; j < i; ++j)
            {
                if (affectation[j].groupe == affectation[i].groupe &&
                    affectation[j].numero == affectation[i].numero)
                {
                    premier[i] = j;
                    break;
                }
            }
        }
    }
};

constexpr Affectations kAffectations;

// The codes of a change that waits for the audio thread; a tune it brings
// is taken in whole semitones when it came from a drag of the user's.
constexpr int kSansAttente = 0;
constexpr int kEnAttente = 1;
constexpr int kEnAttenteDemiTonsEntiers = 2;

// Words of the state record that have a name here; the groups read the
// others by number, in the order of their setter's arguments.
constexpr int kMotBypass = 2;
constexpr int kMotPlagePitch = 96;
constexpr int kMotRoueAffectation = 652;
constexpr int kMotMolette = 650;
constexpr int kMotModeJeux = 656;
constexpr int kMotChoixDetection = 648;
constexpr int kMotPopUp = 746;
constexpr int kMotNomPopUp = 747;
constexpr int kTagClavier = 223;
constexpr int kVelociteRejeu = 64;

// The smallest pitch range: below it the tracker would have no room.
constexpr float kPlagePitchMinimale = 0.16666667f;
constexpr float kPlagePitchPlancher = 0.25f;

// A word becomes an int only within this range: stored values are not
// limited to their controls' range, and a float beyond an int's range has
// no int. Every mode and flag the engine knows lies well inside it.
constexpr float kEntierMaximal = 1.0e6f;

// A semitone control read beyond this range would give a ratio that is no
// longer a number the engine can use; inside it a ratio stays finite.
constexpr float kDemiTonsMaximal = 10.0f;

// Modulation source codes of the other oscillator and of the tracker.
constexpr int kSourceVco1 = 18;
constexpr int kSourceVco2 = 19;
constexpr int kSourceTracker = 20;

// The words of one oscillator's parameters.
struct MotsVco
{
    int accord, niveau, largeur, forme, quantiteLargeur, quantiteFrequence, marche, suivi, clavier,
        quantiteSuivi, sourceLargeur, largeurCoupee, largeurMono, sourceFrequence, choixFrequence,
        frequenceMono, gamme, frequenceFiltre, resonance, gainFiltre, typeFiltre;
    int autreVco;
};
constexpr MotsVco kMotsVco[2] = {
    {4, 6, 7, 5, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, kSourceVco2},
    {26, 28, 29, 27, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, kSourceVco1},
};

// The words of one LFO's parameters.
struct MotsLfo
{
    int frequence, suivi, delai, fondu, forme, synchro, redeclenchement, largeur;
};
constexpr MotsLfo kMotsLfo[2] = {
    {120, 121, 122, 123, 124, 125, 126, 127},
    {128, 129, 130, 131, 132, 133, 134, 135},
};

// The five wave flags of the oscillator's wave choices 0..5: saw, pulse,
// triangle, sine, and the count of pulse trains.
constexpr int kFormesOnde[6][5] = {
    {1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 1, 0, 0}, {0, 1, 0, 0, 1}, {0, 1, 0, 0, 2},
};

// The readings of a word.
struct Mots
{
    const CEtatPreset& e;

    float w(int n) const { return e.reel(n); }
    template <int N>
    float table(int n, const float (&t)[N]) const
    {
        return interpoleTable(w(n), t, N);
    }
    float dB(int n) const { return texteDecibels(w(n), nullptr, 0); }
    // Three states split at 1/3 and 2/3, each bound belonging to the state
    // above it.
    int mode3(int n) const
    {
        const double v = w(n);
        return v < 1.0 / 3.0 ? 0 : (v < 2.0 / 3.0 ? 1 : 2);
    }
    // The keyboard choice of an oscillator: "trans", "Off", "keyb".
    int clavier(int n) const
    {
        static const int modes[3] = {1, 0, 2};
        return modes[mode3(n)];
    }
    int quart(int n) const
    {
        const float v = w(n);
        return v < 0.25f ? 0 : (v < 0.5f ? 1 : (v < 0.75f ? 2 : 3));
    }
    // A switch shown "On" below 0.5.
    int bas(int n) const { return w(n) < 0.5f ? 1 : 0; }
    int haut(int n) const { return w(n) >= 0.5f ? 1 : 0; }
    int entier(int n) const
    {
        float v = w(n);
        if (!(v > -kEntierMaximal))
            v = std::isnan(v) ? 0.0f : -kEntierMaximal;
        if (v > kEntierMaximal)
            v = kEntierMaximal;
        return static_cast<int>(v);
    }
    // Filter type of a voice or noise filter: "LowPass", "Off", "HighShelf",
    // as (on, shelf).
    int filtreActif(int n) const { return mode3(n) == 1 ? 0 : 1; }
    int filtrePlateau(int n) const { return mode3(n) == 2 ? 1 : 0; }
    // The modulation source code that a source word selects: the two LFOs,
    // the noise, then the other oscillator, then the tracker, which the
    // frequency modulation does not offer (it takes the other oscillator).
    int source(int n, int autreVco, int cinquieme) const
    {
        const float v = w(n);
        if (v == 0.0f)
            return 15;
        if (v == 1.0f)
            return 16;
        if (v == 2.0f)
            return 17;
        if (v == 3.0f)
            return autreVco;
        return cinquieme;
    }
};

float borne(float v, float limite)
{
    return v < -limite ? -limite : (v > limite ? limite : v);
}

} // namespace

#define ENVOYER(operation, ...) envoyer(#operation, &CMoteurVocodeur::operation, __VA_ARGS__)

template <typename... P, typename... A>
void CNorva::envoyer(const char* nom, void (CMoteurVocodeur::*operation)(P...), A... arguments)
{
    static_assert(sizeof...(A) == sizeof...(P), "one value per argument");
    static_assert(sizeof...(A) <= AppelMoteur::kArgumentsMax, "room for every argument");
    if (observateurMoteur)
    {
        const AppelMoteur appel{
            nom, static_cast<int>(sizeof...(A)), {static_cast<double>(static_cast<P>(arguments))...}};
        observateurMoteur->appel(appel);
    }
    (moteur.*operation)(static_cast<P>(arguments)...);
}

void CNorva::appliquerAuMoteur(int index)
{
    if (index < 0 || index >= kNombreParametres || !etat)
        return;
    switch (kAffectations.affectation[index].groupe)
    {
    case Groupe::aucun:
        return;
    // These reach the effect itself, not the engine: they act on the thread
    // of the change.
    case Groupe::molette:
        appliquerMolette();
        return;
    case Groupe::popUp:
        popUpActif = etat->reel(kMotPopUp) >= 0.5f ? 1 : 0;
        return;
    case Groupe::nomPopUp:
        nomPopUpActif = etat->reel(kMotNomPopUp) >= 0.5f ? 1 : 0;
        return;
    case Groupe::extractionPitch:
        // A pitch range too small for the tracker, as a file may hold it,
        // is widened in the record as well as for the engine.
        if (etat->reel(kMotPlagePitch) < kPlagePitchMinimale)
            etat->setReel(kMotPlagePitch, kPlagePitchPlancher);
        break;
    default:
        break;
    }

    // On the audio thread the engine is ours, unless the interface thread
    // is changing its sample rate while the host has not started audio.
    if (estFilAudio() && reconfiguration.load(std::memory_order_acquire) == 0)
    {
        appliquerGroupe(index, false);
        return;
    }
    const bool entiers = changementExterne == 0 && !estFilAudio();
    // The words were stored before this mark: the audio thread that takes
    // the mark reads them.
    changementsEnAttente[index].store(entiers ? kEnAttenteDemiTonsEntiers : kEnAttente,
                                      std::memory_order_release);
}

void CNorva::appliquerChangementsEnAttente()
{
    if (!etat)
        return;
    bool envoye[kNombreParametres] = {};
    for (int i = 0; i < kNombreParametres; ++i)
    {
        const int attente = changementsEnAttente[i].exchange(kSansAttente, std::memory_order_acquire);
        if (attente == kSansAttente)
            continue;
        // Sending a group once sends all its members' words as they are now.
        const int premier = kAffectations.premier[i];
        if (envoye[premier])
            continue;
        envoye[premier] = true;
        appliquerGroupe(i, attente == kEnAttenteDemiTonsEntiers);
    }
}

void CNorva::appliquerMolette()
{
    // The wheel's value becomes the value of the parameter it is assigned to.
    const float v = etat->reel(kMotMolette);
    const float affectation = etat->reel(kMotRoueAffectation);
    if (affectation == 1.0f)
    {
        setParameter(55, v);
    }
    else if (affectation == 2.0f)
    {
        setParameter(4, v);
    }
    else if (affectation == 3.0f)
    {
        setParameter(13, v);
    }
    else if (affectation == 4.0f)
    {
        setParameter(4, v);
        setParameter(13, v);
    }
    else if (affectation == 5.0f)
    {
        setParameter(5, v);
    }
    else if (affectation == 6.0f)
    {
        setParameter(14, v);
    }
    else if (affectation == 7.0f)
    {
        setParameter(5, v);
        setParameter(14, v);
    }
}

void CNorva::rejouerNotesTenues(bool eteindreDabord)
{
    const int premier = CEtatPreset::kPremiereNoteTenue;
    const int n = CEtatPreset::kNombreNotesTenues;
    if (eteindreDabord)
    {
        for (int i = 0; i < n; ++i)
        {
            const int note = etat->entier(premier + i);
            if (note > 0)
                ENVOYER(ajouteNote, note, 0, kVelociteRejeu);
        }
        for (int i = 0; i < n; ++i)
        {
            const int note = etat->entier(premier + i);
            if (note > 0)
                ENVOYER(ajouteNote, note, 1, kVelociteRejeu);
        }
        return;
    }
    for (int i = 0; i < n; ++i)
    {
        const int note = etat->entier(premier + i);
        if (note > 0)
        {
            ENVOYER(ajouteNote, note, 1, kVelociteRejeu);
            echoNote(kTagClavier, note, 1);
        }
    }
}

void CNorva::appliquerGroupe(int index, bool demiTonsEntiers)
{
    const Mots m{*etat};
    const Affectation a = kAffectations.affectation[index];
    // A tune from a drag of the user's moves in whole semitones (unless in
    // fine mode); from a file or the defaults it is taken as it stands.
    const int externe = demiTonsEntiers ? 0 : 1;

    switch (a.groupe)
    {
    case Groupe::niveauSortie:
        ENVOYER(setNiveauSortie, m.dB(1));
        break;
    case Groupe::couleurBruit:
        ENVOYER(setCouleurBruit, m.w(47), m.table(47, tableGainFiltre));
        break;
    case Groupe::niveauParole:
        ENVOYER(setNiveauParole, m.dB(60));
        break;
    case Groupe::niveauExcitation:
        ENVOYER(setNiveauExcitation, m.dB(61));
        break;
    case Groupe::niveauVocodeur:
        ENVOYER(setNiveauVocodeur, m.dB(62));
        break;
    case Groupe::niveauBande:
        ENVOYER(setNiveauBande, a.numero, m.dB(63 + a.numero));
        break;
    case Groupe::entree:
        ENVOYER(setNiveauEntree, m.dB(59));
        ENVOYER(setPorteEntree, m.dB(58), m.table(56, tableSeuils), m.table(57, tableSeuils),
                m.table(55, tableAttaqueGate), m.table(54, tableRelachementGate));
        break;
    case Groupe::glissement:
    {
        // Detection choices 0..3: RMS, rectified, and each with a fast attack.
        const float choix = m.w(kMotChoixDetection);
        int mode = 11;
        for (int c = 0; c < 4; ++c)
            if (choix == static_cast<float>(c))
                mode = 11 + c;
        ENVOYER(setGlissementBandes, m.table(85, tableSlew), mode, m.table(86, tablePenteSlew));
        ENVOYER(setGel, m.bas(87), m.bas(88), m.bas(89), m.bas(90), m.entier(91), m.entier(92));
        break;
    }
    case Groupe::extractionPitch:
    {
        float plage = m.w(kMotPlagePitch);
        if (plage < kPlagePitchMinimale)
            plage = kPlagePitchPlancher;
        const float reference = demiTons(borne(1.0f - m.w(94), kDemiTonsMaximal), nullptr, 0, externe);
        ENVOYER(setExtractionPitch, m.table(93, tableQualitePitch), reference,
                texteGammeVco(plage, nullptr, 0), m.bas(95));
        break;
    }
    case Groupe::limitesPitch:
        ENVOYER(setLimitesPitch, m.table(98, tableFrequencesBasses), m.table(99, tableFrequencesHautes),
                m.bas(97));
        break;
    case Groupe::frequenceDecalage:
        ENVOYER(setFrequenceDecalage, m.table(101, tableFrequencesBasses));
        break;
    case Groupe::decalage:
        // Placement choices from the top of the selector down: speech,
        // excitation, vocoder, the whole mix.
        ENVOYER(setDecalage, m.bas(104), m.quart(103), 3 - m.quart(106), m.w(102));
        break;
    case Groupe::mixageDecalage:
    {
        // With one output there is no stereo to widen.
        const float largeur = nombreSorties == 1 ? 0.0f : m.w(107);
        ENVOYER(setMixageDecalage, largeur, m.w(108), m.dB(113), m.w(114), m.dB(111), m.w(112), m.dB(109),
                m.w(110));
        break;
    }
    case Groupe::panoramique:
        ENVOYER(setPanoramique, m.w(116), 1.0f - m.w(117));
        break;
    case Groupe::qualite:
    {
        // Filtering choices 0, 1, 2 and any other.
        const float choix = m.w(CEtatPreset::kMotChoixFiltrage);
        const int code = choix == 0.0f ? 9 : (choix == 1.0f ? 4 : (choix == 2.0f ? 7 : 2));
        ENVOYER(setQualite, code, m.table(119, tableQualite), m.table(118, tablePenteQualite),
                valeurQualite(m.w(119)));
        break;
    }
    case Groupe::detecteurVoise:
        ENVOYER(setDetecteurVoise, m.table(149, tableSlew), m.table(150, tableSlew),
                m.table(152, tableSeuilNiveau), m.table(154, tableFrequencesHautes),
                m.table(151, tableSeuils), m.table(155, tableOuvertureFermeture),
                m.table(156, tableOuvertureFermeture), m.bas(158), m.entier(159));
        break;
    case Groupe::modeJeu:
        ENVOYER(setModeJeu, m.table(657, tableEnveloppe), m.bas(658), m.bas(659), m.bas(660), m.bas(661), -1);
        break;
    case Groupe::pitchBend:
        ENVOYER(setPitchBend, 2.0f * m.w(649) - 1.0f, -1);
        break;
    case Groupe::frequencesExtremes:
        ENVOYER(setFrequencesExtremes, m.table(CEtatPreset::kMotFrequencePasseBas, tableFrequencesBasses),
                m.table(CEtatPreset::kMotFrequencePasseHaut, tableFrequencesHautes));
        break;
    case Groupe::contourne:
        ENVOYER(setContourne, m.bas(kMotBypass));
        break;
    case Groupe::stereo:
        ENVOYER(setStereo, m.bas(160), m.bas(161));
        break;
    case Groupe::polyphonie:
    {
        // Play modes 0..4: poly, then mono, unison of 2, 4 and 8 voices.
        static const int modes[5][2] = {{0, 1}, {3, 1}, {3, 2}, {3, 4}, {3, 8}};
        const float choix = m.w(kMotModeJeux);
        int mode = 0, nombre = 1;
        for (int c = 0; c < 5; ++c)
        {
            if (choix == static_cast<float>(c))
            {
                mode = modes[c][0];
                nombre = modes[c][1];
            }
        }
        ENVOYER(setPolyphonie, mode, -1, nombre);
        // The held notes start again under the new mode.
        rejouerNotesTenues(true);
        break;
    }
    case Groupe::rejeuNotes:
        rejouerNotesTenues(false);
        break;

    case Groupe::accordVco:
    {
        const MotsVco& v = kMotsVco[a.numero];
        ENVOYER(setAccordVco, a.numero,
                demiTons(borne(m.w(v.accord), kDemiTonsMaximal), nullptr, 0, externe));
        break;
    }
    case Groupe::niveauVco:
    {
        const MotsVco& v = kMotsVco[a.numero];
        ENVOYER(setNiveauVco, a.numero, m.dB(v.niveau), m.mode3(v.marche));
        break;
    }
    case Groupe::largeurVco:
        ENVOYER(setLargeurVco, a.numero, m.table(kMotsVco[a.numero].largeur, tableLargeur));
        break;
    case Groupe::modulationLargeur:
    {
        // The switch is "On" below 0.5; "Off" sends no amount at all.
        const MotsVco& v = kMotsVco[a.numero];
        const float quantite = m.haut(v.largeurCoupee) ? 0.0f : m.w(v.quantiteLargeur);
        ENVOYER(setModulationLargeur, a.numero, m.source(v.sourceLargeur, v.autreVco, kSourceTracker),
                quantite, m.haut(v.largeurMono));
        break;
    }
    case Groupe::modulationFrequence:
    {
        // "On", "Low" (the amount unscaled) or "Off".
        const MotsVco& v = kMotsVco[a.numero];
        const int choix = m.mode3(v.choixFrequence);
        const float quantite = choix < 2 ? m.w(v.quantiteFrequence) : 0.0f;
        ENVOYER(setModulationFrequence, a.numero, m.source(v.sourceFrequence, v.autreVco, v.autreVco),
                quantite, m.haut(v.frequenceMono), choix == 1 ? 1 : 0);
        break;
    }
    case Groupe::suiviVco:
    {
        const MotsVco& v = kMotsVco[a.numero];
        ENVOYER(setSuiviVco, a.numero, m.mode3(v.suivi), m.w(v.quantiteSuivi));
        break;
    }
    case Groupe::modeClavierVco:
        ENVOYER(setModeClavierVco, a.numero, m.clavier(kMotsVco[a.numero].clavier));
        break;
    case Groupe::gammeVco:
        ENVOYER(setGammeVco, a.numero, texteGammeVco(m.w(kMotsVco[a.numero].gamme), nullptr, 0));
        break;
    case Groupe::formeOndeVco:
    {
        static const int aucune[5] = {0, 0, 0, 0, 0};
        const float choix = m.w(kMotsVco[a.numero].forme);
        const int* f = aucune;
        for (int c = 0; c < 6; ++c)
            if (choix == static_cast<float>(c))
                f = kFormesOnde[c];
        ENVOYER(setFormeOndeVco, a.numero, f[0], f[1], f[2], f[3], f[4]);
        break;
    }
    case Groupe::filtreVco:
    {
        const MotsVco& v = kMotsVco[a.numero];
        const int plateau = m.filtrePlateau(v.typeFiltre);
        ENVOYER(setFiltreVco, a.numero, m.filtreActif(v.typeFiltre), plateau,
                m.table(v.frequenceFiltre, tableFrequenceFiltre), valeurResonance(m.w(v.resonance), plateau),
                m.table(v.gainFiltre, tableGainFiltre));
        break;
    }
    case Groupe::niveauBruit:
        ENVOYER(setNiveauBruit, m.dB(48), m.mode3(49));
        break;
    case Groupe::filtreBruit:
    {
        const int plateau = m.filtrePlateau(53);
        ENVOYER(setFiltreBruit, m.filtreActif(53), plateau, m.table(50, tableFrequenceFiltre),
                valeurResonance(m.w(51), plateau), m.table(52, tableGainFiltre));
        break;
    }
    case Groupe::desaccord:
        ENVOYER(setDesaccord, m.w(115));
        break;
    case Groupe::lfo:
    {
        const MotsLfo& l = kMotsLfo[a.numero];
        ENVOYER(setLfo, a.numero, m.table(l.frequence, tableFrequenceLfo),
                static_cast<float>(rapportTempo(m.w(l.frequence))), m.w(l.suivi), m.entier(l.forme),
                m.bas(l.synchro), m.bas(l.redeclenchement), static_cast<float>(tempo),
                m.table(l.delai, tableDelaiLfo), m.table(l.fondu, tableDelaiLfo), m.w(l.largeur));
        break;
    }
    case Groupe::enveloppeVca:
        ENVOYER(setAttaqueVca, 0, m.table(136, tableEnveloppe));
        ENVOYER(setDecroissanceVca, 0, m.table(137, tableEnveloppe));
        ENVOYER(setMaintienVca, 0, m.w(138));
        ENVOYER(setRelachementVca, 0, m.table(139, tableEnveloppe));
        break;
    case Groupe::affectationPedale:
        ENVOYER(setAffectationPedale, m.entier(651));
        break;
    case Groupe::affectationVelocite:
        ENVOYER(setAffectationVelocite, m.entier(654));
        break;

    case Groupe::aucun:
    case Groupe::molette:
    case Groupe::popUp:
    case Groupe::nomPopUp:
        break;
    }
}
