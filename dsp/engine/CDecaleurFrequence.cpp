/*
 * Moves the frequencies of a signal by a number of hertz, block by block, and mixes the shifted
 * results with the dry input. prepare comes first, since it resets the settings; the setters then
 * store targets, and traite glides toward them while it runs the filters and the two table
 * readers. Filter memories, phases and gains persist between calls, so consecutive blocks join
 * without a break. A disabled instance leaves its output buffers unwritten.
 */
#include "dsp/engine/CDecaleurFrequence.h"

#include <cmath>
#include <cstring>

namespace
{
// Eighth-order low-pass, flat to 0.36 of the rate and deep from
// 0.45, so that nothing near half the rate folds over when shifted up.
constexpr double bPre[9] = {0.12585454542618, 0.96438553867531, 3.27376253816944,
                            6.42909361229117, 7.98772505773017, 6.42909361229206,
                            3.27376253817034, 0.96438553867572, 0.12585454542625};
constexpr double aPre[9] = {1.0,
                            3.73624766712143,
                            6.95177686799015,
                            7.87430358996077,
                            5.90571152388477,
                            2.94899084252242,
                            0.96072046450491,
                            0.18299484906156,
                            0.01657674088905};

// Two chains of first-order allpasses whose phases stay 90 degrees apart
// (within 0.6 degrees) from 0.001 to 0.3 of the rate.
constexpr double cDephaseur[2][5] = {
    {0.99817381160891, 0.98333711008047, 0.91392681893966, 0.61566869469273, -0.15356607944091},
    {-0.67135003610339, 0.28765342430573, 0.81266412430605, 0.96167174674846, 0.99320251668884}};

constexpr double rapportDemiTon = 1.059463094;
constexpr float toleranceGain = 0.01f;

// NaN fails the comparison and passes through, which lets the check at the end of traite find it.
inline double sansDenormal(double v)
{
    return std::fabs(v) < 1e-38 ? 0.0 : v;
}

inline bool fini(float v)
{
    return std::isfinite(v);
}
} // namespace

void CDecaleurFrequence::prepare(float fs, const DescripteurTableSinus* descripteur, int n)
{
    // Must precede the rate call, which derives the per-block frequency glide from blockSize.
    blockSize = n > 0 ? n : 0;
    sampleRate = 44100.0f;
    samplesPerMs = 44.1f;
    samplePeriod = 1.0f / 44100.0f;
    // This call ignores a bad rate and leaves the glides as they were; the second call, with
    // 44100, then sets them.
    setFrequenceEchantillonnage(fs);
    if (!(fs > 0.0f) || !std::isfinite(fs))
        setFrequenceEchantillonnage(44100.0f);
    pitchSum = 0.0f;
    for (int i = 0; i < NombreGains; ++i)
        gains[i] = cibles[i] = 0.0f;
    if (descripteur != nullptr && descripteur->table != nullptr && descripteur->size > 0)
    {
        size = descripteur->size;
        mask = descripteur->mask;
        table = descripteur->table;
    }
    else
    {
        size = CTableSinus::taille;
        mask = size - 1;
        table = nullptr;
    }
    // A quarter of the table ahead of sinPhase. Both readers advance by the same increment, so a
    // sine table yields a cosine and a sine that stay in quadrature.
    cosPhase = static_cast<float>(size / 4);
    sinPhase = 0.0f;
    phaseIncrement = 0.0f;
    shiftFrequency = 100.0f;
    frequencyTarget = 0.0f;
    frequencyCurrent = 0.0f;
    effaceEtats();
    pitch.reinitialise();
    running = 0;
    enabled = 0;
}

