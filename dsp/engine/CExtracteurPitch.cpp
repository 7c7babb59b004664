/*
 * Follows the pitch of the connected signal and writes it as a logarithmic distance from a
 * reference, one value for the whole block. traite runs three band-pass filters around
 * centreFrequency, compares their levels and picks a target from the loudest band; zero crossings
 * of the middle band can then refine it. The new centre retunes the bands for the next block, so
 * the analysis is a feedback loop across calls. prepare must succeed before traite does any work,
 * and it resets the settings, so the setters come after it.
 */
#include "dsp/engine/CExtracteurPitch.h"

#include <cmath>
#include <cstring>
#include <new>

// Equal-tempered notes in Hz, with 440 at index 69. The first 21 entries are all 1, so no value
// fits between two of them and the lowest interval that can match is 1 to 27.50.
const float CExtracteurPitch::TableNotes[128] = {
    1.0f,     1.0f,     1.0f,     1.0f,     1.0f,      1.0f,      1.0f,      1.0f,      1.0f,     1.0f,
    1.0f,     1.0f,     1.0f,     1.0f,     1.0f,      1.0f,      1.0f,      1.0f,      1.0f,     1.0f,
    1.0f,     27.50f,   29.13f,   30.86f,   32.70f,    34.64f,    36.70f,    38.89f,    41.20f,   43.65f,
    46.24f,   48.99f,   51.91f,   55.00f,   58.27f,    61.73f,    65.40f,    69.29f,    73.41f,   77.78f,
    82.40f,   87.30f,   92.49f,   97.99f,   103.82f,   110.00f,   116.54f,   123.47f,   130.81f,  138.59f,
    146.83f,  155.56f,  164.81f,  174.61f,  184.99f,   195.99f,   207.65f,   220.00f,   233.08f,  246.94f,
    261.62f,  277.18f,  293.66f,  311.12f,  329.62f,   349.22f,   369.99f,   391.99f,   415.30f,  440.00f,
    466.16f,  493.88f,  523.25f,  554.36f,  587.32f,   622.25f,   659.25f,   698.45f,   739.98f,  783.99f,
    830.60f,  880.00f,  932.32f,  987.76f,  1046.50f,  1108.73f,  1174.65f,  1244.50f,  1318.51f, 1396.91f,
    1479.97f, 1567.98f, 1661.21f, 1760.00f, 1864.65f,  1975.53f,  2093.00f,  2217.46f,  2349.31f, 2489.01f,
    2637.02f, 2793.82f, 2959.95f, 3135.96f, 3322.43f,  3520.00f,  3729.31f,  3951.06f,  4186.01f, 4434.92f,
    4698.64f, 4978.03f, 5274.04f, 5587.65f, 5919.91f,  6271.93f,  6644.87f,  7040.00f,  7458.62f, 7902.13f,
    8372.02f, 8869.84f, 9397.27f, 9956.06f, 10548.08f, 11175.30f, 11839.82f, 12543.85f,
};

namespace
{
// Run and hold counters stop here instead of overflowing in long silences
// or on a constant input.
constexpr int compteMaximum = 1 << 30;
constexpr float qEntree = 0.707f;
constexpr float seuilEcart = 0.1f;
constexpr float seuilDominance = 0.8f;
constexpr float sautBas = 0.33f;
constexpr float sautHaut = 2.63f;
constexpr float multiplicateursGamme[6] = {4.0f, 4.0f, 2.0f, 1.0f, 0.5f, 0.25f};

inline float sansDenormal(float v)
{
    return std::fabs(v) < 1e-38f ? 0.0f : v;
}

// Samples in the given number of periods of f, as a hold length.
inline int periodes(float fs, float f, float nombre)
{
    // nombre divides: 44100 Hz, 500 Hz and nombre 2 give 44.1, cut to 44 samples. Infinite or NaN
    // results fail the comparison and become the maximum, since converting them to int would be
    // undefined.
    const float d = fs / (nombre * f);
    return d < static_cast<float>(compteMaximum) ? static_cast<int>(d) : compteMaximum;
}

inline void incremente(int& compte)
{
    if (compte < compteMaximum)
        ++compte;
}
} // namespace

