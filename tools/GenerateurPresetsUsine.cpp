// Writes the factory preset bank: an information file and a parameter file
// per slot, in the formats the plug-in reads. Every preset starts from the
// factory defaults of the parameter table and changes only what makes its
// sound; the changes are written here in the units the panel shows (dB, Hz,
// ms, semitones, named switch states) and turned into the stored 0..1 words
// through the same breakpoint tables the plug-in reads them with.
//
//   tarvo-presets-usine FOLDER
//
// rewrites FOLDER/preset0000.inf/.prt and the following slots.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "model/Convertisseurs.h"
#include "model/TableParametres.h"
#include "model/TablesConversion.h"

namespace
{

// Parameter indices used by the bank.
enum Index
{
    kVolumeGeneral = 0,
    kAccordVco1 = 1,
    kNiveauVco1 = 2,
    kLargeurVco1 = 3,
    kPwmVco1 = 4,
    kFmVco1 = 5,
    kSuiviVco1 = 6,
    kFreqFiltreVco1 = 7,
    kResFiltreVco1 = 8,
    kAccordVco2 = 10,
    kNiveauVco2 = 11,
    kLargeurVco2 = 12,
    kPwmVco2 = 13,
    kFmVco2 = 14,
    kSuiviVco2 = 15,
    kFreqFiltreVco2 = 16,
    kResFiltreVco2 = 17,
    kCouleurBruit = 19,
    kNiveauBruit = 20,
    kFreqFiltreBruit = 21,
    kResFiltreBruit = 22,
    kNiveauParole = 24,
    kNiveauExcitation = 25,
    kNiveauVocodeur = 26,
    kNiveauBande1 = 27,
    kNiveauEntree = 49,
    kNiveauPorte = 50,
    kOuverturePorte = 51,
    kFermeturePorte = 52,
    kAttaquePorte = 53,
    kRelachementPorte = 54,
    kGlissement = 55,
    kPenteGlissement = 56,
    kFrequenceDecalage = 61,
    kQuantiteDecalage = 62,
    kStereoDecalage = 63,
    kDosageDecalage = 64,
    kGainHaut = 65,
    kPanHaut = 66,
    kGainBas = 67,
    kPanBas = 68,
    kGainSec = 69,
    kDesaccord = 71,
    kPanGauche = 72,
    kPanDroit = 73,
    kPenteQualite = 74,
    kQualite = 75,
    kFreqLfo1 = 76,
    kLargeurLfo1 = 80,
    kFreqLfo2 = 81,
    kAttaque = 86,
    kDecroissance = 87,
    kMaintien = 88,
    kRelachement = 89,
    kGlide = 97,
    kFrequenceBandeBasse = 101,
    kModeVco1 = 103,
    kSuiviModeVco1 = 104,
    kClavierVco1 = 105,
    kPwmOffVco1 = 106,
    kFmOffVco1 = 108,
    kGammeVco1 = 110,
    kTypeFiltreVco1 = 111,
    kModeVco2 = 112,
    kSuiviModeVco2 = 113,
    kClavierVco2 = 114,
    kPwmOffVco2 = 115,
    kPwmMonoVco2 = 116,
    kFmOffVco2 = 117,
    kGammeVco2 = 119,
    kTypeFiltreVco2 = 120,
    kModeBruit = 121,
    kTypeFiltreBruit = 122,
    kGel = 123,
    kGelFiltres = 124,
    kGelPitch = 125,
    kGelVoisement = 126,
    kPitchDecalage = 127,
    kDecalageActif = 128,
    kPlacementDecalage = 129,
    kSyntheseStereo = 131,
    kSyncLfo1 = 132,
    kSyncLfo2 = 134,
    kLegato = 138,
    kPortamento = 139,
    kNoteTenue = 141,
    kFormeVco1 = 144,
    kSourcePwmVco1 = 145,
    kSourceFmVco1 = 146,
    kFormeVco2 = 147,
    kSourcePwmVco2 = 148,
    kSourceFmVco2 = 149,
    kFormeLfo1 = 150,
    kModeJeu = 152,
    kSourceGelInterne = 168,
    kSourceGelMidi = 169,
};

constexpr int kNombreBandes = 22;

// Stored words of the panel's states.
constexpr float kOui = 0.0f; // two-state switches read "On" below 0.5
constexpr float kNon = 1.0f;
// Three-state selectors, the middle of each third.
constexpr float kPremier = 1.0f / 6.0f;
constexpr float kMilieu = 0.5f;
constexpr float kDernier = 5.0f / 6.0f;
// On/Off/Gate of the carriers: always on, off, or gated by the voiced
// (oscillators) or unvoiced (noise) envelope.
constexpr float kPorteurOn = kPremier;
constexpr float kPorteurOff = kMilieu;
constexpr float kPorteurPorte = kDernier;
// Filter types: low-pass, none, high shelf.
constexpr float kPasseBas = kPremier;
constexpr float kSansFiltre = kMilieu;
// Pitch follow of an oscillator: the tracker at one semitone per semitone,
// none, or a variable amount.
constexpr float kSuiviCal = kPremier;
constexpr float kSuiviOff = kMilieu;
// Keyboard of an oscillator: transposed by the keys, none, or keys while
// held and the tracker otherwise.
constexpr float kClavierTrans = kPremier;
constexpr float kClavierOff = kMilieu;
// The saw renders a long and a short tooth per cycle, two equal teeth
// (an octave up) at a width of 0.5; a narrow width gives the plain saw at
// the pitch of its range.
const float kLargeurScie = 0.0f; // the narrowest width, 0.05
// Wave forms.
constexpr float kDentDeScie = 0.0f;
constexpr float kImpulsion = 1.0f;
constexpr float kTriangle = 3.0f;
// Modulation sources of the pulse width and the FM.
constexpr float kSourceLfo1 = 0.0f;
constexpr float kSourceLfo2 = 1.0f;
constexpr float kSourceAutreVco = 3.0f;
// Play modes.
constexpr float kPoly = 0.0f;
constexpr float kMono = 1.0f;
constexpr float kUnisson4 = 3.0f;
// Shifter placements ("Shift Select") and pitch modes ("Shift FM Select").
constexpr float kSurMix = 0.125f;
constexpr float kSurVocodeur = 0.375f;
constexpr float kSurParole = 0.875f;
constexpr float kPitchDecalageOff = 0.375f;

float dB(float decibels)
{
    return std::isinf(decibels) ? 0.0f
                                : interpoleInverse(decibels, tableDecibels, tailleTable(tableDecibels));
}
float hzFiltre(float hz)
{
    return interpoleInverse(hz, tableFrequenceFiltre, tailleTable(tableFrequenceFiltre));
}
// Resonance of a low-pass voice or noise filter.
float resonancePasseBas(float r)
{
    return interpoleInverse(r, tableResonancePasseBas, tailleTable(tableResonancePasseBas));
}
float seuil(float decibels)
{
    return interpoleInverse(decibels, tableSeuils, tailleTable(tableSeuils));
}
float msAttaquePorte(float t)
{
    return interpoleInverse(t, tableAttaqueGate, tailleTable(tableAttaqueGate));
}
float msRelachementPorte(float t)
{
    return interpoleInverse(t, tableRelachementGate, tailleTable(tableRelachementGate));
}
float ms(float t)
{
    return interpoleInverse(t, tableEnveloppe, tailleTable(tableEnveloppe));
}
float hzLfo(float hz)
{
    return interpoleInverse(hz, tableFrequenceLfo, tailleTable(tableFrequenceLfo));
}
float hzBas(float hz)
{
    return interpoleInverse(hz, tableFrequencesBasses, tailleTable(tableFrequencesBasses));
}
float largeur(float l)
{
    return interpoleInverse(l, tableLargeur, tailleTable(tableLargeur));
}
float qualite(float q)
{
    return interpoleInverse(q, tableQualite, tailleTable(tableQualite));
}
float slew(float t)
{
    return interpoleInverse(t, tableSlew, tailleTable(tableSlew));
}
float penteSlew(float t)
{
    return interpoleInverse(t, tablePenteSlew, tailleTable(tablePenteSlew));
}
float penteQualite(float q)
{
    return interpoleInverse(q, tablePenteQualite, tailleTable(tablePenteQualite));
}
// Whole semitones of a coarse tune, -12..12.
float demiTons(int s)
{
    return (static_cast<float>(s) + 12.0f) / 24.0f;
}
// Oscillator range by its footage: 32, 16, 8, 4 or 2 ("Low" is not used).
float gamme(int pieds)
{
    int pas = 3;
    switch (pieds)
    {
    case 32:
        pas = 1;
        break;
    case 16:
        pas = 2;
        break;
    case 8:
        pas = 3;
        break;
    case 4:
        pas = 4;
        break;
    case 2:
        pas = 5;
        break;
    default:
        break;
    }
    return (static_cast<float>(pas) + 0.5f) / 6.0f;
}
struct Reglage
{
    int index;
    float valeur;
};

struct Preset
{
    const char* nom;
    const char* banque;
    std::vector<Reglage> reglages;
};

// What every preset of the bank shares: the vocoded signal alone (no dry
// speech, no raw carrier), the shifter off, and an input gate that lets a
// quiet speaker through (the default gate level of 0 dB opens only on
// peaks near full scale) and closes within a syllable's gap.
std::vector<Reglage> base(std::vector<Reglage> propres)
{
    std::vector<Reglage> r = {
        {kNiveauParole, dB(-INFINITY)},
        {kNiveauExcitation, dB(-INFINITY)},
        {kDecalageActif, kNon},
        {kNiveauEntree, dB(-12.0f)},
        {kNiveauVocodeur, dB(-20.0f)},
        {kNiveauPorte, dB(-50.0f)},
        {kOuverturePorte, seuil(3.0f)},
        {kFermeturePorte, seuil(-3.0f)},
        {kAttaquePorte, msAttaquePorte(1.0f)},
        {kRelachementPorte, msRelachementPorte(100.0f)},
    };
    r.insert(r.end(), propres.begin(), propres.end());
    return r;
}

std::vector<Reglage> joint(std::vector<Reglage> a, const std::vector<Reglage>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Band levels leaning by dbParBande from band to band, level at the middle
// of the bank.
std::vector<Reglage> penteBandes(float dbParBande)
{
    std::vector<Reglage> r;
    for (int b = 0; b < kNombreBandes; ++b)
        r.push_back({kNiveauBande1 + b, dB(dbParBande * (static_cast<float>(b) - 10.5f))});
    return r;
}

// Band levels for the speaking presets, bottom band first (dB): half the
// mean lean of the output's band profile against the speech's, taken out.
// With a held saw the output came out 4 to 8 dB thin below 300 Hz, 5 to 7 dB
// full from 1 to 2.5 kHz and around 5 kHz, and lean again near 3.5 kHz; the
// correction was fitted on half of the bench's phrases and held on the
// other half (shape +0.02, timing unchanged there). Taking out the whole
// lean followed the spectrum no better and cost timing.
const float kNiveauxParlants[kNombreBandes] = {2.1f,  5.9f,  4.6f,  3.4f,  3.7f,  3.0f,  1.8f,  0.4f,
                                               -1.4f, -2.3f, -3.4f, -3.6f, -3.3f, -3.2f, -0.9f, 0.8f,
                                               1.0f,  -1.6f, -5.0f, -3.6f, -0.2f, -2.1f};

// What the presets made to be understood share, measured with a speech
// clarity bench (band-profile shape and energy-contour timing against the
// speech):
// - every band follows its envelope as fast as the highest one (a slew
//   ponderation of 0 instead of 10 ms more on the low bands, whose lagging
//   envelopes blurred syllable starts and ends), with a slew of 0.6 ms
//   instead of the shortest 0.1 ms, which follows the spectrum a little
//   better for a trace of timing;
// - the band quality rises from 5 at the bottom to about 19 at the top
//   instead of 10 throughout: the low bands ring and lag less, the high ones
//   keep the formant detail. A higher quality everywhere follows the
//   spectrum a little better but smears the timing; a lower one the reverse.
//   Against a rise from 7 to 16.5, this one gains a little timing and, with
//   the band levels below, a little shape on every preset that uses it;
// - the band levels of kNiveauxParlants.
// The lower-order band layouts were tried too: at the same qualities they
// follow the spectrum clearly worse (shape 0.06 to 0.09 lower) for 0.01 to
// 0.03 of timing, at any quality.
std::vector<Reglage> parlant(std::vector<Reglage> propres)
{
    std::vector<Reglage> r = {
        {kGlissement, slew(0.6f)},
        {kPenteGlissement, penteSlew(0.0f)},
        {kQualite, qualite(5.0f)},
        {kPenteQualite, penteQualite(15.0f)},
    };
    for (int b = 0; b < kNombreBandes; ++b)
        r.push_back({kNiveauBande1 + b, dB(kNiveauxParlants[b])});
    return base(joint(r, propres));
}

// Two saws a fifth apart gated by the voiced sounds and noise by the
// unvoiced ones: the carrier of the bank's default preset.
std::vector<Reglage> polyVocoder(const std::vector<Reglage>& propres)
{
    return joint({{kVolumeGeneral, dB(-18.0f)},
                  {kLargeurVco1, kLargeurScie},
                  {kLargeurVco2, kLargeurScie},
                  {kModeVco1, kPorteurPorte},
                  {kModeVco2, kPorteurPorte},
                  {kNiveauVco1, dB(-3.0f)},
                  {kNiveauVco2, dB(-6.0f)},
                  {kAccordVco2, demiTons(7)},
                  {kModeBruit, kPorteurPorte},
                  {kNiveauBruit, dB(-3.0f)},
                  {kRelachement, ms(100.0f)},
                  {kGlissement, slew(0.34f)}},
                 propres);
}

std::vector<Preset> banque()
{
    return {
        // Loaded at construction: a bright poly vocoder that plays chords
        // straight away, the voiced sounds on two saws a fifth apart and the
        // sibilants on noise. A slew of 0.34 ms and the lower saw 3 dB down
        // let the fifth fill in between its harmonics and the band
        // envelopes follow a little closer (fitted on half of the clarity
        // bench's phrases, held on the other half).
        {"Poly Vocoder", "Voices", parlant(polyVocoder({}))},
        // Pulse-width strings whose slow attack and release keep the pad
        // smeared by character. Their bands start wider (quality 3 instead
        // of 5, rising faster to the top) so the words still stop where the
        // speech does, and the lower string is 3 dB up to fill the low bands
        // the wider bands thin out: timing +0.03 on the clarity bench for
        // the same shape.
        {"String Choir", "Voices",
         parlant({{kVolumeGeneral, dB(-22.0f)},
                  {kQualite, qualite(3.0f)},
                  {kPenteQualite, penteQualite(20.0f)},
                  {kNiveauVco1, dB(3.0f)},
                  {kModeVco1, kPorteurOn},
                  {kModeVco2, kPorteurOn},
                  {kFormeVco1, kImpulsion},
                  {kFormeVco2, kImpulsion},
                  {kPwmVco1, 0.35f},
                  {kPwmOffVco1, kOui},
                  {kSourcePwmVco1, kSourceLfo1},
                  {kPwmVco2, 0.35f},
                  {kPwmOffVco2, kOui},
                  {kSourcePwmVco2, kSourceLfo2},
                  {kSyncLfo1, kNon},
                  {kFreqLfo1, hzLfo(0.5f)},
                  {kSyncLfo2, kNon},
                  {kFreqLfo2, hzLfo(0.7f)},
                  {kGammeVco2, gamme(4)},
                  {kNiveauVco2, dB(-5.0f)},
                  {kTypeFiltreVco1, kPasseBas},
                  {kFreqFiltreVco1, hzFiltre(5000.0f)},
                  {kResFiltreVco1, resonancePasseBas(0.3f)},
                  {kTypeFiltreVco2, kPasseBas},
                  {kFreqFiltreVco2, hzFiltre(5000.0f)},
                  {kResFiltreVco2, resonancePasseBas(0.3f)},
                  {kDesaccord, 0.7f},
                  {kAttaque, ms(300.0f)},
                  {kRelachement, ms(900.0f)},
                  {kSyntheseStereo, kOui},
                  {kPanGauche, 0.2f},
                  {kPanDroit, 0.8f}})},
        // No note needed: the held note of the drone gives the noise a voice.
        // Noise carries the words. White noise gives the wider high bands
        // more power than the low ones, so the band levels lean from
        // +10.5 dB at the bottom to -10.5 dB at the top and the noise is
        // darker (colour 0.25 instead of 0.6); the bands stay narrow
        // (quality 12), where the noise's random band levels blur the vowels
        // least; the envelopes follow as fast in every band. Against colour
        // 0.35 and quality 15 this follows the vowels better on both halves
        // of the clarity bench (shape +0.02) for a trace of timing; narrower
        // bands or darker noise still would follow them better again but
        // smear the syllables, wider ones the reverse: the noise's own
        // random band levels, which a vocoder's fixed bands keep, limit the
        // shape.
        {"Whisper", "Voices",
         base(joint(penteBandes(-1.0f), {{kVolumeGeneral, dB(-8.0f)},
                                         {kModeVco1, kPorteurOff},
                                         {kModeBruit, kPorteurOn},
                                         {kNiveauBruit, dB(0.0f)},
                                         {kCouleurBruit, 0.25f},
                                         {kQualite, qualite(12.0f)},
                                         {kPenteGlissement, penteSlew(0.0f)},
                                         {kNoteTenue, kOui},
                                         {kModeJeu, kMono}}))},
        {"Pitch Follower", "Voices",
         parlant({{kVolumeGeneral, dB(-8.0f)},
                  {kLargeurVco1, kLargeurScie},
                  {kLargeurVco2, kLargeurScie},
                  {kModeVco1, kPorteurPorte},
                  {kSuiviModeVco1, kSuiviCal},
                  {kClavierVco1, kClavierOff},
                  {kGammeVco1, gamme(16)},
                  {kModeVco2, kPorteurPorte},
                  {kSuiviModeVco2, kSuiviCal},
                  {kClavierVco2, kClavierOff},
                  {kGammeVco2, gamme(16)},
                  {kAccordVco2, demiTons(-12)},
                  {kNiveauVco2, dB(-6.0f)},
                  {kModeBruit, kPorteurPorte},
                  {kNiveauBruit, dB(-3.0f)},
                  {kNoteTenue, kOui},
                  {kModeJeu, kMono}})},
        // The voice itself, a single sideband moved up: a small, strange
        // speaker. 100 Hz keeps it strange; the 200 Hz it was moved by
        // before pushed the low formants so far up that vowels blurred.
        {"Shifted Voice", "Voices",
         base({{kNiveauParole, dB(-2.0f)},
               {kNiveauVocodeur, dB(-INFINITY)},
               {kDecalageActif, kOui},
               {kPlacementDecalage, kSurParole},
               {kPitchDecalage, kPitchDecalageOff},
               {kFrequenceDecalage, hzBas(100.0f)},
               {kDosageDecalage, 1.0f},
               {kGainHaut, dB(0.0f)},
               {kGainBas, dB(-INFINITY)}})},
        // A saw and a triangle an octave up with breath always under them.
        // Bands starting a little wider (quality 3.4 rising to the top as
        // fast as it goes) and a slew of 0.34 ms end the syllables closer to
        // the speech (timing +0.02 on the clarity bench) for the same shape.
        {"Breathy Choir", "Voices",
         parlant({{kVolumeGeneral, dB(-21.0f)},
                  {kGlissement, slew(0.34f)},
                  {kQualite, qualite(3.4f)},
                  {kPenteQualite, penteQualite(20.0f)},
                  {kLargeurVco1, kLargeurScie},
                  {kModeVco1, kPorteurOn},
                  {kModeVco2, kPorteurOn},
                  {kFormeVco2, kTriangle},
                  {kAccordVco2, demiTons(12)},
                  {kModeBruit, kPorteurOn},
                  {kNiveauBruit, dB(-8.0f)},
                  {kAttaque, ms(100.0f)},
                  {kRelachement, ms(500.0f)}})},
        // The clearest vocoded speaker the bank has, for words that must be
        // understood: Poly Vocoder's carrier with the natural voice mixed in
        // about 7 dB under the vocoded one (one note held; more under a
        // chord, whose notes add up), and band qualities starting from
        // 2 instead of 5, whose shorter ringing ends syllables where the
        // speech does. Even with the shortest ringing that still follows
        // the formants the vocoded signal alone lags the speech by about
        // 10 ms and smears its spectrum across neighbouring bands; the voice
        // beneath it puts back the exact timing and spectrum the bands
        // cannot, while the vocoded sound stays on top.
        {"Clear Speech", "Voices",
         parlant(polyVocoder(
             {{kVolumeGeneral, dB(-14.0f)}, {kNiveauParole, dB(-7.8f)}, {kQualite, qualite(2.0f)}}))},

        // The classic monotone robot: one buzzing pitch whatever is spoken,
        // with no key held; keys change the pitch.
        {"Classic Robot", "Machines",
         parlant({{kVolumeGeneral, dB(-8.0f)},
                  {kModeVco1, kPorteurOn},
                  {kFormeVco1, kImpulsion},
                  {kLargeurVco1, largeur(0.3f)},
                  {kGammeVco1, gamme(16)},
                  {kNoteTenue, kOui},
                  {kModeJeu, kMono}})},
        {"Glide Lead", "Machines",
         base({{kVolumeGeneral, dB(-16.0f)},
               {kLargeurVco1, kLargeurScie},
               {kModeJeu, kMono},
               {kPortamento, kOui},
               {kLegato, kOui},
               {kGlide, ms(150.0f)},
               {kModeVco1, kPorteurPorte},
               {kModeVco2, kPorteurPorte},
               {kFormeVco2, kImpulsion},
               {kAccordVco2, demiTons(12)},
               {kNiveauVco2, dB(-4.0f)},
               {kTypeFiltreVco1, kPasseBas},
               {kFreqFiltreVco1, hzFiltre(3000.0f)},
               {kResFiltreVco1, resonancePasseBas(1.5f)},
               {kModeBruit, kPorteurPorte},
               {kNiveauBruit, dB(-6.0f)}})},
        {"Unison Bass", "Machines",
         base({{kVolumeGeneral, dB(-15.0f)},
               {kLargeurVco1, kLargeurScie},
               {kModeJeu, kUnisson4},
               {kModeVco1, kPorteurOn},
               {kGammeVco1, gamme(8)},
               {kModeVco2, kPorteurOn},
               {kFormeVco2, kImpulsion},
               {kGammeVco2, gamme(16)},
               {kNiveauVco2, dB(-3.0f)},
               {kDesaccord, 0.8f},
               {kTypeFiltreVco1, kPasseBas},
               {kFreqFiltreVco1, hzFiltre(1500.0f)},
               {kResFiltreVco1, resonancePasseBas(0.7f)},
               {kTypeFiltreVco2, kPasseBas},
               {kFreqFiltreVco2, hzFiltre(1000.0f)},
               {kResFiltreVco2, resonancePasseBas(0.7f)},
               // The lowest band reaches further down and is raised, so
               // that the fundamentals carry some of the voice.
               {kFrequenceBandeBasse, hzBas(250.0f)},
               {kNiveauBande1, dB(10.0f)}})},
        // A hollow pulse an octave down: at 16' its odd harmonics are as
        // close as a saw's at 8', and a width of 0.4 instead of a square's
        // 0.5 puts some even ones back, so the spectrum has the density
        // formants need while the sound stays hollow.
        {"Square Talker", "Machines",
         parlant({{kVolumeGeneral, dB(-15.0f)},
                  {kModeVco1, kPorteurPorte},
                  {kFormeVco1, kImpulsion},
                  {kLargeurVco1, largeur(0.4f)},
                  {kGammeVco1, gamme(16)},
                  {kModeBruit, kPorteurPorte},
                  {kNiveauBruit, dB(-6.0f)},
                  {kDecroissance, ms(300.0f)},
                  {kMaintien, 0.6f}})},
        // The vocoded signal moved by a few tens of Hz, both sidebands with
        // the dry one: a bell-like, inharmonic machine.
        {"Metal Shifter", "Machines",
         base({{kVolumeGeneral, dB(-9.0f)},
               {kLargeurVco1, kLargeurScie},
               {kModeVco1, kPorteurPorte},
               {kModeBruit, kPorteurPorte},
               {kNiveauBruit, dB(-6.0f)},
               {kDecalageActif, kOui},
               {kPlacementDecalage, kSurVocodeur},
               {kPitchDecalage, kPitchDecalageOff},
               {kFrequenceDecalage, hzBas(70.0f)},
               {kDosageDecalage, 0.6f},
               {kStereoDecalage, 1.0f},
               {kPanHaut, 0.2f},
               {kPanBas, 0.8f}})},
        {"FM Growl", "Machines",
         base({{kVolumeGeneral, dB(-16.0f)},
               {kLargeurVco1, kLargeurScie},
               {kLargeurVco2, kLargeurScie},
               {kModeVco1, kPorteurPorte},
               {kFmOffVco1, kOui},
               {kSourceFmVco1, kSourceAutreVco},
               {kFmVco1, 0.15f},
               {kModeVco2, kPorteurOn},
               {kNiveauVco2, dB(-INFINITY)},
               {kAccordVco2, demiTons(-5)},
               {kModeBruit, kPorteurPorte},
               {kNiveauBruit, dB(-6.0f)}})},

        // The analysis held for half of every slow LFO cycle: the spoken
        // vowel stays on as a pad, then lets the next one in.
        {"Frozen Pad", "Textures",
         base({{kVolumeGeneral, dB(-16.0f)},
               {kLargeurVco1, kLargeurScie},
               {kModeVco1, kPorteurOn},
               {kModeVco2, kPorteurOn},
               {kAccordVco2, demiTons(12)},
               {kFormeVco2, kTriangle},
               {kDesaccord, 0.7f},
               {kAttaque, ms(500.0f)},
               {kRelachement, ms(1000.0f)},
               {kGelFiltres, kOui},
               {kSourceGelInterne, 1.0f},
               {kSourceGelMidi, 1.0f},
               {kFormeLfo1, 4.0f},
               {kSyncLfo1, kNon},
               {kFreqLfo1, hzLfo(1.0f)},
               {kGlissement, slew(50.0f)}})},
        {"Breath Pad", "Textures",
         base({{kVolumeGeneral, dB(-11.0f)},
               {kModeVco1, kPorteurOn},
               {kFormeVco1, kTriangle},
               {kModeBruit, kPorteurOn},
               {kNiveauBruit, dB(-3.0f)},
               {kTypeFiltreBruit, kPasseBas},
               {kFreqFiltreBruit, hzFiltre(3000.0f)},
               {kResFiltreBruit, resonancePasseBas(2.0f)},
               {kAttaque, ms(700.0f)},
               {kRelachement, ms(1000.0f)},
               {kGlissement, slew(30.0f)},
               {kPenteGlissement, penteSlew(50.0f)}})},
        {"Wind Voices", "Textures",
         base({{kVolumeGeneral, dB(-7.0f)},
               {kModeVco1, kPorteurOff},
               {kModeBruit, kPorteurOn},
               {kTypeFiltreBruit, kPasseBas},
               {kFreqFiltreBruit, hzFiltre(1000.0f)},
               {kResFiltreBruit, resonancePasseBas(3.0f)},
               {kCouleurBruit, 0.3f},
               {kGlissement, slew(30.0f)},
               {kNoteTenue, kOui},
               {kModeJeu, kMono}})},
        {"Slow Sweep", "Textures",
         base({{kVolumeGeneral, dB(-20.0f)},
               {kLargeurVco2, kLargeurScie},
               {kModeVco1, kPorteurOn},
               {kFormeVco1, kImpulsion},
               {kPwmOffVco1, kOui},
               {kPwmVco1, 0.45f},
               {kSourcePwmVco1, kSourceLfo1},
               {kSyncLfo1, kNon},
               {kFreqLfo1, hzLfo(0.1f)},
               {kModeVco2, kPorteurOn},
               {kFormeVco2, kDentDeScie},
               {kAccordVco2, demiTons(-12)},
               {kNiveauVco2, dB(-6.0f)},
               {kAttaque, ms(300.0f)},
               {kRelachement, ms(700.0f)}})},
        {"Dark Drone", "Textures",
         base({{kVolumeGeneral, dB(-15.0f)},
               {kLargeurVco1, kLargeurScie},
               {kLargeurVco2, kLargeurScie},
               {kModeVco1, kPorteurOn},
               {kGammeVco1, gamme(16)},
               {kModeVco2, kPorteurOn},
               {kGammeVco2, gamme(8)},
               {kAccordVco2, demiTons(7)},
               {kTypeFiltreVco1, kPasseBas},
               {kFreqFiltreVco1, hzFiltre(800.0f)},
               {kTypeFiltreVco2, kPasseBas},
               {kFreqFiltreVco2, hzFiltre(1200.0f)},
               {kNoteTenue, kOui},
               {kModeJeu, kPoly},
               {kGlissement, slew(50.0f)}})},
    };
}

// Floats as the reader takes them back bit for bit.
std::string texteReel(float v)
{
    char texte[32];
    std::snprintf(texte, sizeof texte, "%.9g", static_cast<double>(v));
    return texte;
}

bool ecrireInfo(const std::string& chemin, const Preset& p, int slot)
{
    FILE* f = std::fopen(chemin.c_str(), "wb");
    if (!f)
        return false;
    const char* date = "18/12/2026";
    std::fprintf(f, "!DEBUT_INFORMATION#\n");
    std::fprintf(f, "!NOM_PRESET#%s#\n", p.nom);
    std::fprintf(f, "!NOM_BANQUE#%s#\n", p.banque);
    std::fprintf(f, "!NOM_AUTEUR#Quenor#\n");
    std::fprintf(f, "!NOM_PROJET#Factory#\n");
    std::fprintf(f, "!DATE_CREATION#%s#\n", date);
    std::fprintf(f, "!DATE_MODIFICATION#%s#\n", date);
    std::fprintf(f, "!NUMERO_PRESET#%d#\n", slot);
    std::fprintf(f, "!USINE#1#\n");
    std::fprintf(f, "!FIN_INFORMATION#\n");
    return std::fclose(f) == 0;
}

// Every keyword with its value in index order, then the routing matrix and
// the held notes of the factory defaults, so that a file says the whole
// sound whatever the user's defaults are.
bool ecrireParametres(const std::string& chemin, const Preset& p)
{
    float valeurs[kNombreParametres];
    for (int i = 0; i < kNombreParametres; ++i)
        valeurs[i] = descriptionParametre(i)->defaut;
    for (const Reglage& r : p.reglages)
        valeurs[r.index] = r.valeur;

    FILE* f = std::fopen(chemin.c_str(), "wb");
    if (!f)
        return false;
    for (int i = 0; i < kNombreParametres; ++i)
    {
        const DescriptionParametre* d = descriptionParametre(i);
        if (d->motCle)
            std::fprintf(f, "!%s#%s#\n", d->motCle, texteReel(valeurs[i]).c_str());
    }
    constexpr int kTailleMatrice = 22 * 22;
    std::fprintf(f, "!MATRICE_SWITCH#%d#\n", kTailleMatrice);
    for (int m = 0; m < kTailleMatrice; ++m)
        std::fprintf(f, "!M%d#%d#\n", m, (m % 21 == 0 && m / 21 < 20) ? 1 : 0);
    constexpr int kNotesTenues = 10;
    std::fprintf(f, "!MEMO_NOTE_CLAVIER#%d#\n", kNotesTenues);
    for (int n = 0; n < kNotesTenues; ++n)
        std::fprintf(f, "!N%d#-1#\n", n);
    return std::fclose(f) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: tarvo-presets-usine FOLDER\n");
        return 2;
    }
    const std::string dossier = argv[1];
    const std::vector<Preset> presets = banque();
    for (size_t slot = 0; slot < presets.size(); ++slot)
    {
        char nom[32];
        std::snprintf(nom, sizeof nom, "/preset%.4d", static_cast<int>(slot));
        if (!ecrireInfo(dossier + nom + ".inf", presets[slot], static_cast<int>(slot)) ||
            !ecrireParametres(dossier + nom + ".prt", presets[slot]))
        {
            std::fprintf(stderr, "tarvo-presets-usine: cannot write %s%s\n", dossier.c_str(), nom);
            return 1;
        }
    }
    std::printf("%zu presets written to %s\n", presets.size(), dossier.c_str());
    return 0;
}
