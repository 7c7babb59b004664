/*
 * Runs a 22-band vocoder chunk by chunk. The input is gated, cleared of DC and scaled into a
 * history buffer, then split into bands whose envelopes shape an excitation summed from
 * synthesizer voices; the bands are mixed with the dry speech and the raw excitation, optionally
 * through a frequency shifter. prepare() must succeed before traite() does any work. The setters
 * store targets, coefficients and connections that later chunks read, notes arrive through an
 * atomic ring, and meters leave through atomics. Excitation is made in whole blocks of tailleBloc
 * and queued, so a chunk may have any length up to that.
 */
#include "dsp/engine/CMoteurVocodeur.h"

#include "dsp/engine/PointsMoteur.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <new>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// About 140 dB below full scale. Both the wake-up test on the input and the sleep test on the
// output compare single samples with it.
constexpr float kSeuilSilence = 1e-7f;
// Just above the smallest normal float, about 1.18e-38, so a decaying state is cut to zero before
// it turns denormal.
constexpr float kPlancher = 1e-37f;
// Compared with mean squares, not levels: 1e-38 here stands for a level of 1e-19.
constexpr double kPlancherCarre = 1e-38;

// Centres of bands 1 to 20; bands 0 and 21 are the edge filters.
constexpr float kCentresBandes[CMoteurVocodeur::kNombreBandes] = {
    0.0f,    205.0f,  249.0f,  303.0f,  367.0f,  444.0f,  539.0f,  653.0f,  791.0f,  958.0f,  1161.0f,
    1406.0f, 1703.0f, 2064.0f, 2500.0f, 3030.0f, 3670.0f, 4447.0f, 5388.0f, 6519.0f, 7880.0f, 0.0f};

// The order in which the bands are filtered two at a time: the two edge
// filters (a low-pass and a high-pass, each in one slot) together, then
// the band-passes, whose two slots pair with each other's.
constexpr int ordreBandes[CMoteurVocodeur::kNombreBandes] = {0,  21, 1,  2,  3,  4,  5,  6,  7,  8,  9,
                                                             10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};

// Noise colour makeup in dB, from white (0) to the darkest colour (1).
constexpr float kCompensationCouleur[17] = {11.9f, 8.3f,  6.9f,  5.3f,  4.5f,   3.4f,   -0.8f,  -2.1f, 0.0f,
                                            -2.0f, -4.1f, -6.1f, -9.4f, -12.8f, -14.8f, -21.0f, -30.0f};

// Coefficient k of the recursion y += k * (target - y) that covers about 63 % of a step in ms
// milliseconds. For 20 ms at 44.1 samples per ms that is 882 samples and k = 0.00113. The sum is
// done in double because the exponential lies so close to 1 that a float subtraction would lose
// most of its digits. The time must be above zero, which the setters ensure with their lower
// limits.
float coefParEchantillon(float ms, float echantillonsParMs)
{
    return static_cast<float>(1.0 - std::exp(-1.0 / (static_cast<double>(ms) * echantillonsParMs)));
}

float plancher(float x)
{
    return std::fabs(x) < kPlancher ? 0.0f : x;
}

// The input stage bottoms out at zero well above the denormal range: the
// tail of a closing gate, or of the DC blockers after the input stops, would
// otherwise reach the bands, the layers and the output blocker at levels
// where their gains and coefficients turn it denormal. 400 dB below full
// scale is silence.
constexpr float kPlancherEntree = 1e-20f;

// How close a smoothed gain must come to its target before it lands there:
// the layer, input, makeup and crossing gains, and the band gains.
constexpr float kSeuilGlissement = 0.001f;
constexpr float kSeuilGlissementBande = 0.0001f;

// Where the frequency shifter sits, as its setter places it.
constexpr int kDecaleurAEteindre = -2;
// At this value the shifter is not called at all. The code -2 before it lasts for one chunk:
// mixeCouchesEtDecale runs the shifter once more while inactive and then stores -1.
constexpr int kSansDecaleur = -1;
constexpr int kDecaleurSurParole = 0;
constexpr int kDecaleurSurExcitation = 1;
constexpr int kDecaleurSurVocodeur = 2;
constexpr int kDecaleurSurMelange = 3;

// How the band followers measure: RMS or rectified, either with a 1 ms
// attack.
constexpr int kSuiviRms = 11;
constexpr int kSuiviRedresse = 12;
constexpr int kSuiviRmsAttaque = 13;
constexpr int kSuiviRedresseAttaque = 14;

// The band layouts by filter order; any other code is the plain fourth
// order.
constexpr int kQualiteOrdre1 = 2;
constexpr int kQualiteOrdre2 = 7;
constexpr int kQualiteOrdre3 = 4;
constexpr int kQualiteOrdre4Corrige = 9;
constexpr int kQualiteOrdre4CorrigeBis = 10;

// A corrected fourth-order band's gain at its centre: its low-pass section
// peaks at the Q, each of its two high-pass sections gives the smaller of
// the Q and 1.
float gainCentreCorrige(float q)
{
    // With q = 4 the high-pass sections count as 1 and the gain is 4; with q = 0.5 they count as
    // 0.5 each and the gain is 0.5 * 0.5 * 0.5 = 0.125.
    const float qHaut = std::min(q, 1.0f);
    return q * qHaut * qHaut;
}

// The voices' endpoints keep the numbers the voice itself gives them.
static_assert(numero(SourceMoteur::Vco1) == CVoix::sourceVco1 &&
                  numero(SourceMoteur::Vco2) == CVoix::sourceVco2 &&
                  numero(SourceMoteur::Mixeur) == CVoix::sourceMixeur &&
                  numero(SourceMoteur::EnveloppeVca) == CVoix::sourceEnveloppeVca &&
                  numero(SourceMoteur::Lfo1Somme) == CVoix::premiereSourceLfo1 &&
                  numero(SourceMoteur::Lfo2Somme) == CVoix::premiereSourceLfo2 &&
                  numero(SourceMoteur::FiltreVco1) == CVoix::sourceFiltreVco1 &&
                  numero(SourceMoteur::FiltreBruit) == CVoix::sourceFiltreBruit,
              "voice source numbers");
// The default branches of the routing functions hand the engine's number to the voice unchanged.
// If the two numberings drifted apart, a connection would land on another input without any error
// at run time, so the match is checked while compiling.
static_assert(numero(DestinationMoteur::HauteurVco1) == CVoix::destinationHauteurVco1 &&
                  numero(DestinationMoteur::LargeurVco2) == CVoix::destinationLargeurVco2 &&
                  numero(DestinationMoteur::GroupeBus0) == CVoix::destinationGroupeBus0 &&
                  numero(DestinationMoteur::Bus2) == CVoix::destinationBus2 &&
                  numero(DestinationMoteur::GroupeMaitre) == CVoix::destinationGroupeMaitre &&
                  numero(DestinationMoteur::MaintienVca) == CVoix::destinationMaintienVca &&
                  numero(DestinationMoteur::FrequenceLfo1) == CVoix::premiereDestinationLfo1 &&
                  numero(DestinationMoteur::FrequenceLfo2) == CVoix::premiereDestinationLfo2 &&
                  numero(DestinationMoteur::FiltreBruit) == CVoix::destinationFiltreBruit,
              "voice destination numbers");

// The pitch input of an oscillator, 0 or 1.
constexpr int hauteurVco(int vco)
{
    return numero(vco == 0 ? DestinationMoteur::HauteurVco1 : DestinationMoteur::HauteurVco2);
}

float plancherEntree(float x)
{
    return std::fabs(x) < kPlancherEntree ? 0.0f : x;
}

// The host's input as the analysis takes it: what is not a number is
// silence, and anything beyond 60 dB above full scale is held there, so
// that no filter state can overflow.
constexpr float kEntreeMaximale = 1000.0f;

float fini(float x)
{
    // Tested first because a NaN fails both comparisons below and would pass through. Infinities
    // also end here as 0 and are not held at the limit.
    if (!std::isfinite(x))
        return 0.0f;
    return x > kEntreeMaximale ? kEntreeMaximale : (x < -kEntreeMaximale ? -kEntreeMaximale : x);
}

// True when every value is a number: a setter given anything else keeps
// what it had.
bool tousFinis(std::initializer_list<float> valeurs)
{
    for (float v : valeurs)
        if (!std::isfinite(v))
            return false;
    return true;
}

// Returns n zeroed floats, or null when memory runs out; it does not throw. The caller owns the
// buffer and gives it back through libereTampon.
float* alloue(int n)
{
    float* p = new (std::nothrow) float[static_cast<size_t>(n)];
    if (p)
        std::memset(p, 0, sizeof(float) * static_cast<size_t>(n));
    return p;
}

// Clearing the pointer lets libere() run again, or run after a half-finished prepare(), because
// deleting a null pointer does nothing. The null tests elsewhere rely on it too.
void libereTampon(float*& p)
{
    delete[] p;
    p = nullptr;
}

// Uses memmove because source and destination may overlap. Equal pointers are an expected case:
// mixeSorties passes its output as its own first layer when the shifter has already written there.
void copie(float* dst, const float* src, int n)
{
    if (dst != src && n > 0)
        std::memmove(dst, src, sizeof(float) * static_cast<size_t>(n));
}

void zero(float* dst, int n)
{
    if (n > 0)
        std::memset(dst, 0, sizeof(float) * static_cast<size_t>(n));
}
} // namespace

// ---------------------------------------------------------------------------
// Note ring

AnneauNotes::AnneauNotes()
{
    vide();
}

// Gives entry i the sequence number i, which ecrit() reads as "free for write number i". Both
// indices restart as well, so no writer or reader may be at work during the call; events still
// queued are lost.
void AnneauNotes::vide()
{
    for (uint32_t i = 0; i < static_cast<uint32_t>(taille); ++i)
    {
        entrees[i].note = -1;
        entrees[i].velocite = 0;
        entrees[i].sequence.store(i, std::memory_order_relaxed);
    }
    indexLecture.store(0, std::memory_order_relaxed);
    toutesNotesOff.store(0, std::memory_order_relaxed);
    indexEcriture.store(0, std::memory_order_release);
}