CExtracteurPitch::~CExtracteurPitch()
{
    libere();
}

int CExtracteurPitch::prepare(float fs, int n)
{
    libere();
    blockSize = n > 0 ? n : 0;

    bandRatio = static_cast<float>(std::pow(semitoneRatio, -2.0));
    inverseLogSemitone = static_cast<float>(1.0 / std::log(semitoneRatio));
    smoothingTime = 1.0f;
    pitchReference = 1.0f;
    enabled = 0;
    running = 0;
    centreFrequency = 500.0f;
    lowerFrequency = centreFrequency * bandRatio;
    // Equals centre + (centre - lower), so the bands are evenly spaced in Hz, as the parabola in
    // traite requires.
    upperFrequency = 2.0f * centreFrequency - centreFrequency * bandRatio;
    lastNoteIndex = 71;
    snapOn = 1;
    lowLimit = 50.0f;
    highLimit = 1000.0f;
    voiceOnly = 1;
    positivePhase = 0;
    positiveRun = 0;
    negativeRun = 0;
    crossingPeriod = 0;
    smoothedPeriod = 0.01f;
    for (int b = 0; b < 3; ++b)
    {
        bandLevel[b] = 0.0f;
        bandHold[b] = 0;
    }

    // At least one element, since a per-block output is read at fdata[0] even when blockSize is 0.
    const size_t taille = static_cast<size_t>(blockSize > 0 ? blockSize : 1);
    tamponSortie = new (std::nothrow) float[taille]();
    travail = new (std::nothrow) float[taille]();
    bool echec = tamponSortie == nullptr || travail == nullptr;
    for (float*& t : tamponsBandes)
    {
        t = new (std::nothrow) float[taille]();
        echec = echec || t == nullptr;
    }
    sortie =
        SortieDescripteur{TypeSortie::Flottants, CadenceSortie::ParBloc, tamponSortie, nullptr, 1.0f, 1.0f};
    etat.reinitialise();
    analyse.reinitialise();
    porte.reinitialise();

    const float taux = (fs > 0.0f && std::isfinite(fs)) ? fs : 44100.0f;
    CFiltre* filtres[5] = {&passeBas, &passeHaut, &bandes[0], &bandes[1], &bandes[2]};
    for (CFiltre* f : filtres)
    {
        // The call stands left of ||, so an earlier failure does not skip it. Failures are
        // collected and cleaned up together at the end.
        echec = f->prepare(taux, blockSize) != 0 || echec;
        f->setConceptionActive(1);
        f->setCorrection(0);
        f->setActif(1);
    }
    passeHaut.setType(TypeFiltre::PasseHaut4);
    passeBas.setType(TypeFiltre::PasseBas3);
    passeHaut.setParametres(lowLimit, 0.0f, qEntree);
    passeBas.setParametres(lowLimit, 0.0f, qEntree);
    for (CFiltre& b : bandes)
        b.setType(TypeFiltre::PasseBande4);
    accordeBandes();

    setFrequenceEchantillonnage(taux);
    // The rate call has just rescaled the period by new rate over old rate; this restores the
    // starting value.
    smoothedPeriod = 0.01f;
    if (echec)
    {
        libere();
        return 1;
    }
    return 0;
}

void CExtracteurPitch::libere()
{
    delete[] tamponSortie;
    delete[] travail;
    tamponSortie = nullptr;
    travail = nullptr;
    for (float*& t : tamponsBandes)
    {
        delete[] t;
        t = nullptr;
    }
    // A consumer may still hold the descriptor, so it must not keep pointing at freed memory.
    sortie.fdata = nullptr;
    passeBas.libere();
    passeHaut.libere();
    for (CFiltre& b : bandes)
        b.libere();
}

