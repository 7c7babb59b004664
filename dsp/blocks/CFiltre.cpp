#include "dsp/blocks/CFiltre.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace
{
constexpr double identite[5] = {0.0, 0.0, 1.0, 0.0, 0.0};

// The glides snap once their summed distance is within this.
constexpr double toleranceGlissement = 0.001;
// A fade is taken as finished from this weight on.
constexpr float finFondu = 0.99f;
// Quiet-block rule: a stage counts pieces whose first sample is small but not
// zero, and from the 21st on flushes values that would turn denormal.
constexpr float seuilBruyant = 1e-20f;
constexpr int piecesCalmes = 20;
constexpr float seuilSortie = 1e-37f;
constexpr double seuilEtat = 1e-38;

float* alloue(int n, bool efface)
{
    float* p = new (std::nothrow) float[n];
    if (p != nullptr && efface)
        std::memset(p, 0, sizeof(float) * static_cast<size_t>(n));
    return p;
}

bool concevable(TypeFiltre type)
{
    return type >= TypeFiltre::PasseHaut1 && type <= TypeFiltre::PasseBande4 &&
           type != TypeFiltre::SansCalcul;
}

void copieCoefs(double* dst, const SectionBiquad& s)
{
    dst[0] = s.a1;
    dst[1] = s.a2;
    dst[2] = s.b0;
    dst[3] = s.b1;
    dst[4] = s.b2;
}

// A sample as a section hands it on. A stage that has been quiet for long
// enough passes nothing below 1e-37: the float of a value that small would
// be denormal, and the next stage would compute with it.
template <bool calme>
float echantillon(double v)
{
    if (calme && std::fabs(v) < seuilSortie)
        return 0.0f;
    return static_cast<float>(v);
}

// One section over a buffer with fixed coefficients (in and out may be the
// same buffer).
template <bool calme, typename Etat>
void sectionFixe(const double* c, Etat& st, const float* x, float* y, int n)
{
    const double a1 = c[0], a2 = c[1], b0 = c[2], b1 = c[3], b2 = c[4];
    double x1 = st.x1, x2 = st.x2, y1 = st.y1, y2 = st.y2;
    for (int j = 0; j < n; ++j)
    {
        const double xv = x[j];
        const double yv = b0 * xv + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = xv;
        y2 = y1;
        y1 = yv;
        y[j] = echantillon<calme>(yv);
    }
    st.x1 = x1;
    st.x2 = x2;
    st.y1 = y1;
    st.y2 = y2;
}

// The same with every coefficient moving toward its target each sample.
template <bool calme, typename Etat>
void sectionMouvante(double* c, const double* t, float g, Etat& st, const float* x, float* y, int n)
{
    double x1 = st.x1, x2 = st.x2, y1 = st.y1, y2 = st.y2;
    for (int j = 0; j < n; ++j)
    {
        for (int k = 0; k < 5; ++k)
            c[k] = c[k] - (c[k] - t[k]) * g;
        const double xv = x[j];
        const double yv = c[2] * xv + c[3] * x1 + c[4] * x2 - c[0] * y1 - c[1] * y2;
        x2 = x1;
        x1 = xv;
        y2 = y1;
        y1 = yv;
        y[j] = echantillon<calme>(yv);
    }
    st.x1 = x1;
    st.x2 = x2;
    st.y1 = y1;
    st.y2 = y2;
}

template <typename Etat>
void section(const double* c, Etat& st, const float* x, float* y, int n, bool calme)
{
    if (calme)
        sectionFixe<true>(c, st, x, y, n);
    else
        sectionFixe<false>(c, st, x, y, n);
}

template <typename Etat>
void sectionGlissante(double* c, const double* t, float g, Etat& st, const float* x, float* y, int n,
                      bool calme)
{
    if (calme)
        sectionMouvante<true>(c, t, g, st, x, y, n);
    else
        sectionMouvante<false>(c, t, g, st, x, y, n);
}

// Two sections with fixed coefficients in cascade in one pass, the state of
// both in registers: each sample goes through the second as soon as it
// leaves the first, so the two recursions overlap instead of running one
// after the other. The arithmetic is that of two passes, the first
// section's output rounded to a float as the buffer between them would.
template <bool calme, typename Etat>
void deuxSectionsFixes(const double* c0, Etat& st0, const double* c1, Etat& st1, const float* x, float* y,
                       int n)
{
    const double pa1 = c0[0], pa2 = c0[1], pb0 = c0[2], pb1 = c0[3], pb2 = c0[4];
    const double sa1 = c1[0], sa2 = c1[1], sb0 = c1[2], sb1 = c1[3], sb2 = c1[4];
    double px1 = st0.x1, px2 = st0.x2, py1 = st0.y1, py2 = st0.y2;
    double sx1 = st1.x1, sx2 = st1.x2, sy1 = st1.y1, sy2 = st1.y2;
    for (int j = 0; j < n; ++j)
    {
        const double xv = x[j];
        const double pv = pb0 * xv + pb1 * px1 + pb2 * px2 - pa1 * py1 - pa2 * py2;
        px2 = px1;
        px1 = xv;
        py2 = py1;
        py1 = pv;
        const double mv = echantillon<calme>(pv);
        const double sv = sb0 * mv + sb1 * sx1 + sb2 * sx2 - sa1 * sy1 - sa2 * sy2;
        sx2 = sx1;
        sx1 = mv;
        sy2 = sy1;
        sy1 = sv;
        y[j] = echantillon<calme>(sv);
    }
    st0.x1 = px1;
    st0.x2 = px2;
    st0.y1 = py1;
    st0.y2 = py2;
    st1.x1 = sx1;
    st1.x2 = sx2;
    st1.y1 = sy1;
    st1.y2 = sy2;
}

template <typename Etat>
void deuxSections(const double* c0, Etat& st0, const double* c1, Etat& st1, const float* x, float* y, int n,
                  bool calme)
{
    if (calme)
        deuxSectionsFixes<true>(c0, st0, c1, st1, x, y, n);
    else
        deuxSectionsFixes<false>(c0, st0, c1, st1, x, y, n);
}

// Returns true when the stage must flush this piece.
bool regleSilence(int& compteur, float* out, int n)
{
    const float v = out[0];
    if (v >= seuilBruyant)
    {
        compteur = 0;
        return false;
    }
    // A piece that starts at exactly zero leaves the count as it is but
    // still flushes: a state too small to reach the output would otherwise
    // go on decaying below the normal numbers, where a section can even
    // cycle for ever.
    if (v != 0.0f)
    {
        if (++compteur <= piecesCalmes)
            return false;
        compteur = piecesCalmes;
    }
    int j = 0;
#if defined(__SSE2__) || defined(_M_X64)
    // Four at a time: a lane strictly between the thresholds becomes +0.
    const __m128 bas = _mm_set1_ps(-seuilSortie), haut = _mm_set1_ps(seuilSortie);
    for (; j + 4 <= n; j += 4)
    {
        const __m128 w = _mm_loadu_ps(out + j);
        const __m128 petit = _mm_and_ps(_mm_cmpgt_ps(w, bas), _mm_cmplt_ps(w, haut));
        _mm_storeu_ps(out + j, _mm_andnot_ps(petit, w));
    }
#endif
    for (; j < n; ++j)
        if (out[j] > -seuilSortie && out[j] < seuilSortie)
            out[j] = 0.0f;
    return true;
}

// FIR of n samples, x[j] the newest input of output j: tap by tap over the
// whole run, so the inner loop runs along the samples and vectorises, while
// every output still sums its taps in order from the first.
constexpr int morceauFir = 64;

// Four outputs at a time where SSE2 is there; each lane multiplies and adds
// in single precision exactly as the plain loop does.
void convolution(const float* h, const float* x, int nTaps, float* y, int n)
{
    for (int j = 0; j < n; ++j)
        y[j] = 0.0f;
    for (int k = 0; k < nTaps; ++k)
    {
        const float c = h[k];
        const float* xk = x - k;
        int j = 0;
#if defined(__SSE2__) || defined(_M_X64)
        const __m128 cc = _mm_set1_ps(c);
        for (; j + 4 <= n; j += 4)
            _mm_storeu_ps(y + j, _mm_add_ps(_mm_loadu_ps(y + j), _mm_mul_ps(cc, _mm_loadu_ps(xk + j))));
#endif
        for (; j < n; ++j)
            y[j] += c * xk[j];
    }
}
} // namespace