void CDecaleurFrequence::setFrequenceEchantillonnage(float fs)
{
    if (!(fs > 0.0f) || !std::isfinite(fs))
        return;
    sampleRate = fs;
    samplesPerMs = fs * 0.001f;
    samplePeriod = 1.0f / fs;
    // One-pole coefficients with a 10 ms time constant. Gains step per sample, by about 0.0023 of
    // the gap at 44100 Hz; the frequency steps once per block, by about 0.135 for 64 samples.
    gainGlide = 1.0f - std::exp(-1.0f / (10.0f * samplesPerMs));
    frequencyGlide = 1.0f - std::exp(-static_cast<float>(blockSize) / (10.0f * samplesPerMs));
}

void CDecaleurFrequence::setActif(int flag)
{
    enabled = flag;
}

void CDecaleurFrequence::setFrequence(float hz)
{
    if (fini(hz))
        shiftFrequency = hz;
}

void CDecaleurFrequence::setGainsHaut(float left, float right)
{
    // Both values must be finite or neither is taken. Only the targets change; traite moves the
    // gains.
    if (fini(left) && fini(right))
    {
        cibles[HautG] = left;
        cibles[HautD] = right;
    }
}

void CDecaleurFrequence::setGainsBas(float left, float right)
{
    if (fini(left) && fini(right))
    {
        cibles[BasG] = left;
        cibles[BasD] = right;
    }
}

void CDecaleurFrequence::setGainsSec(float left, float right)
{
    if (fini(left) && fini(right))
    {
        cibles[SecG] = left;
        cibles[SecD] = right;
    }
}

int CDecaleurFrequence::connecteDestination(int destination, SortieDescripteur* source, int sourceId)
{
    if (destination != entreePitch)
        return ResultatConnexion::SourceRefusee;
    return pitch.connecte(source, sourceId);
}

void CDecaleurFrequence::setQuantiteModulation(int sourceId, int destination, int, float amount)
{
    if (destination == entreePitch)
        pitch.setQuantite(sourceId, amount);
}

void CDecaleurFrequence::deconnecteDestination(int destination, int sourceId)
{
    if (destination == entreePitch)
        pitch.deconnecte(sourceId);
}

void CDecaleurFrequence::effaceEtats()
{
    std::memset(xPre, 0, sizeof(xPre));
    std::memset(yPre, 0, sizeof(yPre));
    std::memset(xPasse, 0, sizeof(xPasse));
    std::memset(yPasse, 0, sizeof(yPasse));
}

// Advances a reader by one sample and reads the table there. The phase is
// brought back into 0..size whichever way it moves, so a negative shift (or
// any rounding at the bounds) never reads outside the table.
float CDecaleurFrequence::lecture(float& phase) const
{
    const float taille = static_cast<float>(size);
    float p = phase + phaseIncrement;
    p -= taille * std::floor(p / taille);
    // A tiny negative phase can round up to exactly size after the wrap, and NaN fails the first
    // test; both restart at 0.
    if (!(p >= 0.0f) || p >= taille)
        p = 0.0f;
    phase = p;
    const int i = static_cast<int>(p);
    const float f = p - static_cast<float>(i);
    // Linear interpolation: phase 2.25 gives 0.75 of entry 2 and 0.25 of entry 3. At i = size - 1
    // this reads table[size], so the table needs one entry beyond size.
    return (1.0f - f) * table[i] + f * table[i + 1];
}