void CExtracteurPitch::setFrequenceEchantillonnage(float fs)
{
    if (!(fs > 0.0f) || !std::isfinite(fs))
        return;
    // The measured period is in samples: carry it over to the new rate.
    if (sampleRate > 0.0f)
        smoothedPeriod *= fs / sampleRate;
    sampleRate = fs;
    samplesPerMs = fs * 0.001f;
    samplePeriod = 1.0f / fs;
    const float n = static_cast<float>(blockSize);
    inputGlide = 1.0f - std::exp(-1.0f / (10.0f * samplesPerMs));
    centreGlide = 1.0f - std::exp(-n / (smoothingTime * samplesPerMs));
    periodGlide = 1.0f - std::exp(-n / (10.0f * samplesPerMs));
    const float f[3] = {lowerFrequency, centreFrequency, upperFrequency};
    for (int b = 0; b < 3; ++b)
    {
        // Decay per sample with a time constant of levelPeriods periods of the band, so lower
        // bands fall more slowly.
        bandDecay[b] = 1.0f - std::exp(-f[b] / (levelPeriods * fs));
        bandHoldLength[b] = periodes(fs, f[b], 2.0f);
    }
    passeBas.setFrequenceEchantillonnage(fs);
    passeHaut.setFrequenceEchantillonnage(fs);
    for (CFiltre& b : bandes)
        b.setFrequenceEchantillonnage(fs);
}

void CExtracteurPitch::setLimites(float lowHz, float highHz, int voice)
{
    // The centre must stay a positive frequency.
    if (!(lowHz > 0.0f) || !std::isfinite(lowHz) || !std::isfinite(highHz))
        return;
    lowLimit = lowHz;
    highLimit = highHz;
    voiceOnly = voice;
    // Both input filters sit at the low limit.
    passeHaut.setParametres(lowLimit, 0.0f, qEntree);
    passeBas.setParametres(lowLimit, 0.0f, qEntree);
}

void CExtracteurPitch::setLissage(float ms)
{
    smoothingTime = (ms > 0.0f && std::isfinite(ms)) ? ms : 0.1f;
    centreGlide = 1.0f - std::exp(-static_cast<float>(blockSize) / (smoothingTime * samplesPerMs));
}

void CExtracteurPitch::setGamme(float factor, int range, int snap)
{
    const float m = (range >= 0 && range < 6) ? multiplicateursGamme[range] : 1.0f;
    // Range 2 doubles the reference, and a range outside 0 to 5 multiplies by 1. An unusable
    // result keeps the previous reference, while snap is stored either way.
    const float reference = noteBase * factor * m;
    if (reference > 0.0f && std::isfinite(reference))
        pitchReference = reference;
    snapOn = snap;
}

void CExtracteurPitch::setActif(int flag)
{
    enabled = flag;
}

int CExtracteurPitch::connecteDestination(int input, SortieDescripteur* source, int sourceId)
{
    if (input == entreeSignal)
        return analyse.connecte(source, sourceId);
    if (input == entreePorte)
        return porte.connecte(source, sourceId);
    return ResultatConnexion::SourceRefusee;
}

void CExtracteurPitch::setQuantiteModulation(int sourceId, int input, int, float amount)
{
    if (input == entreeSignal)
        analyse.setQuantite(sourceId, amount);
    else if (input == entreePorte)
        porte.setQuantite(sourceId, amount);
}

void CExtracteurPitch::deconnecteDestination(int input, int sourceId)
{
    if (input == entreeSignal)
        analyse.deconnecte(sourceId);
    else if (input == entreePorte)
        porte.deconnecte(sourceId);
}

SortieDescripteur* CExtracteurPitch::acquiertSource()
{
    etat.acquiert();
    return &sortie;
}

void CExtracteurPitch::relacheSource()
{
    etat.relache();
}

void CExtracteurPitch::accordeBandes()
{
    bandes[0].setParametres(lowerFrequency, 0.0f, bandQ);
    bandes[1].setParametres(centreFrequency, 0.0f, bandQ);
    bandes[2].setParametres(upperFrequency, 0.0f, bandQ);
}

// Leaves centreFrequency, lastNoteIndex and smoothedPeriod alone, so tracking resumes from the
// last pitch.
void CExtracteurPitch::efface()
{
    if (tamponSortie != nullptr)
        std::memset(tamponSortie, 0, sizeof(float) * static_cast<size_t>(blockSize));
    for (int b = 0; b < 3; ++b)
    {
        bandLevel[b] = 0.0f;
        bandHold[b] = 0;
    }
}

