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
#include "model/Convertisseurs.h"
#include "effect/FilAudio.h"
#include "model/TablesConversion.h"

namespace
{

// Every index's group, and the first index of the same group: one pass of
// the audio thread sends a group once, at its first changed member.
struct Affectations
{
    AffectationParametre affectation[kNombreParametres];
    int premier[kNombreParametres];

    Affectations()
        : affectation{}
        , premier{}
    {
        for (int i = 0; i < kNombreParametres; ++i)
        {
            affectation[i] = descriptionParametre(i)->affectation;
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

// Built when the library loads, from the parameter table's rows, which are
// constants: the audio thread only reads it.
const Affectations kAffectations;

// The codes of a change that waits for the audio thread; a tune it brings
// is taken in whole semitones when it came from a drag of the user's.
constexpr int kSansAttente = 0;
constexpr int kEnAttente = 1;
constexpr int kEnAttenteDemiTonsEntiers = 2;

// Words of the state record that have a name here; the groups read the
// others as parameters, by index, in the order of their setter's arguments.
constexpr int kMotBypass = 2;
constexpr int kMotPlagePitch = 96;
constexpr int kMotRoueAffectation = 652;
constexpr int kMotMolette = 650;
constexpr int kMotModeJeux = 656;
constexpr int kMotChoixDetection = 648;
// The filter ends, by parameter index.
constexpr int kParametrePasseHaut = 100;
constexpr int kParametrePasseBas = 101;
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

// The parameters of one oscillator, by index.
struct MotsVco
{
    int accord, niveau, largeur, forme, quantiteLargeur, quantiteFrequence, marche, suivi, clavier,
        quantiteSuivi, sourceLargeur, largeurCoupee, largeurMono, sourceFrequence, choixFrequence,
        frequenceMono, gamme, frequenceFiltre, resonance, gainFiltre, typeFiltre;
    int autreVco;
};
constexpr MotsVco kMotsVco[2] = {
    {1, 2, 3, 144, 4, 5, 103, 104, 105, 6, 145, 106, 107, 146, 108, 109, 110, 7, 8, 9, 111, kSourceVco2},
    {10,  11,  12,  147, 13,  14,  112, 113, 114, 15,  148,
     115, 116, 149, 117, 118, 119, 16,  17,  18,  120, kSourceVco1},
};

// The parameters of one LFO, by index.
struct MotsLfo
{
    int frequence, suivi, delai, fondu, forme, synchro, redeclenchement, largeur;
};
constexpr MotsLfo kMotsLfo[2] = {
    {76, 77, 78, 79, 150, 132, 133, 80},
    {81, 82, 83, 84, 151, 134, 135, 85},
};

// The five wave flags of the oscillator's wave choices 0..5: saw, pulse,
// triangle, sine, and the count of pulse trains.
constexpr int kFormesOnde[6][5] = {
    {1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 1, 0, 0}, {0, 1, 0, 0, 1}, {0, 1, 0, 0, 2},
};

// A word of the state record read by its number, for the words that are
// not read as a parameter's.
struct Mot
{
    int numero;
};

// The readings of the words: a parameter's by its index (its row gives the
// word and the conversion), or a named word.
struct Mots
{
    const CEtatPreset& e;

    float w(int index) const { return e.reel(motParametre(index)); }
    float w(Mot mot) const { return e.reel(mot.numero); }
    // The value in the engine's units by the row's reading: a level in dB,
    // or the row's breakpoint table.
    float valeur(int index) const
    {
        const LectureParametre& l = descriptionParametre(index)->lecture;
        if (l.type == Lecture::decibels)
            return texteDecibels(w(index), nullptr, 0);
        return interpoleTable(w(index), l.table, l.taille);
    }
    // A table of the engine's own where it does not read the value as the
    // display does.
    template <int N>
    float table(int index, const float (&t)[N]) const
    {
        return interpoleTable(w(index), t, N);
    }
    // Three states split at 1/3 and 2/3, each bound belonging to the state
    // above it.
    template <typename C>
    int mode3(C n) const
    {
        const double v = w(n);
        return v < 1.0 / 3.0 ? 0 : (v < 2.0 / 3.0 ? 1 : 2);
    }
    // The keyboard choice of an oscillator: "trans", "Off", "keyb".
    template <typename C>
    int clavier(C n) const
    {
        static const int modes[3] = {1, 0, 2};
        return modes[mode3(n)];
    }
    template <typename C>
    int quart(C n) const
    {
        const float v = w(n);
        return v < 0.25f ? 0 : (v < 0.5f ? 1 : (v < 0.75f ? 2 : 3));
    }
    // A switch shown "On" below 0.5.
    template <typename C>
    int bas(C n) const
    {
        return w(n) < 0.5f ? 1 : 0;
    }
    template <typename C>
    int haut(C n) const
    {
        return w(n) >= 0.5f ? 1 : 0;
    }
    template <typename C>
    int entier(C n) const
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
    template <typename C>
    int filtreActif(C n) const
    {
        return mode3(n) == 1 ? 0 : 1;
    }
    template <typename C>
    int filtrePlateau(C n) const
    {
        return mode3(n) == 2 ? 1 : 0;
    }
    // The modulation source code that a source word selects: the two LFOs,
    // the noise, then the other oscillator, then the tracker, which the
    // frequency modulation does not offer (it takes the other oscillator).
    template <typename C>
    int source(C n, int autreVco, int cinquieme) const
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
    case GroupeParametre::aucun:
        return;
    // These reach the effect itself, not the engine: they act on the thread
    // of the change.
    case GroupeParametre::molette:
        appliquerMolette();
        return;
    case GroupeParametre::popUp:
        popUpActif = etat->reel(kMotPopUp) >= 0.5f;
        return;
    case GroupeParametre::nomPopUp:
        nomPopUpActif = etat->reel(kMotNomPopUp) >= 0.5f;
        return;
    case GroupeParametre::extractionPitch:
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
    if (estFilAudio() && !reconfiguration.load(std::memory_order_acquire))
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
    const AffectationParametre a = kAffectations.affectation[index];
    // A tune from a drag of the user's moves in whole semitones (unless in
    // fine mode); from a file or the defaults it is taken as it stands.
    const int externe = demiTonsEntiers ? 0 : 1;

    switch (a.groupe)
    {
    case GroupeParametre::niveauSortie:
        ENVOYER(setNiveauSortie, m.valeur(0));
        break;
    case GroupeParametre::couleurBruit:
        ENVOYER(setCouleurBruit, m.w(19), m.table(19, tableGainFiltre));
        break;
    case GroupeParametre::niveauParole:
        ENVOYER(setNiveauParole, m.valeur(24));
        break;
    case GroupeParametre::niveauExcitation:
        ENVOYER(setNiveauExcitation, m.valeur(25));
        break;
    case GroupeParametre::niveauVocodeur:
        ENVOYER(setNiveauVocodeur, m.valeur(26));
        break;
    case GroupeParametre::niveauBande:
        ENVOYER(setNiveauBande, a.numero, m.valeur(27 + a.numero));
        break;
    case GroupeParametre::entree:
        ENVOYER(setNiveauEntree, m.valeur(49));
        ENVOYER(setPorteEntree, m.valeur(50), m.valeur(51), m.valeur(52), m.valeur(53), m.valeur(54));
        break;
    case GroupeParametre::glissement:
    {
        // Detection choices 0..3: RMS, rectified, and each with a fast attack.
        const float choix = m.w(Mot{kMotChoixDetection});
        int mode = 11;
        for (int c = 0; c < 4; ++c)
            if (choix == static_cast<float>(c))
                mode = 11 + c;
        ENVOYER(setGlissementBandes, m.valeur(55), mode, m.valeur(56));
        ENVOYER(setGel, m.bas(123), m.bas(124), m.bas(125), m.bas(126), m.entier(168), m.entier(169));
        break;
    }
    case GroupeParametre::extractionPitch:
    {
        float plage = m.w(Mot{kMotPlagePitch});
        if (plage < kPlagePitchMinimale)
            plage = kPlagePitchPlancher;
        const float reference = demiTons(borne(1.0f - m.w(58), kDemiTonsMaximal), nullptr, 0, externe);
        ENVOYER(setExtractionPitch, m.valeur(57), reference, texteGammeVco(plage, nullptr, 0), m.bas(136));
        break;
    }
    case GroupeParametre::limitesPitch:
        ENVOYER(setLimitesPitch, m.valeur(59), m.valeur(60), m.bas(142));
        break;
    case GroupeParametre::frequenceDecalage:
        ENVOYER(setFrequenceDecalage, m.valeur(61));
        break;
    case GroupeParametre::decalage:
        // Placement choices from the top of the selector down: speech,
        // excitation, vocoder, the whole mix.
        ENVOYER(setDecalage, m.bas(128), m.quart(127), 3 - m.quart(129), m.w(62));
        break;
    case GroupeParametre::mixageDecalage:
    {
        // With one output there is no stereo to widen.
        const float largeur = nombreSorties == 1 ? 0.0f : m.w(63);
        ENVOYER(setMixageDecalage, largeur, m.w(64), m.valeur(69), m.w(70), m.valeur(67), m.w(68),
                m.valeur(65), m.w(66));
        break;
    }
    case GroupeParametre::panoramique:
        ENVOYER(setPanoramique, m.w(72), 1.0f - m.w(73));
        break;
    case GroupeParametre::qualite:
    {
        // Filtering choices 0, 1, 2 and any other.
        const float choix = m.w(Mot{CEtatPreset::kMotChoixFiltrage});
        const int code = choix == 0.0f ? 9 : (choix == 1.0f ? 4 : (choix == 2.0f ? 7 : 2));
        ENVOYER(setQualite, code, m.valeur(75), m.valeur(74), valeurQualite(m.w(75)));
        break;
    }
    case GroupeParametre::detecteurVoise:
        ENVOYER(setDetecteurVoise, m.valeur(90), m.valeur(91), m.valeur(93), m.valeur(94), m.valeur(92),
                m.valeur(95), m.valeur(96), m.bas(166), m.entier(167));
        break;
    case GroupeParametre::modeJeu:
        ENVOYER(setModeJeu, m.valeur(97), m.bas(139), m.bas(138), m.bas(140), m.bas(141), -1);
        break;
    case GroupeParametre::pitchBend:
        ENVOYER(setPitchBend, 2.0f * m.w(98) - 1.0f, -1);
        break;
    case GroupeParametre::frequencesExtremes:
        ENVOYER(setFrequencesExtremes, m.valeur(kParametrePasseBas), m.valeur(kParametrePasseHaut));
        break;
    case GroupeParametre::contourne:
        ENVOYER(setContourne, m.bas(Mot{kMotBypass}));
        break;
    case GroupeParametre::stereo:
        ENVOYER(setStereo, m.bas(130), m.bas(131));
        break;
    case GroupeParametre::polyphonie:
    {
        // Play modes 0..4: poly, then mono, unison of 2, 4 and 8 voices.
        static const int modes[5][2] = {{0, 1}, {3, 1}, {3, 2}, {3, 4}, {3, 8}};
        const float choix = m.w(Mot{kMotModeJeux});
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
    case GroupeParametre::rejeuNotes:
        rejouerNotesTenues(false);
        break;

    case GroupeParametre::accordVco:
    {
        const MotsVco& v = kMotsVco[a.numero];
        ENVOYER(setAccordVco, a.numero,
                demiTons(borne(m.w(v.accord), kDemiTonsMaximal), nullptr, 0, externe));
        break;
    }
    case GroupeParametre::niveauVco:
    {
        const MotsVco& v = kMotsVco[a.numero];
        ENVOYER(setNiveauVco, a.numero, m.valeur(v.niveau), m.mode3(v.marche));
        break;
    }
    case GroupeParametre::largeurVco:
        ENVOYER(setLargeurVco, a.numero, m.table(kMotsVco[a.numero].largeur, tableLargeur));
        break;
    case GroupeParametre::modulationLargeur:
    {
        // The switch is "On" below 0.5; "Off" sends no amount at all.
        const MotsVco& v = kMotsVco[a.numero];
        const float quantite = m.haut(v.largeurCoupee) ? 0.0f : m.w(v.quantiteLargeur);
        ENVOYER(setModulationLargeur, a.numero, m.source(v.sourceLargeur, v.autreVco, kSourceTracker),
                quantite, m.haut(v.largeurMono));
        break;
    }
    case GroupeParametre::modulationFrequence:
    {
        // "On", "Low" (the amount unscaled) or "Off".
        const MotsVco& v = kMotsVco[a.numero];
        const int choix = m.mode3(v.choixFrequence);
        const float quantite = choix < 2 ? m.w(v.quantiteFrequence) : 0.0f;
        ENVOYER(setModulationFrequence, a.numero, m.source(v.sourceFrequence, v.autreVco, v.autreVco),
                quantite, m.haut(v.frequenceMono), choix == 1 ? 1 : 0);
        break;
    }
    case GroupeParametre::suiviVco:
    {
        const MotsVco& v = kMotsVco[a.numero];
        ENVOYER(setSuiviVco, a.numero, m.mode3(v.suivi), m.w(v.quantiteSuivi));
        break;
    }
    case GroupeParametre::modeClavierVco:
        ENVOYER(setModeClavierVco, a.numero, m.clavier(kMotsVco[a.numero].clavier));
        break;
    case GroupeParametre::gammeVco:
        ENVOYER(setGammeVco, a.numero, texteGammeVco(m.w(kMotsVco[a.numero].gamme), nullptr, 0));
        break;
    case GroupeParametre::formeOndeVco:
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
    case GroupeParametre::filtreVco:
    {
        const MotsVco& v = kMotsVco[a.numero];
        const int plateau = m.filtrePlateau(v.typeFiltre);
        ENVOYER(setFiltreVco, a.numero, m.filtreActif(v.typeFiltre), plateau, m.valeur(v.frequenceFiltre),
                valeurResonance(m.w(v.resonance), plateau), m.valeur(v.gainFiltre));
        break;
    }
    case GroupeParametre::niveauBruit:
        ENVOYER(setNiveauBruit, m.valeur(20), m.mode3(121));
        break;
    case GroupeParametre::filtreBruit:
    {
        const int plateau = m.filtrePlateau(122);
        ENVOYER(setFiltreBruit, m.filtreActif(122), plateau, m.valeur(21), valeurResonance(m.w(22), plateau),
                m.valeur(23));
        break;
    }
    case GroupeParametre::desaccord:
        ENVOYER(setDesaccord, m.w(71));
        break;
    case GroupeParametre::lfo:
    {
        const MotsLfo& l = kMotsLfo[a.numero];
        ENVOYER(setLfo, a.numero, m.valeur(l.frequence), static_cast<float>(rapportTempo(m.w(l.frequence))),
                m.w(l.suivi), m.entier(l.forme), m.bas(l.synchro), m.bas(l.redeclenchement),
                static_cast<float>(tempo), m.valeur(l.delai), m.valeur(l.fondu), m.w(l.largeur));
        break;
    }
    case GroupeParametre::enveloppeVca:
        ENVOYER(setAttaqueVca, 0, m.valeur(86));
        ENVOYER(setDecroissanceVca, 0, m.valeur(87));
        ENVOYER(setMaintienVca, 0, m.w(88));
        ENVOYER(setRelachementVca, 0, m.valeur(89));
        break;
    case GroupeParametre::affectationPedale:
        ENVOYER(setAffectationPedale, m.entier(153));
        break;
    case GroupeParametre::affectationVelocite:
        ENVOYER(setAffectationVelocite, m.entier(157));
        break;

    case GroupeParametre::aucun:
    case GroupeParametre::molette:
    case GroupeParametre::popUp:
    case GroupeParametre::nomPopUp:
        break;
    }
}