void CDecaleurFrequence::traite(const float* inL, const float* inR, float* outL, float* outR, int n)
{
    if (enabled == 0)
    {
        // Done once, on the first disabled block: the shifted gains return to 0 so that they glide
        // in after re-enabling, and old filter memory is not heard then. The dry gains keep their
        // values.
        if (running != 0)
        {
            running = 0;
            gains[HautG] = gains[BasG] = gains[HautD] = gains[BasD] = 0.0f;
            effaceEtats();
        }
        return;
    }
    if (inL == nullptr || outL == nullptr || n <= 0)
        return;
    if (n > blockSize)
        n = blockSize;

    running = 1;
    pitchSum = pitch.sommeScalaire();
    // An unmodulated shift skips the power and stays exact. A sum of 12 semitones doubles the
    // shift, from 100 to 200 Hz.
    if (pitchSum == 0.0f)
        frequencyTarget = shiftFrequency;
    else
        frequencyTarget =
            static_cast<float>(shiftFrequency * std::pow(rapportDemiTon, static_cast<double>(pitchSum)));
    if (!fini(frequencyTarget))
        frequencyTarget = shiftFrequency;
    frequencyCurrent -= (frequencyCurrent - frequencyTarget) * frequencyGlide;
    phaseIncrement = static_cast<float>(size) * samplePeriod * frequencyCurrent;
    // Without the oscillator the cosine is 1 and the sine 0, so up and down both equal the output
    // of the first chain.
    const bool oscillateur = frequencyCurrent != 0.0f && table != nullptr;

    bool glisse = false;
    for (int g = 0; g < NombreGains; ++g)
        if (std::fabs(gains[g] - cibles[g]) > toleranceGain)
            glisse = true;
    // Once every gain is within 0.01 of its target, all land on it exactly and this block skips
    // the per-sample glide.
    if (!glisse)
        for (int g = 0; g < NombreGains; ++g)
            gains[g] = cibles[g];

    // The right input counts only when there is a right output to mix it in.
    const bool stereoEntree = inR != nullptr && outR != nullptr;

    for (int j = 0; j < n; ++j)
    {
        if (glisse)
            for (int g = 0; g < NombreGains; ++g)
                gains[g] += (cibles[g] - gains[g]) * gainGlide;

        // Inputs are copied before either output is written, which allows in-place use. The
        // shifted path takes the mean of both channels; the dry path keeps them apart.
        const float gauche = inL[j];
        const float droite = stereoEntree ? inR[j] : gauche;
        const double s = stereoEntree ? (gauche + droite) * 0.5f : gauche;

        double p = bPre[0] * s;
        for (int k = 0; k < 8; ++k)
            p += bPre[k + 1] * xPre[k] - aPre[k + 1] * yPre[k];
        p = sansDenormal(p);
        for (int k = 7; k > 0; --k)
        {
            xPre[k] = xPre[k - 1];
            yPre[k] = yPre[k - 1];
        }
        xPre[0] = s;
        yPre[0] = p;

        double voies[2];
        for (int c = 0; c < 2; ++c)
        {
            double x = p;
            for (int k = 0; k < 5; ++k)
            {
                // First-order allpass: the gain is 1 at every frequency and only the phase
                // changes. Coefficients below 1 in magnitude keep the recursion stable.
                const double y = sansDenormal(cDephaseur[c][k] * (x + yPasse[c][k]) - xPasse[c][k]);
                xPasse[c][k] = x;
                yPasse[c][k] = y;
                x = y;
            }
            voies[c] = x;
        }

        float cosinus = 1.0f;
        float sinus = 0.0f;
        if (oscillateur)
        {
            cosinus = lecture(cosPhase);
            sinus = lecture(sinPhase);
        }
        const float a = static_cast<float>(voies[0]) * cosinus;
        const float b = static_cast<float>(voies[1]) * sinus;
        // Each product holds sum and difference frequencies; adding cancels one and subtracting
        // cancels the other. A 440 Hz tone shifted by 100 Hz gives 540 Hz in haut and 340 Hz in
        // bas.
        const float haut = a + b;
        const float bas = a - b;

        outL[j] = gauche * gains[SecG] + bas * gains[BasG] + haut * gains[HautG];
        if (outR != nullptr)
            outR[j] = droite * gains[SecD] + haut * gains[HautD] + bas * gains[BasD];
    }

    if (glisse)
        for (float& g : gains)
            if (std::fabs(g) < 1e-37f)
                g = 0.0f;

    // A non-finite input sample would otherwise stay in the recursions for good.
    if (!std::isfinite(yPre[0]) || !std::isfinite(yPasse[0][4]) || !std::isfinite(yPasse[1][4]))
        effaceEtats();
}