void CExtracteurPitch::mesureBande(int bande, const float* v, int n)
{
    // Peak follower on squared values, which saves a root per sample: it rises at once, holds for
    // duree samples, then decays toward the current square. bandLevel stores the root, hence the
    // squaring on entry.
    float l = bandLevel[bande] * bandLevel[bande];
    int& tenue = bandHold[bande];
    const int duree = bandHoldLength[bande];
    const float decroissance = bandDecay[bande];
    for (int j = 0; j < n; ++j)
    {
        const float e = v[j] * v[j];
        if (e > l)
        {
            l = e;
            tenue = 0;
        }
        else
        {
            incremente(tenue);
            if (tenue > duree)
                l = sansDenormal(l + (e - l) * decroissance);
        }
    }
    // NaN or infinity would otherwise stay in the level for good; a reset to 0 lets the band
    // recover on the next block.
    bandLevel[bande] = std::isfinite(l) ? std::sqrt(l) : 0.0f;

    if (bande != 1)
        return;
    // Each run counts the sample that starts it, so that a positive run and
    // the negative run before it add up to a whole period.
    for (int j = 0; j < n; ++j)
    {
        if (positivePhase != 0)
        {
            if (v[j] >= 0.0f)
            {
                incremente(positiveRun);
            }
            else
            {
                // Must read negativeRun before it restarts at 1. A negative run of 50 and then a
                // positive run of 50 give 100 samples, which is 441 Hz at 44100 Hz. The runs are
                // members, so a period may span blocks.
                crossingPeriod = positiveRun + negativeRun;
                negativeRun = 1;
                positivePhase = 0;
            }
        }
        else if (v[j] < 0.0f)
        {
            incremente(negativeRun);
        }
        else
        {
            positiveRun = 1;
            positivePhase = 1;
        }
    }
}

// Nearest note to t, searched outward from the last note found. Every index
// tried lies in 2..126, so both neighbours read stay inside the table.
float CExtracteurPitch::accroche(float t, bool saut)
{
    const int j = lastNoteIndex;
    int choisie = j;
    for (int d = 0; d < 128; ++d)
    {
        // Tries above, then below, at growing distance, so a small pitch change is found in a few
        // steps; 128 distances reach the whole table from any start.
        const int essais[2] = {j + d, j - d};
        bool trouve = false;
        for (int i : essais)
        {
            if (i < 2 || i > 126)
                continue;
            const float bas = TableNotes[i - 1];
            const float haut = TableNotes[i];
            if (bas < t && t < haut)
            {
                // For 450 Hz the neighbours are 440 and 466.16; 10 is less than 16.16, so index 69
                // wins. A tie takes the lower note.
                choisie = (t - bas <= haut - t) ? i - 1 : i;
                trouve = true;
                break;
            }
        }
        if (trouve)
            break;
    }
    lastNoteIndex = choisie;
    // A jump returns the raw target but still updates where the next search starts.
    return saut ? t : TableNotes[choisie];
}