CFiltre::CFiltre() = default;

CFiltre::~CFiltre()
{
    libere();
}

void CFiltre::libere()
{
    delete[] inputRing;
    delete[] reponse1x;
    delete[] reponseReference;
    delete[] sincFenetre;
    delete[] noyauxFir[0];
    delete[] noyauxFir[1];
    delete[] fenetreFir;
    inputRing = reponse1x = reponseReference = sincFenetre = fenetreFir = nullptr;
    noyauxFir[0] = noyauxFir[1] = nullptr;
    kernelInUse = kernelPrevious = nullptr;
}

int CFiltre::prepare(float fs, int block)
{
    libere();

    blockSize = block;
    ringHalf = block + 52;
    ringWrite = 0;
    ringMirrorWrite = ringHalf;

    typeTarget = typeInUse = TypeFiltre::PasseBas2;
    typeConcevable = TypeFiltre::PasseBas2;
    conceptionFaite = 0;
    designCode1x = referenceCode = conception.designCode = CodeConception::PlateauAigu;
    qTarget = qInUse = correctedQ = correctedQ2 = referenceQ = referenceQ2 = 0.7f;
    conception.designQ = conception.designQ2 = 0.7f;
    frequencyTarget = frequencyInUse = correctedFrequency = referenceFrequency = 1000.0f;
    conception.designFrequency = 1000.0f;
    gainTarget = gainInUse = correctedGain = referenceGain = 1.0f;
    conception.designGain = 1.0f;
    conception.bandPassForm = 0;
    typeChanged = 0;
    designOn = 1;
    correctionOn = 0;
    design1xOn = sectionsAOn = sectionsAActive = 0;
    quietBlocksA = quietBlocksFir = quietBlocksB = 0;
    outputScale = outputGainTarget = outputGain = 1.0f;
    gainCentre = 0.0f;
    bandPassScaleA = static_cast<float>(std::pow(10.0, 0.15));
    bandPassScaleB = static_cast<float>(std::pow(10.0, 0.075));

    for (int i = 0; i < 4; ++i)
    {
        sectionState[i] = Etat{0.0, 0.0, 0.0, 0.0};
        std::memcpy(currentCoefs[i].c, identite, sizeof identite);
        std::memcpy(targetCoefs[i].c, identite, sizeof identite);
    }
    for (SectionBiquad& r : designRecords)
        r = SectionBiquad{0.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    slotBDesigned = secondSectionsDesigned = slotBInUse = secondSectionsInUse = 0;

    sincLengthIndex = 18;
    sincLength = TableLongueursNoyau[sincLengthIndex];

    inputRing = alloue(2 * ringHalf, true);
    if (inputRing == nullptr)
        return 1;
    reponse1x = alloue(50, true);
    if (reponse1x == nullptr)
        return 1;
    reponseReference = alloue(401, true);
    if (reponseReference == nullptr)
        return 1;
    sincFenetre = alloue(401, true);
    if (sincFenetre == nullptr)
        return 1;
    noyauxFir[0] = alloue(50, true);
    if (noyauxFir[0] == nullptr)
        return 1;
    noyauxFir[1] = alloue(50, true);
    if (noyauxFir[1] == nullptr)
        return 1;
    kernelInUse = noyauxFir[0];
    kernelPrevious = noyauxFir[1];
    kernelSelect = 0;
    crossfade = 1.0f;
    crossfadeRest = 0.0f;
    fenetreFir = alloue(50, false);
    if (fenetreFir == nullptr)
        return 1;

    firCapacity = firLength = 50;
    firLengthInUse = 0;
    taperWidth = 0.0f;
    setFenetre(0.5f, 401);

    setFrequenceEchantillonnage(fs);
    designState = 0;
    return 0;
}

void CFiltre::setFrequenceEchantillonnage(float fs)
{
    sampleRate = fs;
    samplePeriod = 1.0f / fs;
    rateRatio = fs / 44100.0f;
    samplesPerMs = static_cast<float>(fs * 0.0010000000474974513);
    glideCoefficient = static_cast<float>(1.0 - std::exp(-1.0 / (2.0 * samplesPerMs)));
    designState = 0;
}

void CFiltre::setType(TypeFiltre type)
{
    if (type != typeTarget)
    {
        typeTarget = type;
        typeChanged = 1;
    }
    if (concevable(type))
        typeConcevable = type;
}

void CFiltre::setParametres(float frequency, float gain, float q)
{
    frequencyTarget = frequency;
    gainTarget = gain;
    qTarget = q;
}

void CFiltre::setCorrection(int on)
{
    correctionOn = on != 0;
    designState = 0;
}

void CFiltre::setConceptionActive(int on)
{
    designOn = on != 0;
    designState = 0;
}

void CFiltre::setActif(int on)
{
    actif = on != 0;
}

void CFiltre::setFenetre(float delay, int length)
{
    sincDelay = delay < 0.0f ? 0.0f : (delay > 1.0f ? 1.0f : delay);
    int i = 0;
    while (i < 20 && TableLongueursNoyau[i] <= length)
        ++i;
    sincLengthIndex = i < 20 ? i : 19;
    sincLength = TableLongueursNoyau[sincLengthIndex];
    designState = 0;
}

void CFiltre::setGainCentre(float gain)
{
    const float g = std::isfinite(gain) && gain > 0.0f ? gain : 0.0f;
    if (g != gainCentre)
    {
        gainCentre = g;
        designState = 0;
    }
}

void CFiltre::setTablesCorrection(const TablesCorrectionFiltre* t)
{
    tables = t;
    designState = 0;
}

void CFiltre::traite(const float* in, float* out, int n)
{
    Bloc bloc;
    const int pieces = commenceBloc(in, out, n, bloc);
    for (int p = 0; p < pieces; ++p)
    {
        if (p == 1)
            suiteBloc(bloc);
        sections(bloc.slotA, bloc.secondes);
        milieuBloc(bloc);
        sections(bloc.slotB, bloc.secondes);
        finBloc(bloc);
    }
}

void CFiltre::traiteDeux(CFiltre& a, const float* inA, float* outA, CFiltre& b, const float* inB, float* outB,
                         int n)
{
    Bloc ba, bb;
    const int piecesA = a.commenceBloc(inA, outA, n, ba);
    const int piecesB = b.commenceBloc(inB, outB, n, bb);
    if (piecesA != piecesB)
    {
        // Filters whose rings are out of step: one after the other.
        for (int p = 0; p < piecesA; ++p)
        {
            if (p == 1)
                a.suiteBloc(ba);
            a.sections(ba.slotA, ba.secondes);
            a.milieuBloc(ba);
            a.sections(ba.slotB, ba.secondes);
            a.finBloc(ba);
        }
        for (int p = 0; p < piecesB; ++p)
        {
            if (p == 1)
                b.suiteBloc(bb);
            b.sections(bb.slotA, bb.secondes);
            b.milieuBloc(bb);
            b.sections(bb.slotB, bb.secondes);
            b.finBloc(bb);
        }
        return;
    }
    for (int p = 0; p < piecesA; ++p)
    {
        if (p == 1)
        {
            a.suiteBloc(ba);
            b.suiteBloc(bb);
        }
        sectionsDeux(a, ba, ba.slotA, b, bb, bb.slotA);
        a.milieuBloc(ba);
        b.milieuBloc(bb);
        sectionsDeux(a, ba, ba.slotB, b, bb, bb.slotB);
        a.finBloc(ba);
        b.finBloc(bb);
    }
}

void CFiltre::sectionsDeux(CFiltre& a, Bloc& ba, Slot& sa, CFiltre& b, Bloc& bb, Slot& sb)
{
    if (ba.n == bb.n && ba.secondes == bb.secondes && ba.fixe(sa) && bb.fixe(sb))
    {
        // A resting slot is written at once; the other then runs alone.
        const bool muetA = a.passeMuet(sa, ba.secondes);
        const bool muetB = b.passeMuet(sb, bb.secondes);
        if (!muetA && !muetB)
            deuxFixesEnParallele(a, sa, b, sb, ba.secondes, ba.n);
        else if (!muetA)
            a.court(sa, ba.secondes);
        else if (!muetB)
            b.court(sb, bb.secondes);
        return;
    }
    a.sections(sa, ba.secondes);
    b.sections(sb, bb.secondes);
}

// Everything of a block before slot A's sections. Returns the number of
// pieces the block runs in: 0 when it is already done (nothing to run), 1,
// or 2 when the input ring's end cuts it; the first piece waits in `bloc`
// for slot A and the rest, the second follows through suiteBloc.
int CFiltre::commenceBloc(const float* in, float* out, int n, Bloc& bloc)
{
    // Outside the contract, but never out of bounds: an unprepared filter
    // passes the signal, and a run longer than the block size is cut up.
    if (inputRing == nullptr)
    {
        if (in != out && n > 0)
            std::memmove(out, in, sizeof(float) * static_cast<size_t>(n));
        return 0;
    }
    while (n > blockSize && blockSize > 0)
    {
        traite(in, out, blockSize);
        in += blockSize;
        out += blockSize;
        n -= blockSize;
    }

    // A flat bell is the identity: nothing to design and nothing to run.
    if (typeInUse == TypeFiltre::Cloche && typeTarget == TypeFiltre::Cloche && gainInUse == 0.0f &&
        gainTarget == 0.0f)
    {
        if (in != out && n > 0)
            std::memmove(out, in, sizeof(float) * static_cast<size_t>(n));
        return 0;
    }

    // Targets are read once per block; any change restarts the design.
    const float f = frequencyTarget, q = qTarget, g = gainTarget;
    if (frequencyInUse != f)
        designState = 0;
    frequencyInUse = f;
    if (qInUse != q)
        designState = 0;
    qInUse = q;
    if (gainInUse != g)
        designState = 0;
    gainInUse = g;
    if (typeChanged)
    {
        typeChanged = 0;
        typeInUse = typeTarget;
        designState = 0;
    }

    metAJourConception();
    if (n <= 0)
        return 0;

    const size_t taille = sizeof(float);
    if (ringWrite + n < ringHalf)
    {
        std::memcpy(inputRing + ringMirrorWrite, in, taille * static_cast<size_t>(n));
        std::memcpy(inputRing + ringWrite, in, taille * static_cast<size_t>(n));
        ringWrite += n;
        ringMirrorWrite += n;
        debutBloc(out, n, bloc);
        return 1;
    }
    const int m = ringHalf - ringWrite;
    std::memcpy(inputRing + ringMirrorWrite, in, taille * static_cast<size_t>(m));
    std::memcpy(inputRing + ringWrite, in, taille * static_cast<size_t>(m));
    ringMirrorWrite = ringHalf;
    ringWrite = 0;
    debutBloc(out, m, bloc);
    bloc.suiteIn = in + m;
    bloc.suiteOut = out + m;
    bloc.suite = n - m;
    return bloc.suite > 0 ? 2 : 1;
}

// The second piece of a run that the input ring's end cut in two, once the
// first is finished: its input goes to the ring's start.
void CFiltre::suiteBloc(Bloc& bloc)
{
    const size_t taille = sizeof(float);
    const int r = bloc.suite;
    std::memcpy(inputRing + ringHalf, bloc.suiteIn, taille * static_cast<size_t>(r));
    std::memcpy(inputRing, bloc.suiteIn, taille * static_cast<size_t>(r));
    ringWrite += r;
    ringMirrorWrite += r;
    debutBloc(bloc.suiteOut, r, bloc);
}

bool CFiltre::concoitImmediatement(TypeFiltre type, float frequency, float q, float gain)
{
    typeTarget = typeInUse = type;
    typeChanged = 0;
    frequencyTarget = frequencyInUse = frequency;
    qTarget = qInUse = q;
    gainTarget = gainInUse = gain;
    crossfade = 1.0f;
    crossfadeRest = 0.0f;
    firLengthInUse = 0;
    designState = 0;
    etatConception();
    // The sections, then the two kernel steps.
    for (int pas = 0; pas < 3 && designState != 11; ++pas)
        metAJourConception();
    return designState == 11 && crossfade == 0.0f;
}

CFiltre::ReponseConcue CFiltre::reponseConcue() const
{
    return ReponseConcue{targetCoefs[0].c, sectionsAOn, kernelInUse, firLengthInUse, outputGainTarget};
}

SectionBiquad CFiltre::sectionReference(float frequency, float q, float gain, CodeConception code)
{
    SectionBiquad s = sectionIdentite();
    conception.bandPassForm = 0;
    concoitSurechantillonne(frequency, q, q, gain, code, s);
    return s;
}

void CFiltre::metAJourConception()
{
    switch (designState)
    {
    case 0:
        etatConception();
        break;
    case 2:
        reponse1xSections();
        reponseSurechantillonnee();
        designState = crossfade <= finFondu ? 4 : 6;
        break;
    case 4:
        if (crossfade > finFondu)
            designState = 6;
        break;
    case 6:
        construitNoyau();
        break;
    default:
        break;
    }
}

void CFiltre::etatConception()
{
    if (!designOn)
    {
        // Nothing is designed: only a kernel from the records as they stand
        // may be rebuilt, and never from records no design has written.
        if (!conceptionFaite)
            firLength = 0;
        if (firLength > 0)
        {
            calculeSincFenetre(sincFenetre, (2.0f * sincDelay - 1.0f) * 0.5f + 0.375f, sincLength);
            designState = 2;
        }
        return;
    }

    TypeFiltre type = typeInUse;
    // Until a first design exists, the no-redesign type would leave the
    // filter as prepare left it; design the last real type asked for instead.
    if (!concevable(type) && !conceptionFaite)
        type = typeConcevable;
    if (concevable(type))
    {
        concoitType(type);
        conceptionFaite = 1;
    }

    if (!recordsFinis())
    {
        // A design from non-finite parameters is never installed; the filter
        // keeps running with what it has.
        designState = 11;
        return;
    }

    designRecords[8] = designRecords[0];
    secondSectionsInUse = secondSectionsDesigned;
    if (secondSectionsInUse)
        designRecords[9] = designRecords[1];
    slotBInUse = slotBDesigned;
    if (slotBInUse)
    {
        copieCoefs(targetCoefs[B0].c, designRecords[2]);
        if (secondSectionsInUse)
            copieCoefs(targetCoefs[B1].c, designRecords[3]);
    }

    if (firLength > 0)
    {
        calculeSincFenetre(sincFenetre, (2.0f * sincDelay - 1.0f) * 0.5f + 0.375f, sincLength);
        designState = 2;
        return;
    }

    installe();
    firLengthInUse = 0;
    complete();
}

void CFiltre::corrige(TypeFiltre type)
{
    switch (type)
    {
    case TypeFiltre::PasseHaut1:
        corrigeType2();
        break;
    case TypeFiltre::PasseBas1:
        corrigeType6();
        break;
    case TypeFiltre::PasseBas2:
        corrigeType7();
        break;
    case TypeFiltre::PlateauAigu:
    case TypeFiltre::PlateauGrave:
        corrigeType10(type);
        break;
    default:
        corrigeType12();
        break;
    }
}

// A section designed through its correction routine. After the first
// section's routine a kernel, when the table asks for one, needs the
// reference design; a corrected corner above half the rate leaves the whole
// response to the kernel.
void CFiltre::concoitCorrige(TypeFiltre type, SectionBiquad& s, bool premiere)
{
    corrige(type);
    if (premiere && firLength > 0)
    {
        concoitSurechantillonne(referenceFrequency, referenceQ, referenceQ2, referenceGain, referenceCode,
                                designRecords[4]);
        if (correctedFrequency > sampleRate * 0.5f)
            design1xOn = 0;
    }
    concoit(correctedFrequency, correctedQ, correctedQ2, correctedGain, designCode1x, s);
}

void CFiltre::concoitType(TypeFiltre type)
{
    const bool passeBande = type >= TypeFiltre::PasseBande1 && type <= TypeFiltre::PasseBande4;
    conception.bandPassForm = passeBande ? 1 : 0;
    slotBDesigned = passeBande ? 1 : 0;
    secondSectionsDesigned =
        (type == TypeFiltre::PasseHaut4 || type == TypeFiltre::PasseBas3 || type == TypeFiltre::PasseBas4 ||
         type == TypeFiltre::PasseBande3 || type == TypeFiltre::PasseBande4)
            ? 1
            : 0;
    if (type != TypeFiltre::Cloche)
        outputScale = 1.0f;

    SectionBiquad* r = designRecords;
    const float qB = type == TypeFiltre::PasseBande1 ? 1.0f : std::min(qInUse, 1.0f);
    // A second section designed with Q 1, the Q in use coming back after.
    auto secondeQ1 = [this, r](TypeFiltre routine)
    {
        const float q = qInUse;
        qInUse = 1.0f;
        concoitCorrige(routine, r[1], false);
        qInUse = q;
    };

    switch (type)
    {
    case TypeFiltre::PasseHaut2:
    case TypeFiltre::PasseHaut4:
        design1xOn = 1;
        firLength = 0;
        concoit(frequencyInUse, qInUse, qInUse, gainInUse, CodeConception::PasseHautOrdre2, r[0]);
        if (type == TypeFiltre::PasseHaut4)
            concoit(frequencyInUse, 0.707f, 0.707f, gainInUse, CodeConception::PasseHautOrdre2, r[1]);
        break;
    case TypeFiltre::PasseHaut1:
    case TypeFiltre::PasseBas1:
    case TypeFiltre::PasseBas2:
    case TypeFiltre::PlateauAigu:
    case TypeFiltre::PlateauGrave:
    case TypeFiltre::Cloche:
        concoitCorrige(type, r[0], true);
        break;
    case TypeFiltre::PasseBas3:
        concoitCorrige(TypeFiltre::PasseBas2, r[0], true);
        secondeQ1(TypeFiltre::PasseBas1);
        break;
    case TypeFiltre::PasseBas4:
        concoitCorrige(TypeFiltre::PasseBas2, r[0], true);
        secondeQ1(TypeFiltre::PasseBas2);
        break;
    case TypeFiltre::PasseBande1:
        concoitCorrige(TypeFiltre::PasseBas1, r[0], true);
        concoit(frequencyInUse, qB, qB, 0.0f, CodeConception::PasseHautOrdre1, r[2]);
        break;
    case TypeFiltre::PasseBande2:
        concoitCorrige(TypeFiltre::PasseBas2, r[0], true);
        concoit(frequencyInUse, qB, qB, 0.0f, CodeConception::PasseHautOrdre2, r[2]);
        break;
    case TypeFiltre::PasseBande3:
        concoitCorrige(TypeFiltre::PasseBas2, r[0], true);
        concoitCorrige(TypeFiltre::PasseBas1, r[1], false);
        concoit(frequencyInUse, qB, qB, 0.0f, CodeConception::PasseHautOrdre2, r[2]);
        concoit(frequencyInUse, qB, qB, 0.0f, CodeConception::PasseHautOrdre1, r[3]);
        outputScale = static_cast<float>(std::pow(10.0, -0.6));
        break;
    case TypeFiltre::PasseBande4:
        concoitCorrige(TypeFiltre::PasseBas2, r[0], true);
        secondeQ1(TypeFiltre::PasseBas2);
        concoit(frequencyInUse, qB, qB, 0.0f, CodeConception::PasseHautOrdre2, r[2]);
        concoit(frequencyInUse, qB, qB, 0.0f, CodeConception::PasseHautOrdre2, r[3]);
        break;
    default:
        break;
    }
    if (passeBande && gainCentre > 0.0f)
        normaliseCentre();
}

bool CFiltre::recordsFinis() const
{
    auto fini = [](const SectionBiquad& r) { return std::isfinite(r.a1 + r.a2 + r.b0 + r.b1 + r.b2); };
    if (!fini(designRecords[0]))
        return false;
    if (secondSectionsDesigned && !fini(designRecords[1]))
        return false;
    if (slotBDesigned && (!fini(designRecords[2]) || (secondSectionsDesigned && !fini(designRecords[3]))))
        return false;
    if (firLength > 0 && !fini(designRecords[4]))
        return false;
    return true;
}

void CFiltre::installe()
{
    copieCoefs(targetCoefs[A0].c, designRecords[0]);
    if (secondSectionsInUse)
        copieCoefs(targetCoefs[A1].c, designRecords[1]);
    if (slotBInUse)
    {
        copieCoefs(targetCoefs[B0].c, designRecords[2]);
        if (secondSectionsInUse)
            copieCoefs(targetCoefs[B1].c, designRecords[3]);
    }
}

void CFiltre::complete()
{
    outputGainTarget = outputScale;
    sectionsAOn = design1xOn;
    crossfade = 0.0f;
    crossfadeRest = 1.0f;
    designState = 11;
}

void CFiltre::construitNoyau()
{
    calculeFenetre(taperWidth);
    const int n = firLength > firCapacity ? firCapacity : firLength;
    const int c = (sincLength - 1) / 2;
    float* nouveau = (kernelInUse == noyauxFir[0]) ? noyauxFir[1] : noyauxFir[0];
    bool fini = true;
    for (int i = 0; i < n; ++i)
    {
        nouveau[i] = (reponseReference[c + 4 * i] - reponse1x[i]) * fenetreFir[i];
        fini = fini && std::isfinite(nouveau[i]);
    }
    if (!fini || !recordsFinis())
    {
        designState = 11;
        return;
    }
    // Taps past the new length stay silent, so a later, longer kernel fades
    // against this one and nothing older.
    for (int i = n; i < firCapacity; ++i)
        nouveau[i] = 0.0f;
    // With no kernel running, the new one fades in from silence.
    if (firLengthInUse < 1)
        std::memset(kernelInUse, 0, sizeof(float) * static_cast<size_t>(firCapacity));
    kernelPrevious = kernelInUse;
    kernelInUse = nouveau;
    kernelSelect ^= 1;

    installe();
    firLengthInUse = n;
    complete();
}

void CFiltre::flushSections(int premiere, int derniere)
{
    for (int i = premiere; i <= derniere; ++i)
    {
        if (std::fabs(sectionState[i].y1) < seuilEtat)
            sectionState[i].y1 = 0.0;
        if (std::fabs(sectionState[i].y2) < seuilEtat)
            sectionState[i].y2 = 0.0;
    }
}

// One slot's sections over a block: gliding towards their targets, or, once
// there, snapped to them and run as fixed sections. Returns true while
// gliding.
bool CFiltre::traiteSlot(int premiere, int seconde, bool glisse, bool secondes, const float* x, float* out,
                         int n, bool calme)
{
    if (glisse)
    {
        sectionGlissante(currentCoefs[premiere].c, targetCoefs[premiere].c, glideCoefficient,
                         sectionState[premiere], x, out, n, calme);
        if (secondes)
            sectionGlissante(currentCoefs[seconde].c, targetCoefs[seconde].c, glideCoefficient,
                             sectionState[seconde], out, out, n, calme);
        return true;
    }
    currentCoefs[premiere] = targetCoefs[premiere];
    if (secondes)
    {
        currentCoefs[seconde] = targetCoefs[seconde];
        deuxSections(currentCoefs[premiere].c, sectionState[premiere], currentCoefs[seconde].c,
                     sectionState[seconde], x, out, n, calme);
    }
    else
    {
        section(currentCoefs[premiere].c, sectionState[premiere], x, out, n, calme);
    }
    return false;
}

namespace
{
#if defined(__SSE2__)
// One section's step on two lanes, with the scalar section's operations in
// its order: b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2.
struct SectionDouble
{
    __m128d a1, a2, b0, b1, b2, x1, x2, y1, y2;

    // Coefficients a1, a2, b0, b1, b2 and state x1, x2, y1, y2 of each lane.
    SectionDouble(const double* ca, const double* ea, const double* cb, const double* eb)
        : a1(_mm_set_pd(cb[0], ca[0]))
        , a2(_mm_set_pd(cb[1], ca[1]))
        , b0(_mm_set_pd(cb[2], ca[2]))
        , b1(_mm_set_pd(cb[3], ca[3]))
        , b2(_mm_set_pd(cb[4], ca[4]))
        , x1(_mm_set_pd(eb[0], ea[0]))
        , x2(_mm_set_pd(eb[1], ea[1]))
        , y1(_mm_set_pd(eb[2], ea[2]))
        , y2(_mm_set_pd(eb[3], ea[3]))
    {
    }

    __m128d pas(__m128d x)
    {
        __m128d y = _mm_add_pd(_mm_mul_pd(b0, x), _mm_mul_pd(b1, x1));
        y = _mm_add_pd(y, _mm_mul_pd(b2, x2));
        y = _mm_sub_pd(y, _mm_mul_pd(a1, y1));
        y = _mm_sub_pd(y, _mm_mul_pd(a2, y2));
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    void rend(double* ea, double* eb) const
    {
        const __m128d etat[4] = {x1, x2, y1, y2};
        for (int k = 0; k < 4; ++k)
        {
            _mm_storel_pd(ea + k, etat[k]);
            _mm_storeh_pd(eb + k, etat[k]);
        }
    }
};

// Both lanes' samples as a section hands them on: rounded to floats, and
// below the output threshold zero in a lane whose stage is quiet. With no
// lane quiet the mask would clear nothing, and is left out.
template <bool calme>
__m128 echantillons(__m128d v, __m128d calmes)
{
    if (!calme)
        return _mm_cvtpd_ps(v);
    const __m128d absolu = _mm_andnot_pd(_mm_set1_pd(-0.0), v);
    const __m128d petit =
        _mm_and_pd(_mm_cmplt_pd(absolu, _mm_set1_pd(static_cast<double>(seuilSortie))), calmes);
    return _mm_cvtpd_ps(_mm_andnot_pd(petit, v));
}

// Two lanes' cascade of two fixed sections over n samples.
template <bool calme>
void deuxCascades(SectionDouble& premiere, SectionDouble& seconde, __m128d masqueCalmes, const float* xa,
                  const float* xb, float* ya, float* yb, int n)
{
    // Unrolled, the states rotate through registers instead of being moved.
#pragma GCC unroll 4
    for (int j = 0; j < n; ++j)
    {
        const __m128d x = _mm_cvtps_pd(_mm_unpacklo_ps(_mm_load_ss(xa + j), _mm_load_ss(xb + j)));
        const __m128d m = _mm_cvtps_pd(echantillons<calme>(premiere.pas(x), masqueCalmes));
        const __m128 y = echantillons<calme>(seconde.pas(m), masqueCalmes);
        _mm_store_ss(ya + j, y);
        _mm_store_ss(yb + j, _mm_shuffle_ps(y, y, 1));
    }
}

// Two lanes' single fixed section over n samples.
template <bool calme>
void deuxSimples(SectionDouble& section, __m128d masqueCalmes, const float* xa, const float* xb, float* ya,
                 float* yb, int n)
{
    // Unrolled, the states rotate through registers instead of being moved.
#pragma GCC unroll 4
    for (int j = 0; j < n; ++j)
    {
        const __m128d x = _mm_cvtps_pd(_mm_unpacklo_ps(_mm_load_ss(xa + j), _mm_load_ss(xb + j)));
        const __m128 y = echantillons<calme>(section.pas(x), masqueCalmes);
        _mm_store_ss(ya + j, y);
        _mm_store_ss(yb + j, _mm_shuffle_ps(y, y, 1));
    }
}
#endif
} // namespace

void CFiltre::deuxFixesEnParallele(CFiltre& a, Slot& sa, CFiltre& b, Slot& sb, bool secondes, int n)
{
#if defined(__SSE2__)
    const int p0 = sa.premiere, p1 = sa.seconde;
    for (CFiltre* f : {&a, &b})
    {
        f->currentCoefs[p0] = f->targetCoefs[p0];
        if (secondes)
            f->currentCoefs[p1] = f->targetCoefs[p1];
    }
    auto etat = [](const Etat& e, double* v)
    {
        v[0] = e.x1;
        v[1] = e.x2;
        v[2] = e.y1;
        v[3] = e.y2;
    };
    auto rendEtat = [](const double* v, Etat& e) { e = Etat{v[0], v[1], v[2], v[3]}; };
    double ea0[4], eb0[4], ea1[4], eb1[4];
    etat(a.sectionState[p0], ea0);
    etat(b.sectionState[p0], eb0);
    etat(a.sectionState[p1], ea1);
    etat(b.sectionState[p1], eb1);
    SectionDouble premiere(a.currentCoefs[p0].c, ea0, b.currentCoefs[p0].c, eb0);
    SectionDouble seconde(a.currentCoefs[p1].c, ea1, b.currentCoefs[p1].c, eb1);
    const int calmeA = sa.calme ? -1 : 0, calmeB = sb.calme ? -1 : 0;
    const __m128d masqueCalmes = _mm_castsi128_pd(_mm_set_epi32(calmeB, calmeB, calmeA, calmeA));
    const bool calme = sa.calme || sb.calme;
    if (secondes)
    {
        if (calme)
            deuxCascades<true>(premiere, seconde, masqueCalmes, sa.x, sb.x, sa.out, sb.out, n);
        else
            deuxCascades<false>(premiere, seconde, masqueCalmes, sa.x, sb.x, sa.out, sb.out, n);
    }
    else
    {
        if (calme)
            deuxSimples<true>(premiere, masqueCalmes, sa.x, sb.x, sa.out, sb.out, n);
        else
            deuxSimples<false>(premiere, masqueCalmes, sa.x, sb.x, sa.out, sb.out, n);
    }
    premiere.rend(ea0, eb0);
    rendEtat(ea0, a.sectionState[p0]);
    rendEtat(eb0, b.sectionState[p0]);
    if (secondes)
    {
        seconde.rend(ea1, eb1);
        rendEtat(ea1, a.sectionState[p1]);
        rendEtat(eb1, b.sectionState[p1]);
    }
    sa.glisseEncore = false;
    sb.glisseEncore = false;
#else
    (void)n;
    a.sections(sa, secondes);
    b.sections(sb, secondes);
#endif
}

void CFiltre::debutBloc(float* out, int n, Bloc& bloc)
{
    // Written field by field where the caller keeps it: clearing and
    // copying the whole record cost more than the block's set-up itself.
    bloc.x = inputRing + ringMirrorWrite - n;
    bloc.out = out;
    bloc.n = n;
    bloc.secondes = secondSectionsInUse;
    bloc.slotB.actif = false;
    bloc.slotB.muet = false;
    bloc.suiteIn = nullptr;
    bloc.suiteOut = nullptr;
    bloc.suite = 0;
    const bool secondes = bloc.secondes;

    // Slot A.
    if (!sectionsAOn)
    {
        std::memcpy(targetCoefs[A0].c, identite, sizeof identite);
        if (secondes)
            std::memcpy(targetCoefs[A1].c, identite, sizeof identite);
    }
    else
    {
        sectionsAActive = 1;
    }
    Slot& a = bloc.slotA;
    a = Slot{A0, A1, bloc.x, out, n, sectionsAActive != 0, false, false, false, false};
    if (a.actif)
    {
        a.calme = quietBlocksA >= piecesCalmes;
        double mA = 0.0;
        for (int k = 0; k < 5; ++k)
            mA += std::fabs(currentCoefs[A0].c[k] - targetCoefs[A0].c[k]);
        if (secondes)
            mA += std::fabs(currentCoefs[A1].c[0] - targetCoefs[A1].c[0]);
        a.glisse = mA > toleranceGlissement;
    }
}

void CFiltre::sections(Slot& slot, bool secondes)
{
    if (slot.actif && !passeMuet(slot, secondes))
        court(slot, secondes);
}

void CFiltre::court(Slot& slot, bool secondes)
{
    slot.glisseEncore =
        traiteSlot(slot.premiere, slot.seconde, slot.glisse, secondes, slot.x, slot.out, slot.n, slot.calme);
}

namespace
{
bool zeroPositif(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits == 0;
}

// Every one of the n samples is +0, bit for bit.
bool toutZeroPositif(const float* x, int n)
{
    int j = 0;
    uint32_t bits = 0;
#if defined(__SSE2__)
    __m128i ou = _mm_setzero_si128();
    for (; j + 4 <= n; j += 4)
        ou = _mm_or_si128(ou, _mm_castps_si128(_mm_loadu_ps(x + j)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(ou, _mm_setzero_si128())) != 0xffff)
        return false;
#endif
    for (; j < n; ++j)
    {
        uint32_t b;
        std::memcpy(&b, x + j, sizeof b);
        bits |= b;
    }
    return bits == 0;
}

// The section's sample for a zero input on zero states, in the order the
// sections compute it: +0 unless every term is a negative zero.
bool zeroDonneZero(const double* c, const double* e)
{
    const double x = 0.0;
    const double y = c[2] * x + c[3] * e[0] + c[4] * e[1] - c[0] * e[2] - c[1] * e[3];
    return zeroPositif(y);
}
} // namespace

// A fixed slot whose sections rest (every state +0) and whose input is all
// +0 gives +0 for every sample and leaves its states as they are: running
// it would compute exactly that, so it is written at once. A synthesis band
// with no excitation sits there.
bool CFiltre::passeMuetAuRepos(Slot& slot, bool secondes)
{
    const int sectionsSlot[2] = {slot.premiere, slot.seconde};
    const int nombre = secondes ? 2 : 1;
    for (int k = 0; k < nombre; ++k)
    {
        const Etat& e = sectionState[sectionsSlot[k]];
        const double etat[4] = {e.x1, e.x2, e.y1, e.y2};
        for (double v : etat)
            if (!zeroPositif(v))
                return false;
        if (!zeroDonneZero(targetCoefs[sectionsSlot[k]].c, etat))
            return false;
    }
    if (!toutZeroPositif(slot.x, slot.n))
        return false;
    for (int k = 0; k < nombre; ++k)
        currentCoefs[sectionsSlot[k]] = targetCoefs[sectionsSlot[k]];
    if (slot.out != slot.x)
        std::memset(slot.out, 0, sizeof(float) * static_cast<size_t>(slot.n));
    slot.glisseEncore = false;
    slot.muet = true;
    return true;
}

// After slot A: its silence rule, the correction stage, and slot B's set-up.
void CFiltre::milieuBloc(Bloc& bloc)
{
    const float* x = bloc.x;
    float* out = bloc.out;
    const int n = bloc.n;
    const float g = glideCoefficient;
    const bool secondes = bloc.secondes;
    if (bloc.slotA.actif)
    {
        if (!bloc.slotA.glisseEncore && !sectionsAOn)
            sectionsAActive = 0;
        if (!bloc.slotA.muet && regleSilence(quietBlocksA, out, n))
            flushSections(A0, secondes ? A1 : A0);
    }
    if (!sectionsAActive)
        std::memcpy(out, x, sizeof(float) * static_cast<size_t>(n));

    // FIR correction, added to the slot A result.
    if (!correctionOn || firLengthInUse < 1)
    {
        crossfade = 1.0f;
    }
    else
    {
        const int nTaps = firLengthInUse;
        float neuf[morceauFir], ancien[morceauFir];
        const bool fondu = crossfade < finFondu;
        float w = crossfade, reste = crossfadeRest;
        for (int debut = 0; debut < n; debut += morceauFir)
        {
            const int m = std::min(morceauFir, n - debut);
            convolution(kernelInUse, x + debut, nTaps, neuf, m);
            if (!fondu)
            {
                for (int j = 0; j < m; ++j)
                    out[debut + j] += neuf[j];
                continue;
            }
            convolution(kernelPrevious, x + debut, nTaps, ancien, m);
            for (int j = 0; j < m; ++j)
            {
                w = w * (1.0f - g) + g;
                reste = 1.0f - w;
                out[debut + j] += w * neuf[j];
                out[debut + j] += reste * ancien[j];
            }
        }
        if (fondu)
        {
            crossfade = w;
            crossfadeRest = reste;
        }
        regleSilence(quietBlocksFir, out, n);
    }

    // Slot B, in place.
    Slot& b = bloc.slotB;
    b = Slot{B0, B1, out, out, n, slotBInUse != 0, false, false, false, false};
    if (b.actif)
    {
        b.calme = quietBlocksB >= piecesCalmes;
        double mB = std::fabs(currentCoefs[B0].c[3] - targetCoefs[B0].c[3]);
        if (secondes)
            mB += std::fabs(currentCoefs[B1].c[0] - targetCoefs[B1].c[0]) +
                  std::fabs(currentCoefs[B1].c[3] - targetCoefs[B1].c[3]);
        b.glisse = mB > toleranceGlissement;
    }
}

// After slot B: its silence rule, the output gain and the guard against
// values that are no numbers.
void CFiltre::finBloc(const Bloc& bloc)
{
    float* out = bloc.out;
    const int n = bloc.n;
    const float g = glideCoefficient;
    const bool secondes = bloc.secondes;
    if (bloc.slotB.actif && !bloc.slotB.muet && regleSilence(quietBlocksB, out, n))
        flushSections(B0, secondes ? B1 : B0);

    // Output gain.
    if (std::fabs(outputGain - outputGainTarget) > 0.001f)
    {
        float v = outputGain;
        const float cible = outputGainTarget;
        for (int j = 0; j < n; ++j)
        {
            v = v - (v - cible) * g;
            out[j] *= v;
        }
        outputGain = v;
    }
    else
    {
        outputGain = outputGainTarget;
        if (outputGain != 1.0f)
            for (int j = 0; j < n; ++j)
                out[j] *= outputGain;
    }

    reinitialiseSiNonFini(out, n);
}

void CFiltre::reinitialiseSiNonFini(float* out, int n)
{
#if defined(__SSE2__)
    // The quick way out: finite floats and states all below 1e300 cannot
    // sum to anything but a finite value, so the sum below would pass. The
    // states are compared side by side instead of summed one after another.
    const __m128d borne = _mm_set1_pd(1e300), signe = _mm_set1_pd(-0.0);
    __m128d petits = _mm_cmplt_pd(_mm_andnot_pd(signe, _mm_loadu_pd(&sectionState[0].x1)), borne);
    petits = _mm_and_pd(petits, _mm_cmplt_pd(_mm_andnot_pd(signe, _mm_loadu_pd(&sectionState[0].y1)), borne));
    for (int i = 1; i < 4; ++i)
    {
        petits =
            _mm_and_pd(petits, _mm_cmplt_pd(_mm_andnot_pd(signe, _mm_loadu_pd(&sectionState[i].x1)), borne));
        petits =
            _mm_and_pd(petits, _mm_cmplt_pd(_mm_andnot_pd(signe, _mm_loadu_pd(&sectionState[i].y1)), borne));
    }
    constexpr float plusGrand = std::numeric_limits<float>::max();
    if (_mm_movemask_pd(petits) == 3 && std::fabs(out[n - 1]) <= plusGrand &&
        std::fabs(outputGain) <= plusGrand && std::fabs(crossfade) <= plusGrand)
        return;
#endif
    double s = static_cast<double>(out[n - 1]) + outputGain + crossfade;
    for (const Etat& e : sectionState)
        s += e.x1 + e.x2 + e.y1 + e.y2;
    if (std::isfinite(s))
        return;

    // A NaN or an overflow came in: start again from silence rather than
    // carry it in the recursions for ever.
    for (int i = 0; i < 4; ++i)
    {
        sectionState[i] = Etat{0.0, 0.0, 0.0, 0.0};
        double t = 0.0;
        for (double c : currentCoefs[i].c)
            t += c;
        if (!std::isfinite(t))
            currentCoefs[i] = targetCoefs[i];
    }
    std::memset(inputRing, 0, sizeof(float) * static_cast<size_t>(2 * ringHalf));
    if (!std::isfinite(outputGain))
        outputGain = outputGainTarget;
    if (!std::isfinite(crossfade))
    {
        crossfade = 1.0f;
        crossfadeRest = 0.0f;
    }
    quietBlocksA = quietBlocksFir = quietBlocksB = 0;
    std::memset(out, 0, sizeof(float) * static_cast<size_t>(n));
}