// Several threads may write at once. A writer looks at the entry its position points to: a
// sequence equal to the position means free, a smaller one means still unread from the previous
// lap, a larger one means another writer was quicker. Returns false when the event was not queued.
bool AnneauNotes::ecrit(int code, int velocite)
{
    const bool noteOff = code < 0;
    // While an all-notes-off waits, every note-off is already covered by it
    // and a note-on would be silenced by it anyway.
    if (toutesNotesOff.load(std::memory_order_acquire) != 0)
        return false;
    uint32_t position = indexEcriture.load(std::memory_order_relaxed);
    for (;;)
    {
        Entree& e = entrees[position % taille];
        const uint32_t seq = e.sequence.load(std::memory_order_acquire);
        // The signed difference keeps the comparison right when the 32-bit counters wrap: a
        // sequence of 0 against a position of 4294967295 gives +1, not a huge negative distance.
        const int32_t ecart = static_cast<int32_t>(seq - position);
        if (ecart == 0)
        {
            // Winning this exchange reserves the entry for this writer alone. On failure the call
            // reloads position with the current index, and the loop looks again.
            if (indexEcriture.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
            {
                e.note = code;
                e.velocite = velocite;
                // Must come after the two fields are stored. The release pairs with the acquire in
                // lit(), so a reader that sees position + 1 also sees this note and velocity.
                e.sequence.store(position + 1, std::memory_order_release);
                return true;
            }
        }
        else if (ecart < 0)
        {
            // Full: the reader has not reached this entry yet.
            if (noteOff)
                toutesNotesOff.store(1, std::memory_order_release);
            // The event itself is dropped. A lost note-on is merely not heard, but a lost note-off
            // would leave its note sounding, which is why it was turned into a request to release
            // everything.
            return false;
        }
        else
        {
            position = indexEcriture.load(std::memory_order_relaxed);
        }
    }
}

// Takes the oldest event, or returns false when there is none. The read index is loaded and stored
// without an exchange, so a single thread may call this.
bool AnneauNotes::lit(Evenement& ev)
{
    const uint32_t position = indexLecture.load(std::memory_order_relaxed);
    Entree& e = entrees[position % taille];
    const uint32_t seq = e.sequence.load(std::memory_order_acquire);
    // Also true when a writer has reserved the entry but not yet published it. Later entries then
    // wait as well, which keeps the events in order.
    if (seq != position + 1)
        return false;
    ev.note = e.note;
    ev.velocite = e.velocite;
    // Hands the entry to the writer of the next lap: entry 0 goes from sequence 0 (free) to 1
    // (filled) to taille (free again) to taille + 1. The fields must have been copied out before
    // this store.
    e.sequence.store(position + static_cast<uint32_t>(taille), std::memory_order_release);
    indexLecture.store(position + 1, std::memory_order_relaxed);
    return true;
}

// Reads and clears the request in one exchange, so a request raised at the same moment is either
// returned now or kept for the next call.
bool AnneauNotes::prendToutesNotesOff()
{
    return toutesNotesOff.exchange(0, std::memory_order_acq_rel) != 0;
}

// Applies the same test as lit() but consumes nothing, so the wake-up check can look without
// disturbing the ring. It reads the read index and so belongs to the reader's thread.
bool AnneauNotes::enAttente() const
{
    if (toutesNotesOff.load(std::memory_order_acquire) != 0)
        return true;
    const uint32_t position = indexLecture.load(std::memory_order_relaxed);
    return entrees[position % taille].sequence.load(std::memory_order_acquire) == position + 1;
}

// ---------------------------------------------------------------------------
// Construction, preparation, rate, reset, free

CMoteurVocodeur::CMoteurVocodeur()
{
    tableSinus.acquiert();
    for (auto& canal : niveauxPublies)
        for (auto& n : canal)
            n.store(0.0f, std::memory_order_relaxed);
    for (int i = 0; i < kNombreBandes; ++i)
    {
        // Starts from the identity routing: each synthesis band is driven by the analysis band of
        // the same number.
        bandeSource[i] = i;
        matrice[i][i] = 1;
    }
    calculeCoefsGlissement();
}

CMoteurVocodeur::~CMoteurVocodeur()
{
    tableSinus.relache();
}

// Turns decibels into a gain: -6 dB gives 0.501. Below -90 dB, and for NaN or either infinity, the
// result is exactly 0, and the mixing code counts on that exact zero to recognise a layer or band
// that is switched off.
float CMoteurVocodeur::lineaire(float dB)
{
    if (!(dB >= -90.0f) || !std::isfinite(dB))
        return 0.0f;
    return static_cast<float>(std::pow(10.0, static_cast<double>(dB) / 20.0));
}

// Spreads the extra glide time linearly over the bands: band 0 gets the whole weighting, the last
// band none. With a glide of 0.3 ms and a weighting of 2.1 ms, band 0 follows in 2.4 ms and band
// 21 in 0.3 ms.
void CMoteurVocodeur::calculeCoefsGlissement()
{
    const int n = nombreBandes;
    for (int i = 0; i < n; ++i)
    {
        float t =
            glissement + ponderationGlissement * static_cast<float>(n - 1 - i) / static_cast<float>(n - 1);
        // A negative weighting can push the sum to zero or below. The tiny time used instead gives
        // a coefficient of practically 1, so the follower takes each new value at once.
        if (!(t > 0.0f))
            t = 0.00001f;
        coefGlissement[i] = coefParEchantillon(t, echantillonsParMs);
    }
}

// Gives the detector's filters the split frequency. The callers set the filter types before this
// call, and the second stages are touched only while secondsEtages is set.
void CMoteurVocodeur::concoitDetecteur()
{
    CFiltre* filtres[4] = {&filtreHaut, &filtreBas, &filtreHaut2, &filtreBas2};
    const int nombre = secondsEtages ? 4 : 2;
    for (int k = 0; k < nombre; ++k)
    {
        filtres[k]->setConceptionActive(1);
        filtres[k]->setCorrection(0);
        filtres[k]->setActif(1);
        filtres[k]->setParametres(frequenceSeparation, 0.0f, 0.707f);
    }
}

// Allocates, wires and resets the whole engine; returns 0, or 1 with everything freed again. The
// order matters: the voices settle the block length that all later buffers use, and the ports must
// point at their buffers before the default wiring hands them out.
int CMoteurVocodeur::prepare(float fs)
{
    if (pret || tamponTravail)
        libere();
    // An unusable rate falls back to 44100 here, because the engine needs some rate to start with.
    // setFrequenceEchantillonnage instead ignores such a value and keeps the present one.
    if (!(fs >= 1.0f) || !std::isfinite(fs))
        fs = 44100.0f;

    regleTempsEtGel(fs);
    const DescripteurTableSinus* sinus = CTableSinus::getDescripteur();
    bool echec = prepareVoix(fs, sinus);
    const int N = tailleBloc;
    // The results are gathered with |= rather than ||, so the remaining steps still run after a
    // failure and libere() then cleans up in one place.
    echec |= prepareModules(fs, sinus, N);
    echec |= prepareDetecteur(fs, N);
    reinitialiseEtat();
    echec |= prepareSortiesVoisement(N);
    echec |= prepareBandes(fs, N);
    echec |= alloueTampons(N);
    // Checked before the next steps, because reinitialiseFiles forms an address inside the history
    // buffer and the wiring passes such buffers on.
    if (echec)
    {
        libere();
        return 1;
    }
    reinitialiseFiles(N);
    echec |= cableParDefaut();
    regleVoixParDefaut();
    reinitialiseDetecteur();
    reinitialiseRoutage();
    if (echec)
    {
        libere();
        return 1;
    }

    // Makeup and the band designs.
    compensationDb = 0.0f;
    // Placed, not aimed, so the first chunk starts at the makeup gain instead of sliding to it.
    compensation.place(1.0f);
    setQualite(codeQualite, qDebut, qPente, compensationDb);

    publieMesures();
    pret = 1;
    // Not a repetition of the steps above: the DC blocker's pole and the coefficients of the
    // output gain, the peak meter, the RMS measure and the voicing envelopes are computed in this
    // call.
    setFrequenceEchantillonnage(fs);
    return 0;
}

// Puts the clock-dependent values and the freeze state at their defaults. Notes queued before this
// point are discarded with the ring.
void CMoteurVocodeur::regleTempsEtGel(float fs)
{
    frequenceEchantillonnage = fs;
    echantillonsParMs = fs / 1000.0f;
    tempsLissage = 20.0f;
    coefLissage = coefParEchantillon(tempsLissage, echantillonsParMs);
    coefAttaqueSuivi = coefParEchantillon(1.0f, echantillonsParMs);
    gelAnalyse = gelFiltres = gelVoisement = gelManuel = false;
    gelPitch = 0;
    sourceGel1 = sourceGel2 = -1;
    entreeGel1 = entreeGel2 = nullptr;
    glissement = 0.3f;
    ponderationGlissement = 0.0f;
    modeSuivi = kSuiviRms;
    anneauNotes.vide();
}

// Prepares each voice for both channels and adopts the block length the voices report. The voice
// manager then receives both channel rows, so one note drives the left and the right copy of a
// voice.
bool CMoteurVocodeur::prepareVoix(float fs, const DescripteurTableSinus* sinus)
{
    bool echec = false;
    for (int v = 0; v < kNombreVoix; ++v)
        for (int c = 0; c < kNombreCanaux; ++c)
            echec |= voix[c][v].prepare(fs, v, sinus) != 0;
    // The voices give the block length everything else runs at.
    tailleBloc = voix[0][0].getTailleBloc();
    // A length the voice manager could not take, or none at all, is replaced by the engine's own
    // constant.
    if (tailleBloc <= 0 || tailleBloc > CGestionVoix::tailleBlocMax)
        tailleBloc = kTailleBloc;
    VoixPilotee* pilotes[kNombreCanaux][kNombreVoix];
    for (int c = 0; c < kNombreCanaux; ++c)
        for (int v = 0; v < kNombreVoix; ++v)
            pilotes[c][v] = &voix[c][v];
    gestionVoix.prepare(fs, tailleBloc, pilotes[0], pilotes[1]);
    return echec;
}

bool CMoteurVocodeur::prepareModules(float fs, const DescripteurTableSinus* sinus, int N)
{
    bool echec = false;
    decaleur.prepare(fs, sinus, N);
    echec |= extracteurPitch.prepare(fs, N) != 0;
    for (int c = 0; c < kNombreCanaux; ++c)
        echec |= bruit[c].prepare(fs, N) != 0;
    for (int c = 0; c < kNombreCanaux; ++c)
    {
        echec |= couleurBruit[c].prepare(fs, N) != 0;
        couleurBruit[c].setVoixActive(1);
        couleurBruit[c].setFiltre(1000.0f, 0.3f, 0.0f, 1);
    }
    return echec;
}

bool CMoteurVocodeur::prepareDetecteur(float fs, int N)
{
    bool echec = false;
    echec |= filtreHaut.prepare(fs, N) != 0;
    echec |= filtreBas.prepare(fs, N) != 0;
    echec |= filtreHaut2.prepare(fs, N) != 0;
    echec |= filtreBas2.prepare(fs, N) != 0;
    // A failed allocation of these two buffers is reported by alloueTampons, not by this
    // function's result.
    tamponDetecteur = alloue(N);
    tamponBas = alloue(N);
    frequenceSeparation = 1000.0f;
    filtreHaut.setType(TypeFiltre::PasseHaut4);
    filtreHaut2.setType(TypeFiltre::PasseHaut4);
    filtreBas.setType(TypeFiltre::PasseBas2);
    filtreBas2.setType(TypeFiltre::PasseBas2);
    // All four stages get their design; only the first two run until the
    // detector's setter asks for the second ones.
    secondsEtages = true;
    concoitDetecteur();
    secondsEtages = false;
    return echec;
}

// The two voicing envelopes are offered as per-sample modulation sources; suitEnveloppesVoisement
// fills their buffers once per excitation block.
bool CMoteurVocodeur::prepareSortiesVoisement(int N)
{
    tamponVoise = alloue(N);
    tamponNonVoise = alloue(N);
    portVoise = SortieDescripteur{
        TypeSortie::Flottants, CadenceSortie::ParEchantillon, tamponVoise, nullptr, 1.0f, 1.0f};
    portNonVoise = SortieDescripteur{
        TypeSortie::Flottants, CadenceSortie::ParEchantillon, tamponNonVoise, nullptr, 1.0f, 1.0f};
    return !tamponVoise || !tamponNonVoise;
}

// Sets the parameters that the setQualite call at the end of prepare() turns into filter designs:
// a Q of 4 in every band-pass, edges at 100 Hz and 10 kHz, and a code that matches none of the
// named layouts and so picks the plain fourth order. The band levels are 0, so the vocoder stays
// silent until levels are set.
bool CMoteurVocodeur::prepareBandes(float fs, int N)
{
    bool echec = false;
    qDebut = 4.0f;
    qPente = 0.0f;
    frequenceHaute = 10000.0f;
    nombreBandes = kNombreBandes;
    codeQualite = 5;
    frequenceBasse = 100.0f;
    for (int i = 0; i < kNombreBandes; ++i)
    {
        echec |= bancAnalyse[0][i].prepare(fs, N) != 0;
        echec |= bancAnalyse[1][i].prepare(fs, N) != 0;
        niveauBande[i] = gainBandeCible[i] = 0.0f;
        gainBande[0][i].place(0.0f);
        gainBande[1][i].place(0.0f);
        bandeActive[0][i] = bandeActive[1][i] = false;
        echec |= bancSynthese[0][i].prepare(fs, N) != 0;
        echec |= bancSynthese[1][i].prepare(fs, N) != 0;
        for (int c = 0; c < kNombreCanaux; ++c)
        {
            tamponBande[c][i] = alloue(N);
            suivi[c].enveloppe[i] = alloue(N);
            suivi[c].niveau[i] = 0.0f;
            if (!tamponBande[c][i] || !suivi[c].enveloppe[i])
                echec = true;
        }
        bandeSource[i] = i;
        for (int j = 0; j < kNombreBandes; ++j)
            matrice[i][j] = (i == j) ? 1 : 0;
    }
    calculeCoefsGlissement();
    return echec;
}

// The queue holds at most what was left over, fewer than N samples, plus one new block, so 3 * N
// is ample. The history needs 4 * N: a chunk may start as late as 3 * N and add up to N samples
// before avanceHistorique shifts it back.
bool CMoteurVocodeur::alloueTampons(int N)
{
    bool echec = false;
    tamponTravail = alloue(N);
    for (int c = 0; c < kNombreCanaux; ++c)
    {
        fileExcitation[c] = alloue(3 * N);
        lectureExcitation[c] = fileExcitation[c];
        historique[c] = alloue(4 * N);
        sortieVocodeur[c] = alloue(N);
        sortieParole[c] = alloue(N);
        if (!fileExcitation[c] || !historique[c] || !sortieVocodeur[c] || !sortieParole[c])
            echec = true;
    }
    return echec || !tamponTravail || !tamponDetecteur || !tamponBas;
}

void CMoteurVocodeur::reinitialiseFiles(int N)
{
    remplissageFile = positionFile = 0;
    ecritureHistorique = 0;
    tailleHistorique = 4 * N;
    remplissageHistorique = 0;
    // The pitch tracker reads from a fixed place, one block into the history. Once more than 2 * N
    // samples have come in, the fill stays above 2 * N, so the block read there is complete and
    // lies behind the newest input.
    portHistorique = SortieDescripteur{
        TypeSortie::Flottants, CadenceSortie::ParEchantillon, historique[0] + N, nullptr, 1.0f, 1.0f};
    etatHistorique.reinitialise();
}

// Makes the connections that exist from the start, per voice and channel, from one table. Several
// are made with an amount of 0: the link is there, and a setter later changes just its amount.
// Returns true when a voice offers no mixer output.
bool CMoteurVocodeur::cableParDefaut()
{
    struct Lien
    {
        DestinationMoteur destination;
        SourceMoteur source;
        float quantite;
        bool avecQuantite;
    };
    using D = DestinationMoteur;
    using S = SourceMoteur;
    static const Lien liens[] = {
        {D::GroupeMaitre, S::EnveloppeVca, 1.0f, true},
        {D::EntreeCouleurBruit, S::BruitBlancBis, 1.0f, true},
        {D::GroupeBus0, S::Voise, 0.0f, true},
        {D::GroupeBus1, S::Voise, 0.0f, true},
        {D::GroupeBus2, S::NonVoise, 0.0f, true},
        {D::PorteVca, S::PorteVoix, 0.0f, false},
        {D::DeclenchementVca, S::DeclenchementVoix, 0.0f, false},
        {D::PorteLfo1, S::PorteVoix, 0.0f, false},
        {D::PorteLfo2, S::PorteVoix, 0.0f, false},
        {D::HauteurVco1, S::HauteurClavier, 48.0f, true},
        {D::HauteurVco2, S::HauteurClavier, 48.0f, true},
        {D::HauteurVco1, S::PitchBendPartie0, 48.0f, true},
        {D::HauteurVco2, S::PitchBendPartie0, 48.0f, true},
        {D::SignalPitch, S::Historique, 1.0f, true},
        {D::PortePitch, S::Voise, 1.0f, true},
    };
    for (int v = 0; v < kNombreVoix; ++v)
        for (int c = 0; c < kNombreCanaux; ++c)
            for (const Lien& l : liens)
            {
                const int destination = numero(l.destination);
                const int source = numero(l.source);
                // The descriptor has to be acquired before it is connected, since the destination
                // reads through it. The amount follows the connection and is addressed by the
                // source number.
                SortieDescripteur* d = acquiertSource(source, v, c);
                connecteDestination(destination, source, d, v, c);
                if (l.avecQuantite)
                    setQuantiteModulation(destination, source, 0, l.quantite, 0, 0, v, c);
            }
    // The keyboard follow reads whether any key is held.
    connecteDestination(numero(D::Clavier), numero(S::PorteGlobale),
                        acquiertSource(numero(S::PorteGlobale), 0, 0), 0, 0);
    bool echec = false;
    for (int c = 0; c < kNombreCanaux; ++c)
        for (int v = 0; v < kNombreVoix; ++v)
        {
            const SortieDescripteur* d = voix[c][v].acquiertSource(CVoix::sourceMixeur);
            // Keeps the address of each voice's mixer buffer for sommeVoix. libere() clears these
            // pointers, and preparing again fetches them anew.
            sortieVoix[c][v] = d ? d->fdata : nullptr;
            if (!sortieVoix[c][v])
                echec = true;
        }

    // Every voice belongs to part 0.
    for (int v = 0; v < kNombreVoix; ++v)
        gestionVoix.ajouteVoix(0, v);
    gestionVoix.setCanalEtTessiture(0, 1, 127, -1);
    gestionVoix.setPolyphonie(0, 0, 1);
    bourdon = false;
    return echec;
}

void CMoteurVocodeur::regleVoixParDefaut()
{
    for (int v = 0; v < kNombreVoix; ++v)
        for (int c = 0; c < kNombreCanaux; ++c)
        {
            CVoix& x = voix[c][v];
            x.setMaintien(0, 1.0f);
            x.setAttaque(0, 1.0f);
            x.setDecroissance(0, 0.0f);
            x.setRelachement(0, 10.0f);
            for (int vco = 0; vco < 2; ++vco)
            {
                x.setFormeOndeVco(vco, 1, 0, 0, 0, 0);
                x.setGammeVco(vco, 1);
                x.setLargeurVco(vco, 0.5f);
            }
            x.setDesaccord(10.0f);
        }

    // Voice 0 of each channel always runs; so does the tracker.
    voix[0][0].setForcee(1);
    voix[1][0].setForcee(1);
    extracteurPitch.setActif(1);
}

// With both ratio thresholds at 1, the state flips where the high band equals the low band,
// without hysteresis. The absolute threshold of 0.1 is -20 dB; a level at or above it counts as
// voiced.
void CMoteurVocodeur::reinitialiseDetecteur()
{
    enveloppeVoisee = enveloppeNonVoisee = 0.0f;
    seuilVoisement = seuilDevoisement = 1.0f;
    seuilAbsolu = 0.1f;
    etatVoise = etatVoiseApplique = 0;
    moniteur = false;
    niveauEntree = niveauBas = niveauHaut = crete = 0.0f;
    etatCorrecteurEntree[0] = etatCorrecteurEntree[1] = 0.0f;
    etatCorrecteurSortie[0] = etatCorrecteurSortie[1] = 0.0f;
}

// These fields record what the setters have connected, and the setters compare against them to
// decide whether to connect or disconnect. -1 means no source. The carriers start without a route,
// so no oscillator or noise reaches a mixer bus until its level is set.
void CMoteurVocodeur::reinitialiseRoutage()
{
    for (int k = 0; k < 2; ++k)
    {
        sourceLargeur[k] = sourceFrequence[k] = -1;
        largeurMono[k] = frequenceMono[k] = 0;
        suiviVcoConnecte[k] = suiviLfoConnecte[k] = false;
        redeclenchementLfo[k] = modeClavierVco[k] = 0;
        quantiteClavierVco[k] = quantiteSuiviVco[k] = 0.0f;
    }
    for (int k = 0; k < 3; ++k)
    {
        niveauPorteur[k] = 0.0f;
        porteurRoute[k] = porteurParFiltre[k] = porteurActif[k] = filtrePorteur[k] = 0;
    }
    destinationPedale = destinationVelocite = -1;
    sourceDecalage = -1;
    analyseStereo = syntheseStereo = false;
    placementDecalage = -1;
}

// Recomputes whatever depends on the rate from the stored times in milliseconds and passes the
// rate on to the modules. Levels, connections and filter settings are left alone; an unusable rate
// changes nothing.
void CMoteurVocodeur::setFrequenceEchantillonnage(float fs)
{
    if (!(fs >= 1.0f) || !std::isfinite(fs))
        return;
    const int N = tailleBloc;
    frequenceEchantillonnage = fs;
    echantillonsParMs = fs / 1000.0f;
    // The blockers subtract a running mean with this pole. Written this way, their corner stays
    // near 58.6 Hz at any rate (160 * ln 10 / 2 pi); at 44100 Hz the pole is 0.99168.
    poleCorrecteur = static_cast<float>(std::pow(10.0, -160.0 / fs));
    complementPole = 1.0f - poleCorrecteur;
    // The output gain moves once per chunk, not once per sample, so the block length enters the
    // exponent. With N = 64 at 44.1 kHz the step would be 1 - exp(-64 / 132.3), about 0.38. The
    // peak meter's 200 ms below is built in the same way.
    coefGainSortie = static_cast<float>(1.0 - std::exp(-N / (3.0 * echantillonsParMs)));
    coefLissage = coefParEchantillon(tempsLissage, echantillonsParMs);
    coefAttaqueSuivi = coefParEchantillon(1.0f, echantillonsParMs);
    coefDescente = coefParEchantillon(tempsDescente, echantillonsParMs);
    coefMontee = coefParEchantillon(tempsMontee, echantillonsParMs);
    coefRms = coefParEchantillon(3.0f, echantillonsParMs);
    coefCrete = static_cast<float>(1.0 - std::exp(-N / (200.0 * echantillonsParMs)));
    coefRelachementPorte = coefParEchantillon(tempsRelachementPorte, echantillonsParMs);
    coefAttaquePorte = coefParEchantillon(tempsAttaquePorte, echantillonsParMs);
    calculeCoefsGlissement();

    for (int i = 0; i < kNombreBandes; ++i)
        bancAnalyse[0][i].setFrequenceEchantillonnage(fs);
    for (int i = 0; i < kNombreBandes; ++i)
        bancAnalyse[1][i].setFrequenceEchantillonnage(fs);
    for (int i = 0; i < kNombreBandes; ++i)
        bancSynthese[0][i].setFrequenceEchantillonnage(fs);
    for (int i = 0; i < kNombreBandes; ++i)
        bancSynthese[1][i].setFrequenceEchantillonnage(fs);
    for (int v = 0; v < kNombreVoix; ++v)
    {
        voix[0][v].setFrequenceEchantillonnage(fs);
        voix[1][v].setFrequenceEchantillonnage(fs);
    }
    gestionVoix.setFrequenceEchantillonnage(fs);
    filtreHaut.setFrequenceEchantillonnage(fs);
    filtreBas.setFrequenceEchantillonnage(fs);
    filtreHaut2.setFrequenceEchantillonnage(fs);
    filtreBas2.setFrequenceEchantillonnage(fs);
    // Everything else that keeps time follows the rate too.
    decaleur.setFrequenceEchantillonnage(fs);
    extracteurPitch.setFrequenceEchantillonnage(fs);
    for (int c = 0; c < kNombreCanaux; ++c)
    {
        bruit[c].setFrequenceEchantillonnage(fs);
        couleurBruit[c].setFrequenceEchantillonnage(fs);
    }
}

// Leaves input and layers at gain 0, so nothing is heard until their levels are set; the output
// gain starts at 1.
void CMoteurVocodeur::reinitialiseEtat()
{
    gainSortie.place(1.0f);
    contourne.store(0, std::memory_order_relaxed);
    silence = false;
    blocsSilencieux = 0;
    gainEntree.place(0.0f);
    // At 0 the gate opens on the first nonzero sample and then stays open, because no magnitude is
    // below 0.
    seuilFermeture = seuilOuverture = 0.0f;
    tempsAttaquePorte = tempsRelachementPorte = 1.0f;
    coefAttaquePorte = coefRelachementPorte = coefPorte = 1.0f;
    porteOuverte = false;
    gainPorte = 0.0f;
    gainParole.place(0.0f);
    gainExcitation.place(0.0f);
    gainVocodeur.place(0.0f);
    // With these two values croiseCanaux puts the sum of both excitation channels on the left and
    // nothing on the right, until setPanoramique aims elsewhere.
    croisementGauche.place(0.0f);
    croisementDroit.place(1.0f);
}

// Works on a fully prepared engine as well as a half-prepared one. It must not run while traite()
// does: clearing pret only turns away later calls.
void CMoteurVocodeur::libere()
{
    pret = 0;
    for (int i = 0; i < kNombreBandes; ++i)
    {
        bancAnalyse[0][i].libere();
        bancAnalyse[1][i].libere();
        bancSynthese[0][i].libere();
        bancSynthese[1][i].libere();
        for (int c = 0; c < kNombreCanaux; ++c)
        {
            libereTampon(tamponBande[c][i]);
            libereTampon(suivi[c].enveloppe[i]);
        }
    }
    libereTampon(tamponVoise);
    libereTampon(tamponNonVoise);
    // Inputs may still hold the address of these port members, so the data pointer inside is
    // cleared instead of being left on freed memory.
    portVoise.fdata = portNonVoise.fdata = nullptr;
    for (int c = 0; c < kNombreCanaux; ++c)
    {
        libereTampon(fileExcitation[c]);
        lectureExcitation[c] = nullptr;
        libereTampon(sortieVocodeur[c]);
        libereTampon(sortieParole[c]);
        libereTampon(historique[c]);
        for (int v = 0; v < kNombreVoix; ++v)
            sortieVoix[c][v] = nullptr;
    }
    portHistorique.fdata = nullptr;
    libereTampon(tamponTravail);
    libereTampon(tamponDetecteur);
    libereTampon(tamponBas);
    for (int v = 0; v < kNombreVoix; ++v)
    {
        voix[0][v].libere();
        voix[1][v].libere();
    }
    gestionVoix.libere();
    extracteurPitch.libere();
    for (int c = 0; c < kNombreCanaux; ++c)
    {
        bruit[c].libere();
        couleurBruit[c].libere();
    }
    filtreHaut.libere();
    filtreBas.libere();
    filtreHaut2.libere();
    filtreBas2.libere();
    entreeClavier = entreeGel1 = entreeGel2 = nullptr;
}

// ---------------------------------------------------------------------------
// Routing by endpoint number

SortieDescripteur* CMoteurVocodeur::acquiertSource(int source, int indexVoix, int canal)
{
    using S = SourceMoteur;
    // Any channel but 0 means the right one. Each acquisition needs a release with the same
    // source, voice and channel: some modules, such as the noise generator, compute an output only
    // while it has a holder.
    const int c = canal == 0 ? 0 : 1;
    switch (static_cast<S>(source))
    {
    case S::Partie0Sortie0:
    case S::PitchBendPartie0:
    case S::Partie0Sortie2:
    case S::PedalePartie0:
        // The four outputs of a part must be numbered consecutively, because the difference from
        // the first one serves as the output index 0 to 3 within the part. Part 1 below works the
        // same way.
        return gestionVoix.partie(0).acquiertSource(source - numero(S::Partie0Sortie0));
    case S::Partie1Sortie0:
    case S::PitchBendPartie1:
    case S::Partie1Sortie2:
    case S::PedalePartie1:
        return gestionVoix.partie(1).acquiertSource(source - numero(S::Partie1Sortie0));
    case S::ValeurVoix:
        return gestionVoix.acquiertSource(SortieGestion::Valeur, 0, indexVoix);
    case S::DeclenchementVoix:
        return gestionVoix.acquiertSource(SortieGestion::Declenchement, 0, indexVoix);
    case S::PorteVoix:
        return gestionVoix.acquiertSource(SortieGestion::Porte, 0, indexVoix);
    case S::VelociteVoix:
        return gestionVoix.acquiertSource(SortieGestion::Velocite, 0, indexVoix);
    case S::HauteurClavier:
        return gestionVoix.acquiertSource(SortieGestion::Hauteur, 0, indexVoix);
    case S::DeclenchementGlobal:
        return gestionVoix.acquiertSource(SortieGestion::DeclenchementGlobal, 0, indexVoix);
    case S::PorteGlobale:
        return gestionVoix.acquiertSource(SortieGestion::PorteGlobale, 0, indexVoix);
    case S::Pitch:
        return extracteurPitch.acquiertSource();
    case S::Voise:
        // Handed out without counting, since suitEnveloppesVoisement computes both voicing
        // envelopes in each excitation block whether or not they are read.
        return &portVoise;
    case S::NonVoise:
        return &portNonVoise;
    case S::Historique:
        etatHistorique.acquiert();
        return &portHistorique;
    case S::BruitBlancBis:
        return bruit[c].acquiertSource(CGenerateurBruit::sortieBlancBis);
    case S::BruitBlanc:
        return bruit[c].acquiertSource(CGenerateurBruit::sortieBlanc);
    case S::BruitRose:
        return bruit[c].acquiertSource(CGenerateurBruit::sortieRose);
    case S::BruitColore:
        return couleurBruit[c].acquiertSource();
    default:
        // Numbers not listed above belong to a voice, so the voice index has to be valid here; an
        // index out of range yields null.
        if (indexVoix < 0 || indexVoix >= kNombreVoix)
            return nullptr;
        return voix[c][indexVoix].acquiertSource(source);
    }
}

// Mirrors acquiertSource branch by branch. A source added there with a count needs its release
// here, or its holder count would stay above zero after the last disconnection.
void CMoteurVocodeur::relacheSource(int source, int indexVoix, int canal)
{
    using S = SourceMoteur;
    const int c = canal == 0 ? 0 : 1;
    switch (static_cast<S>(source))
    {
    case S::Partie0Sortie0:
    case S::PitchBendPartie0:
    case S::Partie0Sortie2:
    case S::PedalePartie0:
        gestionVoix.partie(0).relacheSource(source - numero(S::Partie0Sortie0));
        break;
    case S::Partie1Sortie0:
    case S::PitchBendPartie1:
    case S::Partie1Sortie2:
    case S::PedalePartie1:
        gestionVoix.partie(1).relacheSource(source - numero(S::Partie1Sortie0));
        break;
    case S::ValeurVoix:
        gestionVoix.relacheSource(SortieGestion::Valeur, indexVoix);
        break;
    case S::DeclenchementVoix:
        gestionVoix.relacheSource(SortieGestion::Declenchement, indexVoix);
        break;
    case S::PorteVoix:
        gestionVoix.relacheSource(SortieGestion::Porte, indexVoix);
        break;
    case S::VelociteVoix:
        gestionVoix.relacheSource(SortieGestion::Velocite, indexVoix);
        break;
    case S::HauteurClavier:
        gestionVoix.relacheSource(SortieGestion::Hauteur, indexVoix);
        break;
    case S::DeclenchementGlobal:
        gestionVoix.relacheSource(SortieGestion::DeclenchementGlobal, indexVoix);
        break;
    case S::PorteGlobale:
        gestionVoix.relacheSource(SortieGestion::PorteGlobale, indexVoix);
        break;
    case S::Pitch:
        extracteurPitch.relacheSource();
        break;
    case S::Voise:
    case S::NonVoise:
        // Not counted.
        break;
    case S::Historique:
        etatHistorique.relache();
        break;
    case S::BruitBlancBis:
        bruit[c].relacheSource(CGenerateurBruit::sortieBlancBis);
        break;
    case S::BruitBlanc:
        bruit[c].relacheSource(CGenerateurBruit::sortieBlanc);
        break;
    case S::BruitRose:
        bruit[c].relacheSource(CGenerateurBruit::sortieRose);
        break;
    case S::BruitColore:
        couleurBruit[c].relacheSource();
        break;
    default:
        if (indexVoix >= 0 && indexVoix < kNombreVoix)
            voix[c][indexVoix].relacheSource(source);
        break;
    }
}

void CMoteurVocodeur::connecteDestination(int destination, int source, SortieDescripteur* descripteur,
                                          int indexVoix, int canal)
{
    using D = DestinationMoteur;
    const int c = canal == 0 ? 0 : 1;
    switch (static_cast<D>(destination))
    {
    case D::CouleurBruit:
        bruit[c].connecteDestination(CGenerateurBruit::entreeCouleur, descripteur, source);
        break;
    case D::SignalPitch:
        extracteurPitch.connecteDestination(CExtracteurPitch::entreeSignal, descripteur, source);
        break;
    case D::PortePitch:
        extracteurPitch.connecteDestination(CExtracteurPitch::entreePorte, descripteur, source);
        break;
    case D::PitchDecaleur:
        decaleur.connecteDestination(CDecaleurFrequence::entreePitch, descripteur, source);
        break;
    case D::Gel1:
        // The freeze and keyboard inputs are single pointers: a new connection replaces the old
        // one, whereas the other destinations take several sources told apart by their number.
        entreeGel1 = descripteur;
        break;
    case D::Gel2:
        entreeGel2 = descripteur;
        break;
    case D::Clavier:
        entreeClavier = descripteur;
        break;
    case D::EntreeCouleurBruit:
        couleurBruit[c].connecteDestination(0, descripteur, source);
        break;
    default:
        if (indexVoix >= 0 && indexVoix < kNombreVoix)
            voix[c][indexVoix].connecteDestination(destination, source, descripteur);
        break;
    }
}

void CMoteurVocodeur::deconnecteDestination(int destination, int source, int indexVoix, int canal)
{
    using D = DestinationMoteur;
    const int c = canal == 0 ? 0 : 1;
    switch (static_cast<D>(destination))
    {
    case D::CouleurBruit:
        bruit[c].deconnecteDestination(CGenerateurBruit::entreeCouleur, source);
        break;
    case D::SignalPitch:
        extracteurPitch.deconnecteDestination(CExtracteurPitch::entreeSignal, source);
        break;
    case D::PortePitch:
        extracteurPitch.deconnecteDestination(CExtracteurPitch::entreePorte, source);
        break;
    case D::PitchDecaleur:
        decaleur.deconnecteDestination(CDecaleurFrequence::entreePitch, source);
        break;
    case D::Gel1:
        // The single-pointer inputs are cleared whatever source number is given.
        entreeGel1 = nullptr;
        break;
    case D::Gel2:
        entreeGel2 = nullptr;
        break;
    case D::Clavier:
        entreeClavier = nullptr;
        break;
    case D::EntreeCouleurBruit:
        couleurBruit[c].deconnecteDestination(0, source);
        break;
    default:
        if (indexVoix >= 0 && indexVoix < kNombreVoix)
            voix[c][indexVoix].deconnecteDestination(destination, source);
        break;
    }
}

void CMoteurVocodeur::setQuantiteModulation(int destination, int source, int decalageSource, float quantite,
                                            int reserve1, int reserve2, int indexVoix, int canal)
{
    using D = DestinationMoteur;
    // The source offset and the two reserve values reach only the voices; the engine's own modules
    // get 0 in the spare argument.
    const int c = canal == 0 ? 0 : 1;
    switch (static_cast<D>(destination))
    {
    case D::CouleurBruit:
        bruit[c].setQuantiteModulation(source, CGenerateurBruit::entreeCouleur, 0, quantite);
        break;
    case D::SignalPitch:
        extracteurPitch.setQuantiteModulation(source, CExtracteurPitch::entreeSignal, 0, quantite);
        break;
    case D::PortePitch:
        extracteurPitch.setQuantiteModulation(source, CExtracteurPitch::entreePorte, 0, quantite);
        break;
    case D::PitchDecaleur:
        decaleur.setQuantiteModulation(source, CDecaleurFrequence::entreePitch, 0, quantite);
        break;
    case D::EntreeCouleurBruit:
        couleurBruit[c].setQuantiteModulation(source, 0, 0, quantite);
        break;
    case D::Gel1:
    case D::Gel2:
    case D::Clavier:
        // Single pointers carry no gain.
        break;
    default:
        if (indexVoix >= 0 && indexVoix < kNombreVoix)
            voix[c][indexVoix].setQuantiteModulation(destination, source, decalageSource, quantite, reserve1,
                                                     reserve2);
        break;
    }
}

// ---------------------------------------------------------------------------
// Per-chunk process

void CMoteurVocodeur::videAnneauNotes()
{
    // Decodes what ajouteNote wrote: 60 starts note 60, -60 releases it, and -1 releases
    // everything. Notes are held to 21 and up before they are queued, so the release of a single
    // note can never read as -1.
    AnneauNotes::Evenement e;
    while (anneauNotes.lit(e))
    {
        if (e.note > 0)
            gestionVoix.evenementNote(e.note, 1, e.velocite, -1);
        else
            gestionVoix.evenementNote(e.note == -1 ? -1 : -e.note, 0, e.velocite, -1);
    }
    // Taken after the queue is empty, so the notes queued ahead of the request are started first
    // and then released with the rest.
    if (anneauNotes.prendToutesNotesOff())
        gestionVoix.evenementNote(-1, 0, 0, -1);
}

// Decides whether a sleeping engine must run again. The right input counts only when two inputs
// are in use, just as in the processing itself.
bool CMoteurVocodeur::doitReveiller(const float* inL, const float* inR, int n, int nIn)
{
    if (inL)
        for (int j = 0; j < n; ++j)
            if (std::fabs(inL[j]) > kSeuilSilence)
                return true;
    if (nIn == 2 && inR)
        for (int j = 0; j < n; ++j)
            if (std::fabs(inR[j]) > kSeuilSilence)
                return true;
    // A note waiting, a note held or the drone must be heard even over a
    // silent input.
    if (anneauNotes.enAttente() || bourdon)
        return true;
    // The gate buffer holds what the voice manager wrote in the last excitation block, so a held
    // key is seen here even if no new event has come. The release tail after the key goes up is
    // covered by voixSonnent.
    const float* porte = gestionVoix.tamponGlobal(SortieGestion::PorteGlobale);
    return (porte && porte[0] > 0.5f) || voixSonnent();
}

bool CMoteurVocodeur::voixSonnent() const
{
    // Voice 0 runs whether or not it sounds: an envelope that has not
    // finished is what counts.
    for (int c = 0; c < kNombreCanaux; ++c)
        for (int v = 0; v < kNombreVoix; ++v)
            if (voix[c][v].getNombreEnveloppesActives() > 0)
                return true;
    return false;
}

// Handles one chunk of at most tailleBloc samples, the length the internal buffers are made for.
// The input may be missing or mono, and the output mono or stereo. The count asked for is returned
// unchanged.
int CMoteurVocodeur::traite(const float* inL, const float* inR, float* outL, float* outR, int n, int nIn,
                            int nOut)
{
    // Nothing is written to the outputs in this case.
    if (!pret || n <= 0 || !outL)
        return n;
    const int demande = n;
    if (nOut != 2 || !outR)
        nOut = 1;
    if (nIn != 2 || !inR)
        nIn = 1;
    if (n > tailleBloc)
        n = tailleBloc;

    // Advanced before the bypass and sleep branches, so the gain keeps moving to its target during
    // both and is in place when processing resumes.
    const float g = gainSortie.avance(coefGainSortie);

    if (contourne.load(std::memory_order_relaxed))
    {
        contourneBloc(inL, inR, outL, outR, n, nIn, nOut);
        return demande;
    }
    if (silence)
    {
        if (!doitReveiller(inL, inR, n, nIn))
        {
            // Nothing was waiting when the wake-up test looked; this passes on events that have
            // arrived since, so that the voice manager keeps up during sleep.
            videAnneauNotes();
            zero(outL, n);
            if (nOut == 2)
                zero(outR, n);
            return demande;
        }
        silence = false;
        blocsSilencieux = 0;
    }

    // An absent left input is heard as silence.
    const float* gauche = inL ? inL : tamponTravail;
    if (!inL)
        zero(tamponTravail, n);
    // The right input is used only together with a right output. With a mono output, the left
    // input alone is processed.
    traiteBloc(gauche, (nIn == 2 && nOut == 2) ? inR : nullptr, outL, nOut == 2 ? outR : nullptr, n);
    // Judged before the output gain is applied, so a turned-down output level does not put the
    // engine to sleep.
    suitSilence(outL, nOut == 2 ? outR : nullptr, n);

    for (int j = 0; j < n; ++j)
        outL[j] *= g;
    if (nOut == 2)
        for (int j = 0; j < n; ++j)
            outR[j] *= g;
    return demande;
}

void CMoteurVocodeur::contourneBloc(const float* inL, const float* inR, float* outL, float* outR, int n,
                                    int nIn, int nOut)
{
    videAnneauNotes();
    // A host may hand the same buffer as an input and an output, in any
    // pairing: the left input is kept aside before anything is written.
    if (inL)
        copie(tamponTravail, inL, n);
    else
        zero(tamponTravail, n);
    // The right output has to be written first: the left output may be the same buffer as the
    // right input, and writing it earlier would destroy what is copied here.
    if (nOut == 2)
        copie(outR, nIn == 2 ? inR : tamponTravail, n);
    copie(outL, tamponTravail, n);
}

// Counts quiet chunks. The first ten leave the engine running and the next one sets the flag that
// traite() tests; any louder sample in either output restarts the count.
void CMoteurVocodeur::suitSilence(const float* outL, const float* outR, int n)
{
    bool calme = true;
    for (int j = 0; j < n && calme; ++j)
        if (std::fabs(outL[j]) > kSeuilSilence)
            calme = false;
    if (outR)
        for (int j = 0; j < n && calme; ++j)
            if (std::fabs(outR[j]) > kSeuilSilence)
                calme = false;
    if (!calme)
    {
        blocsSilencieux = 0;
        silence = false;
    }
    else if (++blocsSilencieux > 10)
    {
        // Ten quiet chunks in a row put the engine to sleep until the input,
        // a note or a sounding voice wakes it.
        blocsSilencieux = 10;
        // With the counter held at 10, a further quiet chunk leads straight back here and the
        // number cannot grow without limit. Waking sets it to 0, which gives the engine a fresh
        // run of quiet chunks before it may sleep.
        silence = true;
    }
}

// True when frozen by hand or while either trigger source stands above 0.4. Only the first sample
// of a trigger's buffer is read, so the answer is constant over a chunk; the data pointer is
// tested because libere() can clear it inside a descriptor.
bool CMoteurVocodeur::gelActif() const
{
    return gelManuel || (entreeGel2 && entreeGel2->fdata && entreeGel2->fdata[0] > 0.4f) ||
           (entreeGel1 && entreeGel1->fdata && entreeGel1->fdata[0] > 0.4f);
}

// Running RMS with the time constant of coefRms, 3 ms. The state is stored as a level, so it is
// squared on entry and its root is taken on exit: a steady input of 0.5 settles at a mean square
// of 0.25 and returns 0.5.
float CMoteurVocodeur::mesureNiveau(const float* x, float niveau, int n) const
{
    double m = static_cast<double>(niveau) * niveau;
    const double k = coefRms;
    for (int j = 0; j < n; ++j)
    {
        const double v = x[j];
        m = m + k * (v * v - m);
        if (std::fabs(m) < kPlancherCarre)
            m = 0.0;
    }
    return static_cast<float>(std::sqrt(m));
}

// Follows one band and returns the new level, which the caller must hand back in the next chunk.
// The gain goes into the envelope buffer only, never into the returned level, or it would multiply
// up from chunk to chunk.
float CMoteurVocodeur::suitEnveloppe(const float* bande, float* enveloppe, float niveau, float gain,
                                     float coefficient, int n) const
{
    if (gelFiltres && gelActif())
    {
        // While frozen, the envelope is flat at the last level and the level is returned
        // untouched, so following resumes from there when the freeze ends.
        const float v = niveau * gain;
        for (int j = 0; j < n; ++j)
            enveloppe[j] = v;
        return niveau;
    }
    switch (modeSuivi)
    {
    case kSuiviRedresse:
    case kSuiviRedresseAttaque:
    {
        float y = niveau;
        const bool attaque = modeSuivi == kSuiviRedresseAttaque;
        for (int j = 0; j < n; ++j)
        {
            const float a = std::fabs(bande[j]);
            // In the attack modes a rising signal uses the 1 ms coefficient and a falling one the
            // band's own, so onsets stay sharp however long the glide is.
            const float k = (attaque && a > y) ? coefAttaqueSuivi : coefficient;
            y = plancher(y + k * (a - y));
            enveloppe[j] = gain * y;
        }
        return y;
    }
    // Plain RMS, RMS with attack and any mode code not named above end up here.
    default:
    {
        double m = static_cast<double>(niveau) * niveau;
        const bool attaque = modeSuivi == kSuiviRmsAttaque;
        float y = niveau;
        for (int j = 0; j < n; ++j)
        {
            const double x2 = static_cast<double>(bande[j]) * bande[j];
            // Comparing squares gives the same answer as comparing magnitudes and avoids a root.
            const double k = (attaque && x2 > m) ? coefAttaqueSuivi : coefficient;
            m = m + k * (x2 - m);
            if (std::fabs(m) < kPlancherCarre)
                m = 0.0;
            y = static_cast<float>(std::sqrt(m));
            enveloppe[j] = gain * y;
        }
        return y;
    }
    }
}

void CMoteurVocodeur::mixeSorties(float* out, const float* a, const float* b, const float* c, int n) const
{
    // When both gains rest at exactly 0, appliqueCouches has skipped the speech and excitation
    // layers, and their buffers hold unscaled or old samples. Adding them would be audible, so
    // only the first layer is taken. It must therefore be the vocoder's, shifted or not.
    if (gainParole.getValeur() == 0.0f && gainExcitation.getValeur() == 0.0f)
    {
        copie(out, a, n);
        return;
    }
    for (int k = 0; k < n; ++k)
        out[k] = a[k] + b[k] + c[k];
}

// The order is binding. The gate and gain write into the history, from which the bands, the
// detector and the dry layer read; the envelopes must exist before synthesis, because both banks
// share their band buffers; and the detector's state must be known before a new excitation block
// is made.
void CMoteurVocodeur::traiteBloc(const float* inL, const float* inR, float* outL, float* outR, int count)
{
    const Canaux k = canauxDuBloc(inR, outR);
    porteEtCorrecteurEntree(inL, inR, k, count);
    appliqueGainEntree(k, count);
    analyseBandes(k, count);
    detecteVoisement(k, count);
    avanceHistorique(k, count);
    prendExcitation(k, count);
    synthetiseBandes(k, count);
    mixeBandes(k, count);
    appliqueCouches(k, count);
    mixeCouchesEtDecale(outL, outR, k, count);
    if (moniteur)
        ecouteDetecteur(outL, outR, count);
    corrigeEtCompenseSortie(outL, outR, count);
    // Moved on only at the end, since entreeDuBloc finds the current chunk through this index
    // during all the steps above.
    ecritureHistorique += count;
    publieMesures();
}

// Works out how many channels each stage runs. Stereo analysis forces stereo synthesis even from a
// single excitation channel. With stereo in and out, analyseStereo off and syntheseStereo on, the
// result is 1 analysis channel fed with L + R, 2 synthesis channels and 2 excitation channels.
CMoteurVocodeur::Canaux CMoteurVocodeur::canauxDuBloc(const float* inR, const float* outR) const
{
    Canaux k;
    const bool stereoDonne = inR && outR;
    k.analyse = (stereoDonne && analyseStereo) ? 2 : 1;
    k.synthese = (outR && (syntheseStereo || k.analyse == 2)) ? 2 : 1;
    k.excitation = (outR && syntheseStereo) ? 2 : 1;
    k.somme = stereoDonne && !analyseStereo;
    return k;
}

// The address changes when avanceHistorique shifts the buffer, so each stage asks for it anew
// instead of keeping a pointer across that call.
float* CMoteurVocodeur::entreeDuBloc(int canal) const
{
    return historique[canal] + ecritureHistorique;
}

// Gates the input, removes its DC and writes it to the history. The gate looks at single samples,
// so a zero crossing below the closing threshold already starts a release that the next peak
// undoes; the release time is what bridges the gaps within a cycle.
void CMoteurVocodeur::porteEtCorrecteurEntree(const float* inL, const float* inR, const Canaux& k, int count)
{
    float* h0 = entreeDuBloc(0);
    float* h1 = entreeDuBloc(1);
    const float w = poleCorrecteur;
    const float uw = complementPole;
    float s0 = plancherEntree(etatCorrecteurEntree[0]);
    float s1 = plancherEntree(etatCorrecteurEntree[1]);
    for (int j = 0; j < count; ++j)
    {
        // Whatever the host sends that is not a number is heard as silence.
        const float L = fini(inL[j]);
        const float R = inR ? fini(inR[j]) : 0.0f;
        // One gate serves both channels. It judges their sum, so left and right open and close
        // together and the stereo image does not jump.
        const float d = (k.somme || k.analyse == 2) ? L + R : L;
        // Taken before the decision for this sample. Only a gate that was already closed gets its
        // tiny remaining gain cut to zero further down.
        const bool etaitFermee = !porteOuverte;
        if (!porteOuverte && std::fabs(d) > seuilOuverture)
        {
            porteOuverte = true;
            // The coefficient is chosen at the moment of switching and kept until the next switch.
            coefPorte = coefAttaquePorte;
        }
        else if (porteOuverte && std::fabs(d) < seuilFermeture)
        {
            porteOuverte = false;
            coefPorte = coefRelachementPorte;
        }
        if (etaitFermee && std::fabs(gainPorte) < kPlancherEntree)
            gainPorte = 0.0f;
        // Glides toward 1 or 0, so opening and closing make no click. The thresholds decide the
        // direction and the coefficient the speed.
        gainPorte = gainPorte + coefPorte * ((porteOuverte ? 1.0f : 0.0f) - gainPorte);
        if (k.somme)
        {
            // s0 follows the mean of the gated signal, and subtracting it leaves the signal
            // without DC. The blocker stands behind the gate, so it also takes out the slow shift
            // that gating an offset would make.
            const float y = gainPorte * (L + R);
            s0 = w * s0 + uw * y;
            h0[j] = plancherEntree(y - s0);
        }
        else if (k.analyse == 2)
        {
            const float yl = gainPorte * L;
            s0 = w * s0 + uw * yl;
            h0[j] = plancherEntree(yl - s0);
            const float yr = gainPorte * R;
            s1 = w * s1 + uw * yr;
            h1[j] = plancherEntree(yr - s1);
        }
        else
        {
            // A single input channel is only gated; the blocker's states stay as they are.
            h0[j] = plancherEntree(gainPorte * L);
        }
    }
    etatCorrecteurEntree[0] = plancherEntree(s0);
    etatCorrecteurEntree[1] = plancherEntree(s1);
}

// Scales the samples in the history itself, so the band filters, the voicing detector, the pitch
// tracker and the dry speech all get the same level.
void CMoteurVocodeur::appliqueGainEntree(const Canaux& k, int count)
{
    float* h0 = entreeDuBloc(0);
    float* h1 = entreeDuBloc(1);
    if (gainEntree.enRoute(kSeuilGlissement))
    {
        for (int j = 0; j < count; ++j)
        {
            const float g = gainEntree.avance(coefLissage);
            h0[j] *= g;
            if (k.analyse == 2)
                h1[j] *= g;
        }
    }
    else
    {
        // Close enough to the target to jump the rest. This makes the gain exact, so an input
        // level of zero really yields zeros.
        gainEntree.arrive();
        const float g = gainEntree.getValeur();
        for (int j = 0; j < count; ++j)
            h0[j] *= g;
        if (k.analyse == 2)
            for (int j = 0; j < count; ++j)
                h1[j] *= g;
    }
}

void CMoteurVocodeur::analyseBandes(const Canaux& k, int count)
{
    for (int c = 0; c < k.analyse; ++c)
    {
        const float* h = entreeDuBloc(c);
        // The bands are independent filters of one input: two at a time,
        // the two edge filters together and the band-passes between them
        // in neighbouring pairs, so that each pair runs the same slots.
        static_assert(kNombreBandes % 2 == 0, "the bands go in pairs");
        for (int p = 0; p < kNombreBandes; p += 2)
        {
            // The table gives the pairs 0 and 21, then 1 and 2, and so on up to 19 and 20. Both
            // filters read the same input and write to their own band buffers.
            const int i = ordreBandes[p], j = ordreBandes[p + 1];
            CFiltre::traiteDeux(bancAnalyse[c][i], h, tamponBande[c][i], bancAnalyse[c][j], h,
                                tamponBande[c][j], count);
        }
        // The envelopes must be taken now: synthetiseBandes reuses the band buffers for the shaped
        // excitation.
        suitEnveloppes(c, count);
    }
}

// Updates the envelopes and levels of one analysis channel. The vector path covers running RMS;
// the rectified modes, other mode codes and an active freeze go through suitEnveloppe.
void CMoteurVocodeur::suitEnveloppes(int c, int count)
{
    SuiviBandes& s = suivi[c];
    int i = 0;
#if defined(__SSE2__)
    // The RMS followers are one recursion per band: bands side by side in
    // double lanes, each lane with the scalar follower's operations.
    if ((modeSuivi == kSuiviRms || modeSuivi == kSuiviRmsAttaque) && !(gelFiltres && gelActif()))
    {
        // With 22 bands this runs five times, for bands 0 to 19, and the pair loop below takes 20
        // and 21, so the scalar loop is left with nothing to do in the RMS modes.
        for (; i + 4 <= kNombreBandes; i += 4)
            suitEnveloppesRms<2>(s, i, count);
        for (; i + 2 <= kNombreBandes; i += 2)
            suitEnveloppesRms<1>(s, i, count);
    }
#endif
    for (; i < kNombreBandes; ++i)
        s.niveau[i] =
            suitEnveloppe(tamponBande[c][i], s.enveloppe[i], s.niveau[i], 10.0f, coefGlissement[i], count);
}

#if defined(__SSE2__)
// Follows 2 * R neighbouring bands, two to a register. The arithmetic must stay the same as in the
// RMS branch of suitEnveloppe, including the order of operations, or the result would depend on
// which path runs.
template <int R>
void CMoteurVocodeur::suitEnveloppesRms(SuiviBandes& s, int premiere, int n)
{
    // The channel number is recovered from the position of s in the array, so s must be an element
    // of suivi and not a copy.
    const int c = static_cast<int>(&s - suivi);
    const bool attaque = modeSuivi == kSuiviRmsAttaque;
    const __m128d attaqueK = _mm_set1_pd(static_cast<double>(coefAttaqueSuivi));
    const __m128d plancherCarre = _mm_set1_pd(kPlancherCarre);
    // Only the sign bit is set in this value; masking it out of a number gives the magnitude
    // without a branch.
    const __m128d signe = _mm_set1_pd(-0.0);
    // The same 10 that suitEnveloppes passes to the scalar follower; the two have to change
    // together.
    const __m128 gain = _mm_set1_ps(10.0f);
    __m128d m[R], k[R];
    __m128 y[R];
    const float* b[2 * R];
    float* e[2 * R];
    for (int r = 0; r < R; ++r)
    {
        const int i = premiere + 2 * r;
        y[r] = _mm_setr_ps(s.niveau[i], s.niveau[i + 1], 0.0f, 0.0f);
        const __m128d v = _mm_cvtps_pd(y[r]);
        m[r] = _mm_mul_pd(v, v);
        k[r] =
            _mm_setr_pd(static_cast<double>(coefGlissement[i]), static_cast<double>(coefGlissement[i + 1]));
        for (int l = 0; l < 2; ++l)
        {
            b[2 * r + l] = tamponBande[c][i + l];
            e[2 * r + l] = s.enveloppe[i + l];
        }
    }
    for (int j = 0; j < n; ++j)
    {
        for (int r = 0; r < R; ++r)
        {
            // Loads one sample from each of two band buffers, puts them side by side and widens
            // both to double before squaring.
            const __m128d x =
                _mm_cvtps_pd(_mm_unpacklo_ps(_mm_load_ss(b[2 * r] + j), _mm_load_ss(b[2 * r + 1] + j)));
            const __m128d x2 = _mm_mul_pd(x, x);
            __m128d kk = k[r];
            if (attaque)
            {
                // The comparison yields a mask of all ones in the rising lanes. The next line
                // takes the attack coefficient there and the band's own coefficient elsewhere,
                // which replaces the scalar version's conditional.
                const __m128d monte = _mm_cmpgt_pd(x2, m[r]);
                kk = _mm_or_pd(_mm_and_pd(monte, attaqueK), _mm_andnot_pd(monte, kk));
            }
            __m128d v = _mm_add_pd(m[r], _mm_mul_pd(kk, _mm_sub_pd(x2, m[r])));
            // Clears a lane whose magnitude is below the floor and leaves the others, so one
            // band's silence does not touch its neighbour.
            v = _mm_andnot_pd(_mm_cmplt_pd(_mm_andnot_pd(signe, v), plancherCarre), v);
            m[r] = v;
            y[r] = _mm_cvtpd_ps(_mm_sqrt_pd(v));
            const __m128 g = _mm_mul_ps(gain, y[r]);
            _mm_store_ss(e[2 * r] + j, g);
            _mm_store_ss(e[2 * r + 1] + j, _mm_shuffle_ps(g, g, 1));
        }
    }
    for (int r = 0; r < R; ++r)
    {
        const int i = premiere + 2 * r;
        // Only the unscaled level of the last sample is stored, without the gain of 10, as the
        // scalar follower returns it.
        _mm_store_ss(&s.niveau[i], y[r]);
        _mm_store_ss(&s.niveau[i + 1], _mm_shuffle_ps(y[r], y[r], 1));
    }
}
#endif

// Decides whether the chunk is voiced by comparing the level above the split frequency with the
// level below it. Only the state is set here; the envelopes that act on the sound follow in
// genereExcitation.
void CMoteurVocodeur::detecteVoisement(const Canaux& k, int count)
{
    const float* h0 = entreeDuBloc(0);
    const float* x = h0;
    // With mono analysis the filters read the history directly, so the low band may use this
    // buffer. With stereo analysis it holds the sum that both filters read, and the low band moves
    // to tamponBas.
    float* bas = tamponDetecteur;
    if (k.analyse == 2)
    {
        const float* h1 = entreeDuBloc(1);
        for (int j = 0; j < count; ++j)
            tamponDetecteur[j] = h0[j] + h1[j];
        x = tamponDetecteur;
        bas = tamponBas;
    }
    niveauEntree = mesureNiveau(x, niveauEntree, count);
    filtreBas.traite(x, bas, count);
    if (secondsEtages)
        filtreBas2.traite(bas, bas, count);
    niveauBas = mesureNiveau(bas, niveauBas, count);
    // Runs after the low-pass because it overwrites tamponDetecteur, which in stereo is also its
    // own input. The high band left there is what the monitor plays.
    filtreHaut.traite(x, tamponDetecteur, count);
    if (secondsEtages)
        filtreHaut2.traite(tamponDetecteur, tamponDetecteur, count);
    niveauHaut = mesureNiveau(tamponDetecteur, niveauHaut, count);

    if (niveauEntree > crete)
        crete = niveauEntree;
    else if (crete < kPlancher / coefCrete)
        // A step this small would be denormal: the meter falls to the
        // level, which is then zero.
        crete = niveauEntree;
    else
        crete = plancher(crete + coefCrete * (niveauEntree - crete));

    // A loud input is voiced whatever its spectrum. Below that level the ratio decides, with
    // hysteresis: with thresholds 1.41 and 0.708, a ratio of 1.0 keeps the present state, 1.5
    // makes it unvoiced and 0.6 voiced. When both bands are at zero the state also stays.
    if (niveauEntree >= seuilAbsolu)
        etatVoise = 1;
    else if (niveauBas > 0.0f || niveauHaut > 0.0f)
    {
        if (niveauBas > 0.0f)
        {
            const float r = niveauHaut / niveauBas;
            if (etatVoise && r > seuilDevoisement)
                etatVoise = 0;
            else if (!etatVoise && r < seuilVoisement)
                etatVoise = 1;
        }
        else
        {
            // A high band over no low band at all: an endless ratio.
            etatVoise = 0;
        }
    }
}

// Counts the new chunk and, once more than 3 * N samples are held, drops the oldest block. For N =
// 64 and a full chunk written at 192, the fill of 256 becomes 192, the samples move down by 64 and
// the chunk is then found at 128. Fill and write index must move together, or entreeDuBloc would
// point at other samples.
void CMoteurVocodeur::avanceHistorique(const Canaux& k, int count)
{
    const int N = tailleBloc;
    remplissageHistorique += count;
    if (remplissageHistorique > 3 * N)
    {
        remplissageHistorique -= N;
        ecritureHistorique -= N;
        std::memmove(historique[0], historique[0] + N,
                     sizeof(float) * static_cast<size_t>(remplissageHistorique));
        if (k.analyse == 2)
            std::memmove(historique[1], historique[1] + N,
                         sizeof(float) * static_cast<size_t>(remplissageHistorique));
    }
}

// Supplies exactly count excitation samples although the voices produce whole blocks. With blocks
// of 64 and chunks of 48, the first call makes 64 and leaves 16, the second makes 64 more and
// leaves 32, the third leaves 48, and the fourth needs no new block.
void CMoteurVocodeur::prendExcitation(const Canaux& k, int count)
{
    if (remplissageFile < count)
    {
        // Moves the unread rest to the front so the new block can follow directly behind it. The
        // regions may overlap, hence memmove.
        std::memmove(fileExcitation[0], fileExcitation[0] + positionFile,
                     sizeof(float) * static_cast<size_t>(remplissageFile));
        if (k.excitation == 2)
            std::memmove(fileExcitation[1], fileExcitation[1] + positionFile,
                         sizeof(float) * static_cast<size_t>(remplissageFile));
        genereExcitation(fileExcitation[0] + remplissageFile,
                         k.excitation == 2 ? fileExcitation[1] + remplissageFile : nullptr);
        remplissageFile += tailleBloc;
        positionFile = 0;
    }
    // These pointers stay writable: appliqueCouches scales the samples in place, which does no
    // harm because this chunk has already been taken out of the queue.
    for (int c = 0; c < kNombreCanaux; ++c)
        lectureExcitation[c] = fileExcitation[c] + positionFile;
    remplissageFile -= count;
    positionFile += count;
}

// Returns the envelope that drives one synthesis band, either the follower's own buffer or a sum
// built in tamponTravail. The sum is valid only until the next call, so the caller has to use it
// at once.
const float* CMoteurVocodeur::enveloppeSynthese(int bande, int canalAnalyse, int count)
{
    const int src = bandeSource[bande];
    if (src >= 0 && src < kNombreBandes)
        return suivi[canalAnalyse].enveloppe[src];
    // A band driven by several analysis bands: the sum of their envelopes.
    bool premier = true;
    for (int j = 0; j < kNombreBandes; ++j)
    {
        if (!matrice[bande][j])
            continue;
        const float* e = suivi[canalAnalyse].enveloppe[j];
        if (premier)
            copie(tamponTravail, e, count);
        else
            for (int n = 0; n < count; ++n)
                tamponTravail[n] += e[n];
        premier = false;
    }
    if (premier)
        zero(tamponTravail, count);
    return tamponTravail;
}

// Multiplies the excitation by each band's envelope and filters the product with the synthesis
// bank. A missing second analysis or excitation channel is replaced by the first.
void CMoteurVocodeur::synthetiseBandes(const Canaux& k, int count)
{
    for (int s = 0; s < k.synthese; ++s)
    {
        const int ca = s < k.analyse ? s : k.analyse - 1;
        const float* exc = lectureExcitation[s < k.excitation ? s : k.excitation - 1];
        // Each band's excitation is shaped into its own buffer and filtered
        // there in place, so the bands can go two at a time.
        int enAttente = -1;
        for (int i : ordreBandes)
        {
            // Skips bands that are silent and are to stay so. mixeBandes must use the same
            // condition, because a skipped band's buffer still holds analysis samples.
            if (!bandeActive[s][i] && gainBandeCible[i] == 0.0f)
                continue;
            const float* env = enveloppeSynthese(i, ca, count);
            float* bande = tamponBande[s][i];
            for (int n = 0; n < count; ++n)
                bande[n] = env[n] * exc[n];
            if (enAttente < 0)
            {
                // The first band of a pair only waits. Skipped bands do not take part, so the
                // pairs shift when some bands are off.
                enAttente = i;
                continue;
            }
            float* autre = tamponBande[s][enAttente];
            CFiltre::traiteDeux(bancSynthese[s][enAttente], autre, autre, bancSynthese[s][i], bande, bande,
                                count);
            enAttente = -1;
        }
        // An odd number of sounding bands leaves one without a partner.
        if (enAttente >= 0)
            bancSynthese[s][enAttente].traite(tamponBande[s][enAttente], tamponBande[s][enAttente], count);
    }
}

// Sums the synthesis bands with their gains into the vocoder layer. A band stays active after its
// target has become 0, until the smoothed gain gets there, so switching a band off fades instead
// of clicking.
void CMoteurVocodeur::mixeBandes(const Canaux& k, int count)
{
    for (int s = 0; s < k.synthese; ++s)
    {
        float* voc = sortieVocodeur[s];
        bool premier = true;
        for (int i = 0; i < kNombreBandes; ++i)
        {
            const float t = gainBandeCible[i];
            if (!bandeActive[s][i] && t == 0.0f)
                continue;
            bandeActive[s][i] = true;
            Lisseur& gb = gainBande[s][i];
            gb.vise(t);
            const float* b = tamponBande[s][i];
            if (gb.enRoute(kSeuilGlissementBande))
            {
                for (int n = 0; n < count; ++n)
                {
                    // The first band overwrites the buffer and the later ones add to it, which
                    // saves clearing it beforehand.
                    const float v = b[n] * gb.avance(coefLissage);
                    voc[n] = premier ? v : voc[n] + v;
                }
            }
            else
            {
                gb.arrive();
                for (int n = 0; n < count; ++n)
                {
                    const float v = b[n] * t;
                    voc[n] = premier ? v : voc[n] + v;
                }
            }
            premier = false;
            // The fade has landed on exactly 0; from the next chunk on, the band costs no
            // filtering.
            if (gb.getValeur() == 0.0f)
                bandeActive[s][i] = false;
        }
        if (premier)
            zero(voc, count);
    }
}

// Applies the three layer gains. While any of them moves, all three advance sample by sample;
// otherwise they are constant for the chunk.
void CMoteurVocodeur::appliqueCouches(const Canaux& k, int count)
{
    const float* hist[2] = {entreeDuBloc(0), entreeDuBloc(1)};
    if (gainParole.enRoute(kSeuilGlissement) || gainExcitation.enRoute(kSeuilGlissement) ||
        gainVocodeur.enRoute(kSeuilGlissement))
    {
        for (int n = 0; n < count; ++n)
        {
            const float parole = gainParole.avance(coefLissage);
            const float excitation = gainExcitation.avance(coefLissage);
            const float vocodeur = gainVocodeur.avance(coefLissage);
            for (int s = 0; s < k.synthese; ++s)
                sortieVocodeur[s][n] *= vocodeur;
            for (int c = 0; c < k.excitation; ++c)
                lectureExcitation[c][n] *= excitation;
            for (int c = 0; c < k.analyse; ++c)
                sortieParole[c][n] = hist[c][n] * parole;
        }
    }
    else
    {
        gainParole.arrive();
        gainExcitation.arrive();
        gainVocodeur.arrive();
        const float parole = gainParole.getValeur();
        const float excitation = gainExcitation.getValeur();
        const float vocodeur = gainVocodeur.getValeur();
        for (int s = 0; s < k.synthese; ++s)
            for (int n = 0; n < count; ++n)
                sortieVocodeur[s][n] *= vocodeur;
        // With both gains at 0 the two layers are neither scaled nor copied. mixeSorties tests the
        // same two gains and then ignores those buffers, so the two conditions have to stay in
        // step.
        if (parole != 0.0f || excitation != 0.0f)
        {
            for (int c = 0; c < k.excitation; ++c)
                for (int n = 0; n < count; ++n)
                    lectureExcitation[c][n] *= excitation;
            for (int c = 0; c < k.analyse; ++c)
                for (int n = 0; n < count; ++n)
                    sortieParole[c][n] = hist[c][n] * parole;
        }
    }
}

// Mixes the vocoder, excitation and speech layers, with the shifter acting on one layer, on the
// mix or not at all. When one layer is shifted, the result goes straight into the outputs and
// serves from there as a layer of the final sum.
void CMoteurVocodeur::mixeCouchesEtDecale(float* outL, float* outR, const Canaux& k, int count)
{
    const int A = k.analyse, S = k.synthese, E = k.excitation;
    float* voc0 = sortieVocodeur[0];
    float* voc1 = sortieVocodeur[S == 2 ? 1 : 0];
    float* exc0 = lectureExcitation[0];
    float* excR = lectureExcitation[E == 2 ? 1 : 0];
    float* sp0 = sortieParole[0];
    // With one analysis channel the right speech layer is the left one; the lines above treat the
    // vocoder and the excitation in the same way.
    float* spR = sortieParole[A == 2 ? 1 : 0];
    int p = placementDecalage;
    if (p == kDecaleurAEteindre)
    {
        decaleur.setActif(0);
        // Lets the shifter see that it has been switched off. What it writes to the outputs does
        // not matter, as p is now -1 and the default branch overwrites them with the plain mix.
        decaleur.traite(outL, nullptr, outL, outR, count);
        placementDecalage = p = kSansDecaleur;
    }
    switch (p)
    {
    case kDecaleurSurParole:
        decaleur.setActif(1);
        decaleur.traite(sp0, A == 2 ? spR : nullptr, outL, outR, count);
        // The output is both source and destination here. That works because the sum reads sample
        // k of each layer before it writes sample k.
        mixeSorties(outL, voc0, exc0, outL, count);
        if (outR)
            mixeSorties(outR, voc1, S == 2 ? excR : exc0, outR, count);
        break;
    case kDecaleurSurExcitation:
        decaleur.setActif(1);
        decaleur.traite(exc0, E == 2 ? excR : nullptr, outL, outR, count);
        mixeSorties(outL, voc0, outL, sp0, count);
        if (outR)
            mixeSorties(outR, voc1, outR, S == 2 ? spR : sp0, count);
        break;
    case kDecaleurSurVocodeur:
        decaleur.setActif(1);
        decaleur.traite(voc0, S == 2 ? voc1 : nullptr, outL, outR, count);
        mixeSorties(outL, outL, exc0, sp0, count);
        if (outR)
            mixeSorties(outR, outR, excR, spR, count);
        break;
    case kDecaleurSurMelange:
        mixeSorties(outL, voc0, exc0, sp0, count);
        if (outR && S == 2)
            mixeSorties(outR, voc1, excR, spR, count);
        decaleur.setActif(1);
        // The shifter reads each sample of its input before it writes
        // that sample of either output, so the left output can be both.
        decaleur.traite(outL, (outR && S == 2) ? outR : nullptr, outL, outR, count);
        break;
    default:
        mixeSorties(outL, voc0, exc0, sp0, count);
        if (outR)
        {
            if (S == 2)
                mixeSorties(outR, voc1, excR, spR, count);
            else
                copie(outR, outL, count);
        }
        break;
    }
}

void CMoteurVocodeur::ecouteDetecteur(float* outL, float* outR, int count)
{
    // Replaces the mix with the buffer that detecteVoisement left behind, the input above the
    // split frequency.
    copie(outL, tamponDetecteur, count);
    if (outR)
        copie(outR, outL, count);
}

// Removes DC from the finished mix and then applies the makeup gain. Whether the gain slides is
// decided once per chunk. The blocker works ahead of the gain, so a changing makeup does not
// disturb its mean.
void CMoteurVocodeur::corrigeEtCompenseSortie(float* outL, float* outR, int count)
{
    const float w = poleCorrecteur;
    const float uw = complementPole;
    const bool glisse = compensation.ecart() >= kSeuilGlissement;
    if (!glisse)
        compensation.arrive();
    float so0 = plancher(etatCorrecteurSortie[0]);
    float so1 = plancher(etatCorrecteurSortie[1]);
    for (int n = 0; n < count; ++n)
    {
        const float g = glisse ? compensation.avance(coefLissage) : compensation.getValeur();
        const float xl = outL[n];
        so0 = w * so0 + uw * xl;
        outL[n] = (xl - so0) * g;
        if (outR)
        {
            const float xr = outR[n];
            so1 = w * so1 + uw * xr;
            outR[n] = (xr - so1) * g;
        }
    }
    etatCorrecteurSortie[0] = so0;
    etatCorrecteurSortie[1] = so1;
}

// Makes one full block of excitation. Notes come first so the voice manager sees them, then its
// gates and pitches, then the voicing envelopes, noise and pitch tracker, and last the voices that
// read all of these as modulation sources.
void CMoteurVocodeur::genereExcitation(float* exc0, float* exc1)
{
    const bool gel = gelAnalyse && gelActif();
    videAnneauNotes();
    gestionVoix.traite();
    suitClavier();
    // While voicing is frozen, the applied state is held; detection goes on in etatVoise, which is
    // also the value that is published.
    if (!(gel && gelVoisement))
        etatVoiseApplique = etatVoise;
    suitEnveloppesVoisement();
    traiteModulesPorteur(exc1 != nullptr, gel ? gelPitch : 0);
    sommeVoix(exc0, exc1);
    if (exc1)
        croiseCanaux(exc0, exc1);
}

// Acts on oscillators in keyboard mode 2 and swaps the two pitch sources by their amounts: a held
// key gives the keyboard its amount and the tracker 0, no key the reverse. Both therefore never
// drive the pitch together.
void CMoteurVocodeur::suitClavier()
{
    // The keyboard pitch while a key is held, the tracker's otherwise.
    for (int vco = 0; vco < 2; ++vco)
    {
        if (modeClavierVco[vco] != 2 || !entreeClavier || !entreeClavier->fdata)
            continue;
        const int destination = hauteurVco(vco);
        const bool touche = entreeClavier->fdata[0] > 0.5f;
        quantiteTout(destination, numero(SourceMoteur::HauteurClavier),
                     touche ? quantiteClavierVco[vco] : 0.0f);
        quantiteTout(destination, numero(SourceMoteur::Pitch), touche ? 0.0f : quantiteSuiviVco[vco]);
    }
}

// Fills two complementary envelopes. In a voiced stretch the voiced one rises with the rise time
// while the unvoiced one falls with the fall time; in an unvoiced stretch they change roles.
void CMoteurVocodeur::suitEnveloppesVoisement()
{
    const int N = tailleBloc;
    {
        const float t = static_cast<float>(etatVoiseApplique);
        const float k = etatVoiseApplique ? coefMontee : coefDescente;
        float e = enveloppeVoisee;
        for (int j = 0; j < N; ++j)
        {
            e = e + k * (t - e);
            tamponVoise[j] = e;
        }
        // The recursion alone would only creep toward its end value. Within 1 % of it, the stored
        // state is set to exactly 1 or 0, and the next block starts from there.
        if (etatVoiseApplique && e > 0.99f)
            e = 1.0f;
        else if (!etatVoiseApplique && e < 0.01f)
            e = 0.0f;
        enveloppeVoisee = e;
    }
    {
        const float t = 1.0f - static_cast<float>(etatVoiseApplique);
        const float k = etatVoiseApplique ? coefDescente : coefMontee;
        float e = enveloppeNonVoisee;
        for (int j = 0; j < N; ++j)
        {
            e = e + k * (t - e);
            tamponNonVoise[j] = e;
        }
        if (t == 1.0f && e > 0.99f)
            e = 1.0f;
        else if (t == 0.0f && e < 0.01f)
            e = 0.0f;
        enveloppeNonVoisee = e;
    }
}

// Runs the sources before the modules that read them: noise, then the filter that colours it, then
// the pitch tracker, then the voices. The right noise is computed only for stereo excitation,
// while the voices of both channels run in any case.
void CMoteurVocodeur::traiteModulesPorteur(bool stereo, int gelDuPitch)
{
    bruit[0].traite();
    if (stereo)
        bruit[1].traite();
    couleurBruit[0].traite();
    if (stereo)
        couleurBruit[1].traite();
    extracteurPitch.traite(gelDuPitch);

    // The noise generators count the sounding voices anew each block.
    bruit[0].compteVoix(-1);
    // The count is restarted only after both generators have run, so the gain they used came from
    // the previous block's count and the next block uses the one gathered below.
    bruit[1].compteVoix(-1);
    // The voices two at a time, so that the filter module each has left
    // over runs beside its neighbour's.
    static_assert(kNombreVoix % 2 == 0, "the voices go in pairs");
    for (int c = 0; c < kNombreCanaux; ++c)
        for (int v = 0; v < kNombreVoix; v += 2)
        {
            CVoix& x = voix[c][v];
            CVoix& y = voix[c][v + 1];
            x.metAJourActivite();
            bruit[c].compteVoix(x.getNombreEnveloppesActives());
            y.metAJourActivite();
            bruit[c].compteVoix(y.getNombreEnveloppesActives());
            CVoix::traiteDeux(x, y);
        }
    gestionVoix.finBloc();
}

// Voice 0 fills the buffer, or zeros do when it is not active, and the others add to it. An
// inactive voice is left out because its buffer need not hold anything from this block.
void CMoteurVocodeur::sommeVoix(float* exc0, float* exc1)
{
    const int N = tailleBloc;
    float* exc[2] = {exc0, exc1};
    for (int c = 0; c < (exc1 ? 2 : 1); ++c)
    {
        float* e = exc[c];
        if (voix[c][0].estActive() && sortieVoix[c][0])
            copie(e, sortieVoix[c][0], N);
        else
            zero(e, N);
        for (int v = 1; v < kNombreVoix; ++v)
            if (voix[c][v].estActive() && sortieVoix[c][v])
            {
                const float* s = sortieVoix[c][v];
                for (int k = 0; k < N; ++k)
                    e[k] += s[k];
            }
    }
}

// Feeds part of each excitation channel to the other. With p1 = p2 = 0 the channels stay apart, at
// 0.5 both carry the mean of the two, and at 1 they change sides. Both samples are read before
// either is written.
void CMoteurVocodeur::croiseCanaux(float* exc0, float* exc1)
{
    const int N = tailleBloc;
    const bool glisse =
        croisementGauche.enRoute(kSeuilGlissement) || croisementDroit.enRoute(kSeuilGlissement);
    if (!glisse)
    {
        croisementGauche.arrive();
        croisementDroit.arrive();
    }
    for (int k = 0; k < N; ++k)
    {
        if (glisse)
        {
            croisementGauche.avance(coefLissage);
            croisementDroit.avance(coefLissage);
        }
        const float p1 = croisementGauche.getValeur();
        const float p2 = croisementDroit.getValeur();
        const float L = exc0[k];
        const float R = exc1[k];
        exc0[k] = (1.0f - p1) * L + p2 * R;
        exc1[k] = p1 * L + (1.0f - p2) * R;
    }
}

// Publishes the voicing state, the peak and, per band, the first envelope sample of the chunk
// times the current band gain. Relaxed order is enough because each value is shown on its own and
// guards no other data.
void CMoteurVocodeur::publieMesures()
{
    etatVoisePublie.store(etatVoise, std::memory_order_relaxed);
    cretePubliee.store(crete, std::memory_order_relaxed);
    for (int c = 0; c < kNombreCanaux; ++c)
        for (int i = 0; i < kNombreBandes; ++i)
        {
            const float* e = suivi[c].enveloppe[i];
            niveauxPublies[c][i].store(e ? e[0] * gainBande[c][i].getValeur() : 0.0f,
                                       std::memory_order_relaxed);
        }
}

// ---------------------------------------------------------------------------
// Setters

void CMoteurVocodeur::ajouteNote(int note, int on, int velocite)
{
    // Packs the event into one number for the ring. Note 10 becomes 21, and its release becomes
    // -21, so a start and its release still match after being held to the range. A release of -1
    // stays -1 and means every note.
    int code;
    if (on == 1)
        code = note < 21 ? 21 : (note > 127 ? 127 : note);
    else if (note == -1)
        code = -1;
    else
        code = -(note < 21 ? 21 : (note > 127 ? 127 : note));
    anneauNotes.ecrit(code, velocite);
}

void CMoteurVocodeur::setPedale(int enfoncee, int canal)
{
    gestionVoix.setPedale(enfoncee, canal);
}

void CMoteurVocodeur::setPitchBend(float valeur, int canal)
{
    gestionVoix.setPitchBend(valeur, canal);
}

void CMoteurVocodeur::setModeJeu(float glisse, int portamento, int legato, int glissando, int drone,
                                 int partie)
{
    // The drone flag is also kept here for part 0, because doitReveiller must keep the engine
    // awake while a drone sounds without any key. Part -1 is taken to include part 0.
    gestionVoix.setModeJeu(glisse, portamento, legato, glissando, drone, partie);
    if (partie == 0 || partie == -1)
        bourdon = drone != 0;
}

void CMoteurVocodeur::setPolyphonie(int mode, int partie, int nombreVoix)
{
    gestionVoix.setPolyphonie(partie, mode, nombreVoix);
}

void CMoteurVocodeur::setNiveauEntree(float dB)
{
    // The level setters only aim the smoothed gain; it moves when chunks are processed. A value
    // that is not finite becomes silence through lineaire.
    gainEntree.vise(lineaire(dB));
}

// Both thresholds are offsets from one level: -40 dB with +3 and -3 opens above 0.0141 and closes
// below 0.0071. If any argument is not finite, the whole call is ignored, so no mixture of old and
// new settings arises.
void CMoteurVocodeur::setPorteEntree(float niveauDb, float ouvertureDb, float fermetureDb, float attaqueMs,
                                     float relachementMs)
{
    if (!tousFinis({niveauDb, ouvertureDb, fermetureDb, attaqueMs, relachementMs}))
        return;
    seuilOuverture = lineaire(niveauDb + ouvertureDb);
    seuilFermeture = lineaire(niveauDb + fermetureDb);
    tempsAttaquePorte = attaqueMs < 0.1f ? 0.1f : attaqueMs;
    tempsRelachementPorte = relachementMs < 0.1f ? 0.1f : relachementMs;
    // The new times take effect when the gate next switches, because the running glide uses the
    // coefficient copied at the last switch.
    coefAttaquePorte = coefParEchantillon(tempsAttaquePorte, echantillonsParMs);
    coefRelachementPorte = coefParEchantillon(tempsRelachementPorte, echantillonsParMs);
}

void CMoteurVocodeur::setNiveauParole(float dB)
{
    gainParole.vise(lineaire(dB));
}

void CMoteurVocodeur::setNiveauExcitation(float dB)
{
    gainExcitation.vise(lineaire(dB));
}

void CMoteurVocodeur::setNiveauVocodeur(float dB)
{
    gainVocodeur.vise(lineaire(dB));
}

void CMoteurVocodeur::setPanoramique(float p1, float p2)
{
    if (!tousFinis({p1, p2}))
        return;
    croisementGauche.vise(p1);
    croisementDroit.vise(p2);
}

void CMoteurVocodeur::setContourne(int on)
{
    contourne.store(on, std::memory_order_relaxed);
}

void CMoteurVocodeur::setNiveauSortie(float dB)
{
    gainSortie.vise(lineaire(dB));
}

void CMoteurVocodeur::setStereo(int analyse, int synthese)
{
    analyseStereo = analyse != 0;
    syntheseStereo = synthese != 0;
}

// Redesigns the four filter banks for a layout, a Q that rises or falls linearly over the bands,
// and a makeup gain. A value that is not finite leaves everything as it was.
void CMoteurVocodeur::setQualite(int code, float debut, float pente, float makeupDb)
{
    if (!tousFinis({debut, pente, makeupDb}))
        return;
    qDebut = debut;
    qPente = pente;
    codeQualite = code;
    compensationDb = makeupDb;
    const float G = static_cast<float>(std::pow(10.0, static_cast<double>(makeupDb) / 20.0));
    compensation.vise(G);
    // The edge bands are scaled down by the makeup so that its later application brings them back:
    // at 12 dB the gain is 3.98, the low band's factor is 0.0377, and the two multiply to 0.15
    // again. A makeup so low that the gain underflows to 0 would divide by zero, so 1 is used.
    const float inv = G > 0.0f ? 1.0f / G : 1.0f;
    facteurBandeBasse = 0.15f * inv;
    facteurBandeHaute = 0.25f * inv;

    TypeFiltre typeBas, typeBande, typeHaut;
    int correction;
    float qBords = 0.8f;
    // The corrected layouts' bands peak at about their Q (times the Q of
    // their high-pass sections when it is below 1), the plain third-order
    // bands at about -10 dB whatever the Q: some 50 dB less through analysis
    // and synthesis at usual Qs. Those bands are brought to the corrected
    // layouts' centre gain, so the choice changes the slopes, not the level.
    bool centreNormalise = false;
    switch (code)
    {
    case kQualiteOrdre1:
        typeBas = TypeFiltre::PasseBas1;
        typeBande = TypeFiltre::PasseBande1;
        typeHaut = TypeFiltre::PasseHaut1;
        qBords = 1.0f;
        correction = 0;
        break;
    case kQualiteOrdre2:
        typeBas = TypeFiltre::PasseBas2;
        typeBande = TypeFiltre::PasseBande2;
        typeHaut = TypeFiltre::PasseHaut2;
        correction = 1;
        break;
    case kQualiteOrdre3:
        typeBas = TypeFiltre::PasseBas3;
        typeBande = TypeFiltre::PasseBande3;
        typeHaut = TypeFiltre::SansCalcul;
        correction = 0;
        centreNormalise = true;
        break;
    case kQualiteOrdre4Corrige:
    case kQualiteOrdre4CorrigeBis:
        typeBas = TypeFiltre::PasseBas4;
        typeBande = TypeFiltre::PasseBande4;
        typeHaut = TypeFiltre::PasseHaut4;
        correction = 1;
        break;
    default:
        typeBas = TypeFiltre::PasseBas4;
        typeBande = TypeFiltre::PasseBande4;
        typeHaut = TypeFiltre::PasseHaut4;
        correction = 0;
        break;
    }

    for (int i = 0; i < kNombreBandes; ++i)
    {
        TypeFiltre type;
        float f, q;
        const bool bandePasse = i > 0 && i < kNombreBandes - 1;
        if (i == 0)
        {
            type = typeBas;
            f = frequenceBasse;
            q = qBords;
        }
        else if (i == kNombreBandes - 1)
        {
            type = typeHaut;
            f = frequenceHaute;
            q = qBords;
        }
        else
        {
            type = typeBande;
            f = kCentresBandes[i];
            // With a start of 4 and a slope of 2, band 1 gets 4.1 and band 20 gets 5.9.
            q = qDebut + qPente * static_cast<float>(i) / 21.0f;
        }
        // Analysis and synthesis, left and right, get the same design, so a band returns what was
        // measured in the same frequency range on both sides.
        CFiltre* filtres[4] = {&bancSynthese[1][i], &bancSynthese[0][i], &bancAnalyse[1][i],
                               &bancAnalyse[0][i]};
        for (CFiltre* filtre : filtres)
        {
            filtre->setType(type);
            filtre->setConceptionActive(1);
            filtre->setCorrection(correction);
            filtre->setActif(1);
            filtre->setParametres(f, 0.0f, q);
            filtre->setGainCentre(bandePasse && centreNormalise ? gainCentreCorrige(q) : 0.0f);
        }
    }
}

void CMoteurVocodeur::setFrequencesExtremes(float basseHz, float hauteHz)
{
    if (!tousFinis({basseHz, hauteHz}))
        return;
    frequenceBasse = basseHz;
    frequenceHaute = hauteHz;
    // Goes through the layout setter with the stored values, because the edge frequencies take
    // effect only when the filters are designed.
    setQualite(codeQualite, qDebut, qPente, compensationDb);
}

void CMoteurVocodeur::setNiveauBande(int bande, float dB)
{
    if (bande >= 0 && bande < kNombreBandes)
        niveauBande[bande] = lineaire(dB);
    calculeGainsBandes();
}

// Derives the routing shortcut and the target gain of each band from the matrix. A row with one
// source stores its number, so enveloppeSynthese can return that envelope directly; a row with
// sources 3 and 5 stores -1 and has its envelopes summed; an empty row gets a gain of 0.
void CMoteurVocodeur::calculeGainsBandes()
{
    for (int i = 0; i < kNombreBandes; ++i)
    {
        int nombre = 0;
        int derniere = i;
        for (int j = 0; j < kNombreBandes; ++j)
            if (matrice[i][j])
            {
                ++nombre;
                derniere = j;
            }
        bandeSource[i] = nombre > 1 ? -1 : derniere;
        if (nombre > 0)
        {
            float g = niveauBande[i];
            if (i == 0)
                g *= facteurBandeBasse;
            else if (i == kNombreBandes - 1)
                g *= facteurBandeHaute;
            gainBandeCible[i] = g;
        }
        else
            gainBandeCible[i] = 0.0f;
    }
}

// The glide is held at 0.01 ms or more. The weighting is not limited here, since
// calculeCoefsGlissement copes with times that fall to zero or below.
void CMoteurVocodeur::setGlissementBandes(float glissementMs, int mode, float ponderationMs)
{
    if (!tousFinis({glissementMs, ponderationMs}))
        return;
    glissement = glissementMs < 0.01f ? 0.01f : glissementMs;
    ponderationGlissement = ponderationMs;
    calculeCoefsGlissement();
    modeSuivi = mode;
}

// Sets the detector's times, thresholds and filter split. Both ratio thresholds are offsets from
// one level: 0 dB with +3 and -3 gives 1.41 for turning unvoiced and 0.708 for turning voiced, and
// the ratios between them keep the state.
void CMoteurVocodeur::setDetecteurVoise(float monteeMs, float descenteMs, float niveauDb, float separationHz,
                                        float absoluDb, float decalageOuvertureDb, float decalageFermetureDb,
                                        int moniteurActif, int selectionFiltres)
{
    if (!tousFinis({monteeMs, descenteMs, niveauDb, separationHz, absoluDb, decalageOuvertureDb,
                    decalageFermetureDb}))
        return;
    tempsMontee = monteeMs < 0.01f ? 0.01f : monteeMs;
    tempsDescente = descenteMs < 0.01f ? 0.01f : descenteMs;
    coefDescente = coefParEchantillon(tempsDescente, echantillonsParMs);
    coefMontee = coefParEchantillon(tempsMontee, echantillonsParMs);
    moniteur = moniteurActif != 0;
    seuilDevoisement =
        static_cast<float>(std::pow(10.0, static_cast<double>(niveauDb + decalageOuvertureDb) / 20.0));
    seuilVoisement =
        static_cast<float>(std::pow(10.0, static_cast<double>(niveauDb + decalageFermetureDb) / 20.0));
    // Computed directly rather than with lineaire, which gives 0 below -90 dB. A threshold of 0
    // would be reached by any level, silence included, and force the voiced state for good.
    seuilAbsolu = static_cast<float>(std::pow(10.0, static_cast<double>(absoluDb) / 20.0));
    frequenceSeparation = separationHz;
    // Selections 0 and 1 run one filter per side, 2 and 3 chain a second one behind it for a
    // steeper split. Any other value keeps the present types and stages and just moves the split
    // frequency.
    switch (selectionFiltres)
    {
    case 0:
        filtreHaut.setType(TypeFiltre::PasseHaut2);
        filtreHaut2.setType(TypeFiltre::PasseHaut2);
        filtreBas.setType(TypeFiltre::PasseBas2);
        filtreBas2.setType(TypeFiltre::PasseBas2);
        secondsEtages = false;
        break;
    case 1:
        filtreHaut.setType(TypeFiltre::PasseHaut4);
        filtreHaut2.setType(TypeFiltre::PasseHaut4);
        filtreBas.setType(TypeFiltre::PasseBas4);
        filtreBas2.setType(TypeFiltre::PasseBas4);
        secondsEtages = false;
        break;
    case 2:
        filtreHaut.setType(TypeFiltre::PasseHaut4);
        filtreHaut2.setType(TypeFiltre::PasseHaut4);
        filtreBas.setType(TypeFiltre::PasseBas4);
        filtreBas2.setType(TypeFiltre::PasseBas2);
        secondsEtages = true;
        break;
    case 3:
        filtreHaut.setType(TypeFiltre::PasseHaut4);
        filtreHaut2.setType(TypeFiltre::PasseHaut4);
        filtreBas.setType(TypeFiltre::PasseBas4);
        filtreBas2.setType(TypeFiltre::PasseBas4);
        secondsEtages = true;
        break;
    default:
        break;
    }
    // Must follow the type and stage choice above, since it designs just the stages that are in
    // use.
    concoitDetecteur();
}

// Chooses what a freeze holds and what triggers it. The trigger sources are taken from voice 0 of
// the left channel and are exchanged only when the choice has changed, so repeated calls do not
// pile up acquisitions.
void CMoteurVocodeur::setGel(int manuel, int filtres, int pitch, int voisement, int declencheur1,
                             int declencheur2)
{
    // The first trigger is either LFO's sum of waveforms, the second the
    // sustain pedal.
    const int nouvelle1 = declencheur1 == 1   ? numero(SourceMoteur::Lfo1Somme)
                          : declencheur1 == 2 ? numero(SourceMoteur::Lfo2Somme)
                                              : -1;
    const int nouvelle2 = declencheur2 == 1 ? numero(SourceMoteur::PedalePartie0) : -1;
    if (nouvelle1 != sourceGel1)
    {
        if (sourceGel1 >= 0)
        {
            // The pointer is dropped before the source is released, so gelActif has nothing left
            // to read from an output that may stop being computed.
            entreeGel1 = nullptr;
            relacheSource(sourceGel1, 0, 0);
        }
        if (nouvelle1 >= 0)
            entreeGel1 = acquiertSource(nouvelle1, 0, 0);
        sourceGel1 = nouvelle1;
    }
    if (nouvelle2 != sourceGel2)
    {
        if (sourceGel2 >= 0)
        {
            entreeGel2 = nullptr;
            relacheSource(sourceGel2, 0, 0);
        }
        if (nouvelle2 >= 0)
            entreeGel2 = acquiertSource(nouvelle2, 0, 0);
        sourceGel2 = nouvelle2;
    }
    gelManuel = manuel != 0;
    gelFiltres = filtres != 0;
    gelPitch = pitch;
    gelVoisement = voisement != 0;
    // Covers what genereExcitation holds, the pitch and the voicing. The filter envelopes have
    // their own flag, which suitEnveloppe tests.
    gelAnalyse = pitch || voisement;
}

void CMoteurVocodeur::setDecalage(int on, int modePitch, int placement, float quantite)
{
    if (!std::isfinite(quantite))
        quantite = 0.0f;
    // Switching off stores -2 rather than -1, so the next chunk can first shut the shifter down.
    placementDecalage = on ? placement : -2;
    int source;
    switch (modePitch)
    {
    case 0:
    case 2:
        source = numero(SourceMoteur::Pitch);
        break;
    case 1:
        source = -1;
        break;
    default:
        source = numero(SourceMoteur::HauteurClavier);
        break;
    }
    // The source is exchanged only when it differs: disconnect, release, acquire, connect.
    // Disconnecting first keeps the shifter from holding a descriptor that has already been given
    // back.
    if (source != sourceDecalage)
    {
        if (sourceDecalage >= 0)
        {
            decaleur.deconnecteDestination(CDecaleurFrequence::entreePitch, sourceDecalage);
            relacheSource(sourceDecalage, 0, 0);
        }
        if (source >= 0)
        {
            SortieDescripteur* d = acquiertSource(source, 0, 0);
            decaleur.connecteDestination(CDecaleurFrequence::entreePitch, d, source);
        }
        sourceDecalage = source;
    }
    if (sourceDecalage >= 0)
    {
        // Pitch travels as semitones divided by 48, so 48 restores the full interval. In mode 2 a
        // quantity of 0.5 also gives 48 and follows the tracker exactly, while 1.0 follows it at
        // twice the interval.
        const float a = modePitch == 0 ? 48.0f : (modePitch == 2 ? quantite * 96.0f : quantite * 48.0f);
        decaleur.setQuantiteModulation(sourceDecalage, CDecaleurFrequence::entreePitch, 0, a);
    }
}

void CMoteurVocodeur::setMixageDecalage(float w, float b, float secDb, float secPan, float basDb,
                                        float basPan, float hautDb, float hautPan)
{
    if (!tousFinis({w, b, secDb, secPan, basDb, basPan, hautDb, hautPan}))
        return;
    // Left and right shares add up to 1. With w = 1 a position of 0 is fully left (1 and 0) and
    // 0.5 is the middle (0.5 and 0.5); with w = 0 every position lands in the middle.
    auto gauche = [w](float p) { return 0.5f + w * (0.5f - p); };
    auto droite = [w](float p) { return 0.5f + w * (p - 0.5f); };
    const float sec = lineaire(secDb);
    const float haut = lineaire(hautDb);
    const float bas = lineaire(basDb);
    // b crossfades linearly: at 0 only the dry signal is left, at 1 only the two shifted bands.
    decaleur.setGainsSec((1.0f - b) * sec * gauche(secPan), (1.0f - b) * sec * droite(secPan));
    decaleur.setGainsHaut(b * haut * gauche(hautPan), b * haut * droite(hautPan));
    decaleur.setGainsBas(b * bas * gauche(basPan), b * bas * droite(basPan));
}

void CMoteurVocodeur::setFrequenceDecalage(float hz)
{
    decaleur.setFrequence(hz);
}

void CMoteurVocodeur::setLimitesPitch(float basseHz, float hauteHz, int voixSeule)
{
    extracteurPitch.setLimites(basseHz, hauteHz, voixSeule);
}

void CMoteurVocodeur::setExtractionPitch(float lissage, float facteurReference, int gamme, int accroche)
{
    extracteurPitch.setLissage(lissage);
    extracteurPitch.setGamme(facteurReference, gamme, accroche);
}

// Sets the plateau of the colour filter and makes up for the level change with a gain from a
// 17-point table, interpolated in dB.
void CMoteurVocodeur::setCouleurBruit(float couleur, float plateauDb)
{
    if (!tousFinis({couleur, plateauDb}))
        return;
    for (int c = 0; c < kNombreCanaux; ++c)
        couleurBruit[c].setFiltre(1000.0f, 0.3f, plateauDb, 1);
    float m;
    if (couleur >= 1.0f)
        m = kCompensationCouleur[16];
    else if (!(couleur > 0.0f))
        m = kCompensationCouleur[0];
    else
    {
        // For a colour of 0.1, x is 1.6, so the makeup lies between entries 1 and 2: 8.3 * 0.4 +
        // 6.9 * 0.6 = 7.46 dB, a gain of 2.36. A colour below 1 keeps i at 15 or less, so entry i
        // + 1 exists.
        const float x = 16.0f * couleur;
        const int i = static_cast<int>(x);
        const float f = x - static_cast<float>(i);
        m = kCompensationCouleur[i] * (1.0f - f) + kCompensationCouleur[i + 1] * f;
    }
    const float a = static_cast<float>(std::pow(10.0, static_cast<double>(m) / 20.0));
    for (int c = 0; c < kNombreCanaux; ++c)
        couleurBruit[c].setQuantiteModulation(42, 0, 0, a);
}

// Copies the values published by publieMesures, at most one per band. They are read one at a time,
// so a copy taken while a chunk ends can mix bands of two neighbouring chunks.
void CMoteurVocodeur::copieNiveauxBandes(float* sortie, int n, int canal) const
{
    if (!sortie)
        return;
    const int c = canal == 0 ? 0 : 1;
    if (n > kNombreBandes)
        n = kNombreBandes;
    for (int i = 0; i < n; ++i)
        sortie[i] = niveauxPublies[c][i].load(std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------
// Voice routing

void CMoteurVocodeur::lieTout(int destination, int source, int mono)
{
    // Acquires the source once per connection, so the holder count grows with the number of voices
    // and channels. With mono set, every voice listens to voice 0's output, but still counts as a
    // holder of its own.
    for (int v = 0; v < kNombreVoix; ++v)
        for (int c = 0; c < kNombreCanaux; ++c)
        {
            SortieDescripteur* d = acquiertSource(source, mono ? 0 : v, c);
            connecteDestination(destination, source, d, v, c);
        }
}

void CMoteurVocodeur::delieTout(int destination, int source, int mono)
{
    // Undoes lieTout and needs the same mono value. With another value the releases would go to
    // other voices' outputs than the ones acquired.
    for (int v = 0; v < kNombreVoix; ++v)
        for (int c = 0; c < kNombreCanaux; ++c)
        {
            deconnecteDestination(destination, source, v, c);
            relacheSource(source, mono ? 0 : v, c);
        }
}

void CMoteurVocodeur::quantiteTout(int destination, int source, float quantite)
{
    for (int v = 0; v < kNombreVoix; ++v)
        for (int c = 0; c < kNombreCanaux; ++c)
            setQuantiteModulation(destination, source, 0, quantite, 0, 0, v, c);
}

namespace
{
// The modulation sources a width or frequency modulation may pick, by the
// code its setter takes.
constexpr int kCodeModulationLfo1 = 15;
constexpr int kCodeModulationLfo2 = 16;
constexpr int kCodeModulationBruit = 17;
constexpr int kCodeModulationVco1 = 18;
constexpr int kCodeModulationVco2 = 19;
constexpr int kCodeModulationPitch = 20;

int sourceModulation(int code)
{
    switch (code)
    {
    case kCodeModulationLfo1:
        return numero(SourceMoteur::Lfo1Somme);
    case kCodeModulationLfo2:
        return numero(SourceMoteur::Lfo2Somme);
    case kCodeModulationBruit:
        return numero(SourceMoteur::BruitColore);
    case kCodeModulationVco1:
        return numero(SourceMoteur::Vco1);
    case kCodeModulationVco2:
        return numero(SourceMoteur::Vco2);
    case kCodeModulationPitch:
        return numero(SourceMoteur::Pitch);
    default:
        // An unknown code means no source; the callers then connect nothing and set no amount.
        return -1;
    }
}
} // namespace

// Brings the connection of one modulation in line with a new setting. The two references are the
// caller's record of what is connected now, including how it was acquired, and the old connection
// is undone with those recorded values, not with the new ones.
void CMoteurVocodeur::relieModulation(int destination, int source, float quantite, int mono, int& memoire,
                                      int& memoireMono)
{
    mono = mono ? 1 : 0;
    // An amount of 0 disconnects instead of multiplying by zero, so the source loses its holders
    // and may stop computing.
    if (quantite == 0.0f)
    {
        if (memoire >= 0)
            delieTout(destination, memoire, memoireMono);
        memoire = -1;
        memoireMono = mono;
        return;
    }
    // Rewires only when the source or the mono choice differs, so turning the amount alone leaves
    // the connections untouched.
    if (memoire != source || memoireMono != mono)
    {
        if (memoire >= 0)
            delieTout(destination, memoire, memoireMono);
        if (source >= 0)
            lieTout(destination, source, mono);
    }
    memoire = source;
    memoireMono = mono;
}

void CMoteurVocodeur::setModulationLargeur(int vco, int code, float quantite, int mono)
{
    if (!std::isfinite(quantite))
        quantite = 0.0f;
    const int k = vco == 0 ? 0 : 1;
    const int destination = numero(k == 0 ? DestinationMoteur::LargeurVco1 : DestinationMoteur::LargeurVco2);
    const int source = sourceModulation(code);
    relieModulation(destination, source, quantite, mono, sourceLargeur[k], largeurMono[k]);
    if (quantite != 0.0f && source >= 0)
        quantiteTout(destination, source, quantite);
}

void CMoteurVocodeur::setModulationFrequence(int vco, int code, float quantite, int mono, int bas)
{
    if (!std::isfinite(quantite))
        quantite = 0.0f;
    const int k = vco == 0 ? 0 : 1;
    const int destination = hauteurVco(k);
    const int source = sourceModulation(code);
    relieModulation(destination, source, quantite, mono, sourceFrequence[k], frequenceMono[k]);
    // Without bas, the amount is scaled by the 48 of the pitch bus, so the same setting modulates
    // 48 times as wide as with it.
    if (quantite != 0.0f && source >= 0)
        quantiteTout(destination, source, bas ? quantite : quantite * 48.0f);
}

// Modes 1 and 2 let the keyboard drive the oscillator, others give it an amount of 0. In mode 2
// suitClavier changes the amounts again in each excitation block.
void CMoteurVocodeur::setModeClavierVco(int vco, int mode)
{
    const int k = vco == 0 ? 0 : 1;
    const int destination = hauteurVco(k);
    const float quantite = (mode == 1 || mode == 2) ? 48.0f : 0.0f;
    quantiteClavierVco[k] = quantite;
    modeClavierVco[k] = mode;
    quantiteTout(destination, numero(SourceMoteur::HauteurClavier), quantite);
    // Puts back the tracker's amount, which suitClavier may have left at 0 if a key was held when
    // mode 2 was left.
    quantiteTout(destination, numero(SourceMoteur::Pitch), quantiteSuiviVco[k]);
}

void CMoteurVocodeur::setSuiviVco(int vco, int mode, float quantite)
{
    if (!std::isfinite(quantite))
        quantite = 0.0f;
    const int k = vco == 0 ? 0 : 1;
    const int destination = hauteurVco(k);
    const int pitch = numero(SourceMoteur::Pitch);
    // Mode 0 follows the tracked pitch exactly, mode 1 not at all; otherwise a quantity of 0.5
    // gives 48 and equals mode 0. A result of 0 removes the connection altogether.
    const float q = mode == 0 ? 48.0f : (mode == 1 ? 0.0f : quantite * 96.0f);
    quantiteSuiviVco[k] = q;
    if (q == 0.0f)
    {
        if (suiviVcoConnecte[k])
            delieTout(destination, pitch);
        suiviVcoConnecte[k] = false;
        return;
    }
    if (!suiviVcoConnecte[k])
        lieTout(destination, pitch);
    suiviVcoConnecte[k] = true;
    quantiteTout(destination, pitch, q);
}

void CMoteurVocodeur::setLfo(int lfo, float frequenceHz, float ratio, float quantiteSuivi, int forme,
                             int synchro, int redeclenchement, float tempo, float delai, float fondu,
                             float largeur)
{
    const int k = lfo == 0 ? 0 : 1;
    if (!std::isfinite(quantiteSuivi))
        quantiteSuivi = 0.0f;
    // Guards only the settings sent to the voices below. Retrigger and pitch tracking are still
    // updated when one of these values is not finite.
    const bool reglagesFinis = tousFinis({frequenceHz, ratio, tempo, delai, fondu, largeur});
    // A rate of exactly 0 is replaced by one cycle per minute.
    if (frequenceHz == 0.0f)
        frequenceHz = 1.0f / 60.0f;
    // One flag per waveform, in the order the voice expects, which differs from the order of the
    // codes: code 2 sets the second flag and code 1 the third. An unknown code leaves all five
    // off.
    int drapeaux[5] = {0, 0, 0, 0, 0};
    switch (forme)
    {
    case 0:
        drapeaux[0] = 1;
        break;
    case 2:
        drapeaux[1] = 1;
        break;
    case 1:
        drapeaux[2] = 1;
        break;
    case 4:
        drapeaux[3] = 1;
        break;
    case 3:
        drapeaux[4] = 1;
        break;
    default:
        break;
    }
    for (int v = 0; v < kNombreVoix && reglagesFinis; ++v)
        for (int c = 0; c < kNombreCanaux; ++c)
        {
            CVoix& x = voix[c][v];
            x.setLfoSynchro(k, synchro, tempo);
            x.setLfoForme(k, drapeaux[0], drapeaux[1], drapeaux[2], drapeaux[3], drapeaux[4]);
            x.setLfoLargeur(k, largeur);
            x.setLfoFrequence(k, frequenceHz, ratio);
            x.setLfoDelai(k, delai, fondu);
        }

    // Retriggered by the voice's own note (1) or by any note (2).
    const int destinationRedeclenchement =
        numero(k == 0 ? DestinationMoteur::RedeclenchementLfo1 : DestinationMoteur::RedeclenchementLfo2);
    const int declenchementVoix = numero(SourceMoteur::DeclenchementVoix);
    const int declenchementGlobal = numero(SourceMoteur::DeclenchementGlobal);
    // Compared with the stored mode so the old trigger is disconnected exactly once and a repeated
    // setting does nothing.
    if (redeclenchement != redeclenchementLfo[k])
    {
        if (redeclenchementLfo[k] == 1)
            delieTout(destinationRedeclenchement, declenchementVoix);
        else if (redeclenchementLfo[k] == 2)
            delieTout(destinationRedeclenchement, declenchementGlobal);
        if (redeclenchement == 1)
            lieTout(destinationRedeclenchement, declenchementVoix);
        else if (redeclenchement == 2)
            lieTout(destinationRedeclenchement, declenchementGlobal);
        redeclenchementLfo[k] = redeclenchement;
    }

    const int destinationFrequence =
        numero(k == 0 ? DestinationMoteur::FrequenceLfo1 : DestinationMoteur::FrequenceLfo2);
    const int pitch = numero(SourceMoteur::Pitch);
    if (quantiteSuivi == 0.0f)
    {
        if (suiviLfoConnecte[k])
            delieTout(destinationFrequence, pitch);
        suiviLfoConnecte[k] = false;
    }
    else
    {
        if (!suiviLfoConnecte[k])
            lieTout(destinationFrequence, pitch);
        suiviLfoConnecte[k] = true;
        // Scaled so that a quantity of 0.5 gives 48, the factor that turns the tracker's output
        // back into semitones.
        quantiteTout(destinationFrequence, pitch, quantiteSuivi * 96.0f);
    }
}

namespace
{
// Per carrier (VCO1, VCO2, noise): source, filter module input and output,
// mixer bus, gain group and the envelope that may gate it.
struct Porteur
{
    int source, entreeModule, sortieModule, bus, groupe, enveloppe;
};
// The oscillators are tied to the voiced envelope and the noise to the unvoiced one, so in gated
// mode the tone sounds in vowels and the noise in consonants.
constexpr Porteur kPorteurs[3] = {
    {numero(SourceMoteur::Vco1), numero(DestinationMoteur::FiltreVco1), numero(SourceMoteur::FiltreVco1),
     numero(DestinationMoteur::Bus0), numero(DestinationMoteur::GroupeBus0), numero(SourceMoteur::Voise)},
    {numero(SourceMoteur::Vco2), numero(DestinationMoteur::FiltreVco2), numero(SourceMoteur::FiltreVco2),
     numero(DestinationMoteur::Bus1), numero(DestinationMoteur::GroupeBus1), numero(SourceMoteur::Voise)},
    {numero(SourceMoteur::BruitColore), numero(DestinationMoteur::FiltreBruit),
     numero(SourceMoteur::FiltreBruit), numero(DestinationMoteur::Bus2),
     numero(DestinationMoteur::GroupeBus2), numero(SourceMoteur::NonVoise)},
};
} // namespace

// Moves a carrier between three states: off, straight to its bus, or through its filter module.
// route and parFiltre are the caller's record of the present state. Only the connections that
// differ are changed, and the old path to the bus is cut before the new one is made, so the
// carrier does not reach the bus twice.
void CMoteurVocodeur::routeNiveau(int source, int entreeModule, int sortieModule, int bus, int on,
                                  int avecFiltre, int& route, int& parFiltre, float quantite)
{
    if (on)
    {
        if (!route)
        {
            route = 1;
            if (avecFiltre)
            {
                parFiltre = 1;
                lieTout(entreeModule, source);
                quantiteTout(entreeModule, source, 1.0f);
                lieTout(bus, sortieModule);
            }
            else
            {
                lieTout(bus, source);
            }
        }
        else if (avecFiltre)
        {
            if (!parFiltre)
            {
                parFiltre = 1;
                delieTout(bus, source);
                lieTout(entreeModule, source);
                quantiteTout(entreeModule, source, 1.0f);
                lieTout(bus, sortieModule);
            }
        }
        else if (parFiltre)
        {
            parFiltre = 0;
            delieTout(bus, sortieModule);
            delieTout(entreeModule, source);
            lieTout(bus, source);
        }
        // The level sits on the last link into the bus, whose source is the module or the carrier
        // itself. It is set on each call because a fresh link does not have it yet.
        quantiteTout(bus, parFiltre ? sortieModule : source, quantite);
        return;
    }
    if (route)
    {
        route = 0;
        if (parFiltre)
        {
            parFiltre = 0;
            delieTout(bus, sortieModule);
            delieTout(entreeModule, source);
        }
        else
        {
            delieTout(bus, source);
        }
    }
}

// Mode 1 switches the oscillator off, mode 2 lets the voicing envelope gate it, and any other mode
// plays it constantly at the given level.
void CMoteurVocodeur::setNiveauVco(int vco, float dB, int mode)
{
    const int k = vco == 0 ? 0 : 1;
    const Porteur& p = kPorteurs[k];
    const float g = mode == 1 ? 0.0f : lineaire(dB);
    const int on = mode == 1 ? 0 : 1;
    porteurActif[k] = on;
    routeNiveau(p.source, p.entreeModule, p.sortieModule, p.bus, on, filtrePorteur[k], porteurRoute[k],
                porteurParFiltre[k], g);
    // Remembered for setFiltreModule, which may have to build a new path to the bus and needs the
    // level for it.
    niveauPorteur[k] = g;
    // The link between envelope and gain group has existed since cableParDefaut with an amount of
    // 0; gating just turns it up to 1.
    quantiteTout(p.groupe, p.enveloppe, mode == 2 ? 1.0f : 0.0f);
}

void CMoteurVocodeur::setNiveauBruit(float dB, int mode)
{
    const Porteur& p = kPorteurs[2];
    const float g = mode == 1 ? 0.0f : lineaire(dB);
    const int on = mode == 1 ? 0 : 1;
    porteurActif[2] = on;
    routeNiveau(p.source, p.entreeModule, p.sortieModule, p.bus, on, filtrePorteur[2], porteurRoute[2],
                porteurParFiltre[2], g);
    niveauPorteur[2] = g;
    quantiteTout(p.groupe, p.enveloppe, mode == 2 ? 1.0f : 0.0f);
}

void CMoteurVocodeur::setFiltreModule(int porteur, int on, int plateau, float hz, float q, float dB)
{
    // Anything other than oscillator 0 or 1 means the noise; setFiltreBruit relies on this with
    // its 3.
    const int k = (porteur == 0 || porteur == 1) ? porteur : 2;
    const Porteur& p = kPorteurs[k];
    filtrePorteur[k] = on;
    // Uses the stored on state and level, so switching the filter reroutes a sounding carrier but
    // does not start one that is off.
    routeNiveau(p.source, p.entreeModule, p.sortieModule, p.bus, porteurActif[k], on, porteurRoute[k],
                porteurParFiltre[k], niveauPorteur[k]);
    for (int v = 0; v < kNombreVoix; ++v)
        for (int c = 0; c < kNombreCanaux; ++c)
            voix[c][v].setModuleFiltre(k, hz, q, dB, plateau);
}

void CMoteurVocodeur::setFiltreVco(int vco, int on, int plateau, float hz, float q, float dB)
{
    setFiltreModule(vco, on, plateau, hz, q, dB);
}

void CMoteurVocodeur::setFiltreBruit(int on, int plateau, float hz, float q, float dB)
{
    setFiltreModule(3, on, plateau, hz, q, dB);
}

// Connects the sustain pedal to the envelopes' hold input, or removes it. destinationPedale
// doubles as the connected flag, so setting the same value twice changes nothing.
void CMoteurVocodeur::setAffectationPedale(int on)
{
    if (on == 1)
    {
        if (destinationPedale < 0)
            lieTout(numero(DestinationMoteur::MaintienVca), numero(SourceMoteur::PedalePartie0));
        destinationPedale = numero(DestinationMoteur::MaintienVca);
    }
    else
    {
        if (destinationPedale >= 0)
            delieTout(numero(DestinationMoteur::MaintienVca), numero(SourceMoteur::PedalePartie0));
        destinationPedale = -1;
    }
}

// In mode 0 the velocity scales each voice's master gain group; any other mode removes the link.
// The stored destination again tells whether the link exists.
void CMoteurVocodeur::setAffectationVelocite(int mode)
{
    if (mode == 0)
    {
        const int maitre = numero(DestinationMoteur::GroupeMaitre);
        if (destinationVelocite < 0)
        {
            lieTout(maitre, numero(SourceMoteur::VelociteVoix));
            quantiteTout(maitre, numero(SourceMoteur::VelociteVoix), 1.0f);
        }
        destinationVelocite = maitre;
    }
    else
    {
        if (destinationVelocite >= 0)
            delieTout(numero(DestinationMoteur::GroupeMaitre), numero(SourceMoteur::VelociteVoix));
        destinationVelocite = -1;
    }
}

// ---------------------------------------------------------------------------
// Voice settings

#define POUR_TOUTES_LES_VOIX(appel)                                                                          \
    for (int v = 0; v < kNombreVoix; ++v)                                                                    \
        for (int c = 0; c < kNombreCanaux; ++c)                                                              \
            voix[c][v].appel;

void CMoteurVocodeur::setAttaqueVca(int enveloppe, float ms)
{
    // The macro expands to loops over voices and channels, so both channel copies of a voice keep
    // the same settings. Its argument is placed inside those loops, where v and c are the loop
    // counters, so the parameters passed in must not use these names.
    POUR_TOUTES_LES_VOIX(setAttaque(enveloppe, ms))
}

void CMoteurVocodeur::setDecroissanceVca(int enveloppe, float ms)
{
    POUR_TOUTES_LES_VOIX(setDecroissance(enveloppe, ms))
}

void CMoteurVocodeur::setMaintienVca(int enveloppe, float niveau)
{
    POUR_TOUTES_LES_VOIX(setMaintien(enveloppe, niveau))
}

void CMoteurVocodeur::setRelachementVca(int enveloppe, float ms)
{
    POUR_TOUTES_LES_VOIX(setRelachement(enveloppe, ms))
}

void CMoteurVocodeur::setDesaccord(float quantite)
{
    POUR_TOUTES_LES_VOIX(setDesaccord(quantite))
}

void CMoteurVocodeur::setLargeurVco(int vco, float largeur)
{
    POUR_TOUTES_LES_VOIX(setLargeurVco(vco, largeur))
}

void CMoteurVocodeur::setGammeVco(int vco, int gamme)
{
    POUR_TOUTES_LES_VOIX(setGammeVco(vco, gamme))
}

void CMoteurVocodeur::setAccordVco(int vco, float accord)
{
    POUR_TOUTES_LES_VOIX(setAccordVco(vco, accord))
}

void CMoteurVocodeur::setFormeOndeVco(int vco, int scie, int impulsion, int triangle, int sinus, int trains)
{
    POUR_TOUTES_LES_VOIX(setFormeOndeVco(vco, scie, impulsion, triangle, sinus, trains))
}

#undef POUR_TOUTES_LES_VOIX