void CExtracteurPitch::traite(int hold)
{
    const bool enService =
        enabled != 0 && etat.estActive() && analyse.nombre() > 0 && tamponSortie != nullptr;
    if (!enService)
    {
        // Called before the test, because running != 0 would otherwise short-circuit it.
        const bool relache = etat.doitEffacer();
        if (running != 0 || relache)
        {
            efface();
            running = 0;
        }
        return;
    }
    running = 1;
    const int n = blockSize;

    // Frozen blocks still run the filters and level meters; only the centre stays put, so the
    // output holds the last pitch. With voiceOnly set, a single gate sample below 0.5 freezes the
    // whole block.
    bool peutBouger = hold != 1;
    if (peutBouger && voiceOnly != 0 && porte.nombre() > 0)
    {
        const SortieDescripteur* g = porte.entree(0).source;
        for (int j = 0; j < n; ++j)
            if (g->fdata[j] < 0.5f)
            {
                peutBouger = false;
                break;
            }
    }

    analyse.sommeGlissante(travail, n, inputGlide);
    passeBas.traite(travail, travail, n);
    passeHaut.traite(travail, travail, n);
    for (int b = 0; b < 3; ++b)
    {
        bandes[b].traite(travail, tamponsBandes[b], n);
        mesureBande(b, tamponsBandes[b], n);
    }

    const float l0 = bandLevel[0];
    const float l1 = bandLevel[1];
    const float l2 = bandLevel[2];
    const float s = l0 + l1 + l2;
    // 0 for equal levels, 2 when one band has everything; levels 0.5, 1 and 0.5 give 0.5. Near
    // silence yields 0, so such a block leaves the centre alone.
    const float ecart = s > 1e-8f ? (std::fabs(l0 - l1) + std::fabs(l0 - l2) + std::fabs(l2 - l1)) / s : 0.0f;

    if (ecart > seuilEcart && peutBouger)
    {
        const float k = centreFrequency;
        // Remains the target when two bands tie for loudest, since each branch below demands a
        // strict winner.
        float t = k;
        bool saut = false;
        if (l0 > l1 && l0 > l2)
        {
            // Reduces to l0 / (l0 + l1), so 0.8 means about four times as loud. Levels 0.9 and 0.1
            // give 0.9, and a 500 Hz centre jumps to 165 Hz; a weaker lead steps to the lower
            // band.
            if (((l0 - l1) / (l0 + l1) + 1.0f) * 0.5f >= seuilDominance)
            {
                saut = true;
                t = k * sautBas;
            }
            else
            {
                t = lowerFrequency;
            }
        }
        else if (l1 > l0 && l1 > l2)
        {
            // Vertex of the parabola through three equally spaced levels. l1 exceeds both others,
            // so the denominator is negative, not 0, and the offset stays within half a spacing.
            // Levels 0.5, 1 and 0.8 move the target up by about 0.21 of a spacing.
            t = k + (k - lowerFrequency) * (l0 - l2) / ((l0 - 2.0f * l1 + l2) * 2.0f);
        }
        else if (l2 > l0 && l2 > l1)
        {
            if (((l2 - l1) / (l1 + l2) + 1.0f) * 0.5f >= seuilDominance)
            {
                saut = true;
                t = k * sautHaut;
            }
            else
            {
                t = upperFrequency;
            }
        }

        if (crossingPeriod > 0)
        {
            smoothedPeriod += (static_cast<float>(crossingPeriod) - smoothedPeriod) * periodGlide;
            const float p = smoothedPeriod * samplePeriod;
            const float r = t * p;
            // r is the target over the measured frequency. Near 1, below 500 Hz, the measured one
            // replaces the target; near 2 the target sits an octave higher: 450 Hz against 220 Hz
            // gives 2.05, so t becomes 220.
            if ((t < 500.0f && 0.9f < r && r < 1.1f) || (1.9f < r && r < 2.1f))
                t = 1.0f / p;
        }

        // A NaN would persist in centreFrequency through its own recursion, so such a target is
        // dropped.
        if (std::isfinite(t))
        {
            if (t < lowLimit)
                t = lowLimit;
            if (t > highLimit)
                t = highLimit;
            if (snapOn != 0)
                t = accroche(t, saut);

            centreFrequency += (t - centreFrequency) * centreGlide;
            lowerFrequency = centreFrequency * bandRatio;
            upperFrequency = centreFrequency + (centreFrequency - lowerFrequency);
            accordeBandes();
            const float f[3] = {lowerFrequency, centreFrequency, upperFrequency};
            for (int b = 0; b < 3; ++b)
            {
                bandDecay[b] = 1.0f - std::exp(-f[b] / (levelPeriods * sampleRate));
                bandHoldLength[b] = periodes(sampleRate, f[b], 1.0f);
            }
        }
    }

    // The quotient of logs counts steps of semitoneRatio, and 48 steps make 1.0. If that ratio is
    // the twelfth root of 2, an octave above the reference gives 0.25.
    const float hauteur = std::log(centreFrequency / pitchReference) * inverseLogSemitone / 48.0f;
    for (int j = 0; j < n; ++j)
        tamponSortie[j] = hauteur;
}
