// Section designs, the table-driven high-frequency correction and the
// construction of the FIR kernel of CFiltre.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>

#include "dsp/blocks/CFiltre.h"

namespace
{
// Turns frequency, Q and gain into biquad coefficients and prepares the responses behind the FIR
// correction kernel. A corrige method first fills two parameter sets, the reference and the
// corrected 1x one, locating the values in use in a table and blending the neighbouring entries.
// The concoit entry points copy such a set into the shared conception member and dispatch on its
// design code, at four times the rate for the reference and at the filter's own rate for the 1x
// section. The impulse response methods read designRecords 4, 8 and 9, so those sections must be
// designed before they run.
constexpr double pi = 3.141592653589793;

// Prewarped and bilinear designs are asked for no higher than this share of
// their design rate: at and above half the rate the prewarped corner has no
// meaning and the section would turn unstable.
constexpr double partMaximaleRythme = 0.49;

// Deep cuts above 20 kHz extrapolate the high rows, whose Q falls with the
// gain; the reference bell's Q is kept at the smallest Q the rows use.
constexpr float qMinimalClocheAigu = 0.35f;

// The designs that assign only some analog coefficients start from this, since the record passed
// in may still hold an earlier design.
SectionBiquad sectionVide()
{
    return SectionBiquad{0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
}
} // namespace

// Section designs

void CFiltre::concoitSurechantillonne(float frequency, float q, float q2, float gain, CodeConception code,
                                      SectionBiquad& s)
{
    // The conception fields are the only arguments the design methods get. Rate and period must be
    // set as a pair: the frequency limit reads the rate, the prewarping reads the period.
    // bandPassForm is not touched here, so the value already in conception applies.
    conception.designQ = q;
    conception.designQ2 = q2;
    conception.designFrequency = frequency;
    conception.designGain = gain;
    conception.designCode = code;
    conception.designRate = 4.0f * sampleRate;
    conception.designPeriod = 1.0f / conception.designRate;
    concoitCode(s);
}

// Same path as the oversampled design but at the filter's own rate. With design1xOn off the
// section becomes an identity and conception keeps its previous contents.
void CFiltre::concoit(float frequency, float q, float q2, float gain, CodeConception code, SectionBiquad& s)
{
    if (!design1xOn)
    {
        s = sectionIdentite();
        return;
    }
    conception.designQ = q;
    conception.designQ2 = q2;
    conception.designFrequency = frequency;
    conception.designGain = gain;
    conception.designCode = code;
    conception.designRate = sampleRate;
    conception.designPeriod = samplePeriod;
    concoitCode(s);
}

// A code without a case, such as AucuneSection, leaves s exactly as the caller passed it.
void CFiltre::concoitCode(SectionBiquad& s)
{
    switch (conception.designCode)
    {
    case CodeConception::PasseHautOrdre1:
        concoitCode2(s);
        break;
    case CodeConception::PasseHautOrdre2:
        concoitCode3(s);
        break;
    case CodeConception::PasseBasOrdre1:
        concoitCode4(s);
        break;
    case CodeConception::PasseBasOrdre2:
        concoitCode5(s);
        break;
    case CodeConception::PlateauAiguDeplace:
    case CodeConception::PlateauAigu:
    case CodeConception::PlateauGraveDeplace:
    case CodeConception::PlateauGrave:
        concoitCodes6a9(s);
        break;
    case CodeConception::Cloche:
    case CodeConception::Coupe:
    case CodeConception::Identite:
    case CodeConception::PasseBandeCrete:
        concoitCodes10et13a15(s);
        break;
    case CodeConception::ClocheNyquistDirecte:
        concoitCode11(s);
        break;
    case CodeConception::ClocheNyquistInverse:
        concoitCode12(s);
        break;
    default:
        break;
    }
}

// The limit follows the design rate, not the filter's: at 48000 Hz a 1x design stops at 23520 Hz,
// while the reference at 192000 Hz goes up to 94080 Hz.
float CFiltre::frequenceLimitee(float frequency) const
{
    const double limite = partMaximaleRythme * conception.designRate;
    return frequency > limite ? static_cast<float>(limite) : frequency;
}

// Moves the corner up so that the bilinear transform, which squeezes high frequencies, brings it
// back to the requested place. The result is in Hz, and callers multiply by 2 pi. For 12000 Hz at
// a 48000 Hz design rate the tangent is 1 and the result is about 15279 Hz.
float CFiltre::prechauffe(float frequency) const
{
    const double t = conception.designPeriod;
    const double f = frequenceLimitee(frequency);
    return static_cast<float>(std::tan(pi * f * t) / (pi * t));
}

// Takes coefficients in ascending powers of s: index 0 is the constant, index 2 the s squared
// term. Both polynomials are multiplied by k squared times (1 + 1/z) squared, which clears the
// fractions and cancels in the ratio. All six sums are formed before s is overwritten, and a0 is
// generally not 1 afterwards, hence the normalise that follows.
void CFiltre::bilineaire(SectionBiquad& s) const
{
    // s = (1/k) (1 - 1/z) / (1 + 1/z), k half the design period.
    const double k = conception.designPeriod * 0.5;
    const double k2 = k * k;
    const double b0 = s.b0 * k2 + s.b1 * k + s.b2;
    const double b1 = 2.0 * (s.b0 * k2 - s.b2);
    const double b2 = s.b0 * k2 - s.b1 * k + s.b2;
    const double a0 = s.a0 * k2 + s.a1 * k + s.a2;
    const double a1 = 2.0 * (s.a0 * k2 - s.a2);
    const double a2 = s.a0 * k2 - s.a1 * k + s.a2;
    s = SectionBiquad{a0, a1, a2, b0, b1, b2};
}

// The filtering recursions divide by nothing, so they rely on a0 being 1. a0 is copied first
// because every quotient needs the old value.
void CFiltre::normalise(SectionBiquad& s)
{
    const double a0 = s.a0;
    s = SectionBiquad{1.0, s.a1 / a0, s.a2 / a0, s.b0 / a0, s.b1 / a0, s.b2 / a0};
}

// First-order high-pass written directly in z, with a pole at c and a zero at zero frequency. It
// needs neither bilineaire nor normalise because a0 is already 1.
void CFiltre::concoitCode2(SectionBiquad& s)
{
    const double f = conception.designFrequency;
    const double t = conception.designPeriod;
    const double echelle =
        conception.bandPassForm ? static_cast<double>(bandPassScaleA) * bandPassScaleB : 1.0;
    double c, b;
    // Below half the rate the pole follows the corner. At 1000 Hz and 48000 Hz, u is about -0.935,
    // c about 0.873 and b about 0.888.
    if (f < conception.designRate * 0.5)
    {
        const double u = pi * f * t - 1.0;
        c = u * u;
        b = 1.0 / (2.0 - c);
    }
    else
    {
        // These constants equal what the other branch gives at exactly half the rate, where u is
        // pi/2 - 1, so the pole stays put from there on. Only the level still depends on f: it
        // falls 1.2 dB per 1000 Hz and passes 0 dB at 20000 Hz.
        c = 0.3258084466825463;
        b = 0.5973032165993636 * std::pow(10.0, (24.0 - 0.0012 * f) / 20.0);
    }
    s = SectionBiquad{1.0, -c, 0.0, b * echelle, -b * echelle, 0.0};
}

// Second-order high-pass, s squared over the usual denominator. The band-pass form multiplies
// numerator and denominator by q, which leaves the response unchanged but avoids dividing by q.
void CFiltre::concoitCode3(SectionBiquad& s)
{
    const double w = 2.0 * pi * prechauffe(conception.designFrequency);
    const double q = conception.designQ;
    const double w2 = w * w;
    s = sectionVide();
    if (conception.bandPassForm)
    {
        s.a0 = q;
        s.a1 = 1.0 / w;
        s.a2 = q / w2;
        s.b2 = q / w2;
    }
    else
    {
        s.a0 = 1.0;
        s.a1 = 1.0 / (w * q);
        s.a2 = 1.0 / w2;
        s.b2 = 1.0 / w2;
    }
    bilineaire(s);
    normalise(s);
}

// First-order low-pass with a zero at half the rate. The sum of the numerator equals that of the
// denominator, so the gain at zero frequency is 1 before echelle. At f = rate / pi, d is 0 and the
// section is the plain average 0.5, 0.5. For any positive f the pole stays inside the unit circle,
// which is why no frequency limit is applied.
void CFiltre::concoitCode4(SectionBiquad& s)
{
    const double f = conception.designFrequency;
    const double echelle =
        conception.bandPassForm ? static_cast<double>(bandPassScaleA) * bandPassScaleB : 1.0;
    const double d = 1.0 - conception.designRate / (pi * f);
    const double e = 1.0 / (2.0 - d);
    s = SectionBiquad{1.0, d * e, 0.0, e * echelle, e * echelle, 0.0};
}

// In the band-pass form the numerator stays 1 while the denominator is multiplied by q, so unlike
// the high-pass the level does change: the gain at zero frequency is 1 / q, for example 0.5 at a Q
// of 2.
void CFiltre::concoitCode5(SectionBiquad& s)
{
    const double w = 2.0 * pi * prechauffe(conception.designFrequency);
    const double q = conception.designQ;
    const double w2 = w * w;
    s = sectionVide();
    if (conception.bandPassForm)
    {
        s.a0 = q;
        s.a1 = 1.0 / w;
        s.a2 = q / w2;
    }
    else
    {
        s.a0 = 1.0;
        s.a1 = 1.0 / (w * q);
        s.a2 = 1.0 / w2;
    }
    s.b0 = 1.0;
    bilineaire(s);
    normalise(s);
}

// The four shelf codes share one denominator. A high shelf has gain 1 at zero frequency and g at
// the top, a low shelf the reverse. All six coefficients are assigned, so s needs no clearing.
void CFiltre::concoitCodes6a9(SectionBiquad& s)
{
    const float gain = conception.designGain;
    if (gain == 0.0f)
    {
        s = sectionIdentite();
        return;
    }
    const CodeConception code = conception.designCode;
    const double g = std::pow(10.0, gain / 20.0);
    const double q = conception.designQ;
    // A second Q of zero means that the zeros use the same Q as the poles.
    const double q2 = conception.designQ2 != 0.0f ? conception.designQ2 : conception.designQ;
    double w = 2.0 * pi * prechauffe(conception.designFrequency);
    // The zeros sit a factor sqrt(g) away from the poles, below them for a high shelf and above
    // them for a low one. Shifting w by the fourth root of g puts the geometric middle of the two
    // corners on the requested frequency. At +12 dB, g is about 3.98 and the shift about 1.41. The
    // unshifted codes leave the pole corner itself on the frequency.
    if (code == CodeConception::PlateauAiguDeplace)
        w *= std::pow(g, 0.25);
    else if (code == CodeConception::PlateauGraveDeplace)
        w *= std::pow(g, -0.25);
    const double w2 = w * w;
    s.a0 = w2;
    s.a1 = w / q;
    s.a2 = 1.0;
    // The sqrt(g) factor makes q2 exactly the Q of the zeros, whose corner differs from w by that
    // same factor.
    s.b1 = std::sqrt(g) * w / q2;
    if (code == CodeConception::PlateauAiguDeplace || code == CodeConception::PlateauAigu)
    {
        s.b0 = w2;
        s.b2 = g;
    }
    else
    {
        s.b0 = g * w2;
        s.b2 = 1.0;
    }
    bilineaire(s);
    normalise(s);
}

// Bell, notch and unit-peak band-pass share a denominator and differ in the numerator. The default
// case serves PasseBandeCrete: its s term equals the denominator's, so the gain at the centre is
// 1.
void CFiltre::concoitCodes10et13a15(SectionBiquad& s)
{
    const CodeConception code = conception.designCode;
    if (code == CodeConception::Identite || (code == CodeConception::Cloche && conception.designGain == 0.0f))
    {
        s = sectionIdentite();
        return;
    }
    const double q = conception.designQ;
    const double w = 2.0 * pi * prechauffe(conception.designFrequency);
    const double w2 = w * w;
    s.a0 = w2;
    s.a1 = w / q;
    s.a2 = 1.0;
    double g = 1.0;
    switch (code)
    {
    case CodeConception::Cloche:
        // A cut is first designed as the boost of the same size, so -6 dB becomes a g of about 2,
        // not 0.5. The swap further down turns it over.
        g = std::pow(10.0, conception.designGain / 20.0);
        if (g < 1.0)
            g = 1.0 / g;
        s.b0 = w2;
        s.b1 = g * w / q;
        s.b2 = 1.0;
        break;
    case CodeConception::Coupe:
        s.b0 = w2;
        s.b1 = 0.0;
        s.b2 = 1.0;
        break;
    default:
        s.b0 = 0.0;
        s.b1 = w / q;
        s.b2 = 0.0;
        break;
    }
    bilineaire(s);
    // Exchanging numerator and denominator makes the cut the exact inverse of the boost. It must
    // come before normalise, which then divides by the new a0, formerly b0.
    if (code == CodeConception::Cloche && conception.designGain < 0.0f)
    {
        std::swap(s.a0, s.b0);
        std::swap(s.a1, s.b1);
        std::swap(s.a2, s.b2);
    }
    normalise(s);
}

void CFiltre::concoitCode11(SectionBiquad& s)
{
    concoitClocheNyquist(s, false);
}

void CFiltre::concoitCode12(SectionBiquad& s)
{
    concoitClocheNyquist(s, true);
}

// Digital bell whose gain at half the rate matches the analog bell's. The
// inverse form designs a cut as the inverse of the boost of the same size.
void CFiltre::concoitClocheNyquist(SectionBiquad& s, bool inverse)
{
    const float gain = conception.designGain;
    const double q = conception.designQ;
    // Either value would make the formulas below divide by zero: a gain of 0 gives g00 = 0, and a
    // Q of 0 gives an infinite bandwidth.
    if (gain == 0.0f || q == 0.0)
    {
        s = sectionIdentite();
        return;
    }
    const double g = std::pow(10.0, gain / 20.0);
    // Centre in radians per sample. The limit keeps w0 below pi, so p stays above zero and the
    // tangent of half of it stays finite.
    const double w0 = 2.0 * pi * frequenceLimitee(conception.designFrequency) * conception.designPeriod;
    double gp, gb, dw;
    if (inverse)
    {
        // gb is set a hair below the peak and dw narrowed by the matching ratio, so the x computed
        // below reduces to (pi * w0 / q) squared. The bandwidth is therefore w0 / q, as in the
        // ordinary bell, whatever the gain.
        gp = std::max(g, 1.0 / g);
        gb = 0.99999999 * gp;
        dw = (w0 / q) * std::sqrt(std::fabs(gp * gp - gb * gb) / std::fabs(gb * gb - 1.0));
    }
    else
    {
        gp = g;
        gb = g * std::pow(10.0, gain / 40.0);
        dw = w0 / q;
    }
    const double gp2 = gp * gp, gb2 = gb * gb;
    const double p = (w0 * w0 - pi * pi) * (w0 * w0 - pi * pi);
    const double x = pi * pi * dw * dw * std::fabs(gb2 - 1.0) / std::fabs(gp2 - gb2);
    // Gain of the analog bell at half the rate, which the digital section is made to hit. In the
    // inverse form at 12000 Hz, 48000 Hz, Q 1 and +6 dB, p is about 54.8 and x about 24.4, giving
    // g1 of about 1.38, or 2.8 dB, where a bilinear bell would be back at 1.
    const double g1 = std::sqrt((gp2 * x + p) / (p + x));

    const double g00 = std::fabs(gp2 - 1.0);
    const double f00 = std::fabs(gb2 - 1.0);
    const double g01 = std::fabs(gp2 - g1);
    const double g11 = std::fabs(gp2 - g1 * g1);
    const double f01 = std::fabs(gb2 - g1);
    const double f11 = std::fabs(gb2 - g1 * g1);
    const double f = std::fabs(gp2 - gb2);

    const double tw = std::tan(w0 * 0.5);
    const double w2 = std::sqrt(g11 / g00) * tw * tw;
    const double dW = (1.0 + std::sqrt(f00 / f11) * w2) * std::tan(dw * 0.5);
    const double u = f11 * dW * dW - 2.0 * w2 * (f01 - std::sqrt(f00 * f11));
    const double e = 2.0 * w2 * (g01 - std::sqrt(g00 * g11));
    const double a = std::sqrt((u + e) / f);
    const double b = std::sqrt((gp2 * u + gb2 * e) / f);

    const double d = 1.0 + w2 + a;
    // Already normalised. At z = 1 the numerator and denominator sums over d are both 4 w2, so the
    // gain at zero frequency is 1. At z = -1 they are 4 g1 and 4, which gives g1 at half the rate.
    s = SectionBiquad{1.0,
                      -2.0 * (1.0 - w2) / d,
                      (1.0 + w2 - a) / d,
                      (g1 + w2 + b) / d,
                      -2.0 * (g1 - w2) / d,
                      (g1 - b + w2) / d};

    // gp was made a boost above, so a requested cut is obtained by exchanging the two polynomials
    // and dividing by the old b0 to bring a0 back to 1.
    if (inverse && g < 1.0)
    {
        const double b0 = s.b0;
        s = SectionBiquad{1.0, s.b1 / b0, s.b2 / b0, 1.0 / b0, s.a1 / b0, s.a2 / b0};
    }
}

// Correction

bool CFiltre::initialiseCorrection(CodeConception refCode, CodeConception code1x, bool tableDisponible)
{
    // Both sets are loaded before the test that may refuse the correction, so an early return
    // leaves a complete plain design. The table code then overwrites only what it corrects.
    // design1xOn is also set again here, because an earlier type or frequency may have switched it
    // off.
    referenceQ = referenceQ2 = qInUse;
    referenceFrequency = frequencyInUse;
    referenceGain = gainInUse;
    referenceCode = refCode;
    correctedQ = correctedQ2 = qInUse;
    correctedFrequency = frequencyInUse;
    correctedGain = gainInUse;
    designCode1x = code1x;
    design1xOn = 1;
    // Switched off, below the lowest corrected frequency or without its
    // table, the type is designed plainly.
    if (!correctionOn || frequencyInUse < 20.0f * rateRatio || !tableDisponible)
    {
        firLength = 0;
        return false;
    }
    return true;
}

void CFiltre::corrigeType2()
{
    // The pointer is only tested here. It is dereferenced after initialiseCorrection has returned
    // true, which a null table prevents.
    const TableCorrection* t = tables ? tables->passeHaut1 : nullptr;
    if (!initialiseCorrection(CodeConception::PasseHautOrdre1, CodeConception::PasseHautOrdre1, t != nullptr))
        return;
    indiceFrequence(*t);
    firLength = t->longueurFir[frequencyIndex];
    // Without a kernel at the base frequency the interpolation is skipped altogether, so the plain
    // section with the parameters in use stands. Otherwise interpoleTable1D replaces this length
    // with the blended one.
    if (firLength <= 0)
    {
        firLength = 0;
        return;
    }
    interpoleTable1D(*t);
    // Must follow the interpolation, which sets sincLengthIndex and keeps it within 0 to 19.
    sincLength = TableLongueursNoyau[sincLengthIndex];
}

void CFiltre::corrigeType6()
{
    const TableCorrection* t = tables ? tables->passeBas1 : nullptr;
    if (!initialiseCorrection(CodeConception::PasseBasOrdre1, CodeConception::PasseBasOrdre1, t != nullptr))
        return;
    indiceFrequence(*t);
    firLength = t->longueurFir[frequencyIndex];
    interpoleTable1D(*t);
    sincLength = TableLongueursNoyau[sincLengthIndex];
}

void CFiltre::corrigeType7()
{
    const TableCorrection* t = tables ? tables->passeBas2 : nullptr;
    if (!initialiseCorrection(CodeConception::PasseBasOrdre2, CodeConception::PasseBasOrdre2, t != nullptr))
        return;
    indiceFrequence(*t);
    // The index methods must run before the interpolation, which takes its cell and fractions from
    // the members they set.
    indiceQ(*t);
    firLength = t->longueurFir[frequencyIndex * t->nombreQ + qIndex];
    interpoleTable2D(*t);
    sincLength = TableLongueursNoyau[sincLengthIndex];
}

void CFiltre::corrigeType10(TypeFiltre type)
{
    const bool grave = type == TypeFiltre::PlateauGrave;
    const CodeConception code =
        grave ? CodeConception::PlateauGraveDeplace : CodeConception::PlateauAiguDeplace;
    const TableCorrection* t = tables ? tables->plateau : nullptr;
    if (!initialiseCorrection(code, code, t != nullptr))
        return;
    // A low shelf reads the table as the high shelf of the opposite gain.
    const float gain = gainInUse;
    // The sign is flipped in the member because both indiceGain and interpoleTable read it. It has
    // to be restored before anything else uses the gain: a low shelf of +6 dB is looked up as a
    // high shelf of -6 dB.
    if (grave)
        gainInUse = -gain;
    indiceFrequence(*t);
    indiceQ(*t);
    indiceGain(*t, 0.001f);
    interpoleTable3D(*t);
    gainInUse = gain;
    // A three-axis interpolation does not write correctedQ2, so without this copy the zeros would
    // keep the uncorrected Q.
    correctedQ2 = correctedQ;
    if (grave)
    {
        // The table describes high shelves, so the code it gave is turned back to the low shelf.
        // AucuneSection is kept, as it means that no 1x section is designed. The gain is likewise
        // the requested one, not the mirrored result.
        if (designCode1x != CodeConception::AucuneSection)
            designCode1x = CodeConception::PlateauGraveDeplace;
        correctedGain = gain;
    }
    // Overrides the scale that the three-axis interpolation has just written.
    outputScale = 1.0f;
    sincLength = TableLongueursNoyau[sincLengthIndex];
}

void CFiltre::corrigeType12()
{
    // Reset before any return, so that a plain bell does not inherit the scale of an earlier
    // corrected design.
    outputScale = 1.0f;
    if (!initialiseCorrection(CodeConception::Cloche, CodeConception::ClocheNyquistInverse))
        return;
    // The limit moves with the rate: at a rateRatio of 2 the separate gain rows take over above
    // 40000 Hz.
    if (frequencyInUse > 20000.0f * rateRatio)
    {
        corrigeClocheAigu();
    }
    else
    {
        const TableCorrection* t = tables ? tables->cloche : nullptr;
        if (t == nullptr)
        {
            firLength = 0;
            return;
        }
        indiceFrequence(*t);
        indiceQ(*t);
        indiceGain(*t, 0.0001f);
        interpoleTable3D(*t);
    }
    // The high rows set the length without a limit, whereas interpoleTable already applies this
    // one.
    if (firLength > firCapacity)
        firLength = firCapacity;
    sincLength = TableLongueursNoyau[sincLengthIndex];
}

void CFiltre::corrigeClocheAigu()
{
    const LignesClocheAigu& l = lignesClocheAigu;
    sincLengthIndex = 12;
    taperWidth = 0.8f;
    const float gain = gainInUse;
    // Below the last row the values are blended linearly, from the last one up they are held. The
    // rows must be in ascending gain order and number at least two.
    if (gain < l.gain[LignesClocheAigu::nombre - 1])
    {
        int k = 0;
        for (int i = 0; i < LignesClocheAigu::nombre - 1; ++i)
            if (l.gain[i] <= gain)
                k = i;
        // Between rows at -6 and 0, a gain of -4.5 gives t = 0.25. A gain below the first row
        // leaves k at 0 and makes t negative, which extends the first segment downwards.
        const float t = (gain - l.gain[k]) / (l.gain[k + 1] - l.gain[k]);
        auto lin = [t, k](const float* v) { return (1.0f - t) * v[k] + t * v[k + 1]; };
        sincDelay = lin(l.retardSinc);
        outputScale = lin(l.echelleSortie);
        referenceFrequency = lin(l.frequenceReference);
        referenceQ = lin(l.qReference);
        referenceGain = lin(l.gainReference);
        firLength = static_cast<int>(lin(l.longueurFir));
        // Deep cuts extrapolate the rows; keep the reference bell a bell.
        if (referenceQ < qMinimalClocheAigu)
            referenceQ = qMinimalClocheAigu;
    }
    else
    {
        const int k = LignesClocheAigu::nombre - 1;
        sincDelay = l.retardSinc[k];
        outputScale = l.echelleSortie[k];
        referenceFrequency = l.frequenceReference[k];
        referenceQ = l.qReference[k];
        referenceGain = l.gainReference[k];
        firLength = static_cast<int>(l.longueurFir[k]);
    }
    referenceCode = CodeConception::Cloche;
    correctedQ = referenceQ;
    correctedQ2 = referenceQ2;
    correctedFrequency = referenceFrequency;
    correctedGain = referenceGain;
    designCode1x = CodeConception::Cloche;
    // With the 1x design off, concoit returns an identity, so the bell's shape has to come from
    // the kernel built on the reference.
    design1xOn = 0;
}

// Finds the last axis point not above f, on an ascending axis scaled with the rate: a point at
// 1000 stands for 2000 Hz when rateRatio is 2. Past the last point the fraction is 0 and the last
// row holds. Below the first point the index is 0 and the fraction negative, so the blend
// extrapolates.
void CFiltre::indiceFrequence(const TableCorrection& t)
{
    const float f = frequencyInUse;
    int i = 0;
    for (int p = 0; p < t.nombreFrequences; ++p)
        if (t.axeFrequences[p] * rateRatio <= f)
            i = p;
    frequencyIndex = i;
    if (i + 1 < t.nombreFrequences)
        frequencyFraction = (f - t.axeFrequences[i] * rateRatio) /
                            ((t.axeFrequences[i + 1] - t.axeFrequences[i]) * rateRatio);
    else
        frequencyFraction = 0.0f;
}

// Same search as for the frequency, but Q does not depend on the rate and its axis is used
// unscaled.
void CFiltre::indiceQ(const TableCorrection& t)
{
    const float q = qInUse;
    int j = 0;
    for (int p = 0; p < t.nombreQ; ++p)
        if (t.axeQ[p] <= q)
            j = p;
    qIndex = j;
    if (j + 1 < t.nombreQ)
        qFraction = (q - t.axeQ[j]) / (t.axeQ[j + 1] - t.axeQ[j]);
    else
        qFraction = 0.0f;
}

// The gain axis is implied: steps of 2 dB, centred on 0 dB. With 25 gains, 0 dB falls on index 12
// and +3 dB on index 13 with a fraction of 0.5. Gains outside the axis are held at its ends, never
// extrapolated.
void CFiltre::indiceGain(const TableCorrection& t, float decalage)
{
    const int dernier = t.nombreGains - 1;
    const float p = gainInUse / 2.0f + static_cast<float>(dernier) / 2.0f;
    // decalage catches positions that rounding left just under a point: 12.9999 with 0.001 takes
    // index 13, and the fraction becomes a tiny negative number instead of nearly 1.
    const int k = static_cast<int>(std::floor(p + decalage));
    if (k < 0)
    {
        gainIndex = 0;
        gainFraction = 0.0f;
    }
    else if (k > dernier)
    {
        gainIndex = dernier;
        gainFraction = 0.0f;
    }
    else
    {
        gainIndex = k;
        gainFraction = p - static_cast<float>(k);
    }
}

// The corrected corners of the low-pass and shelf tables were found at
// 44.1 kHz and move with the rate like the axes do; the other tables hold
// no corners that depend on it.
void CFiltre::interpoleTable1D(const TableCorrection& t)
{
    // The table is recognised by its address: the low-pass one has corners that scale, the
    // high-pass one does not.
    interpoleTable(t, 1, &t == (tables ? tables->passeBas1 : nullptr));
}

void CFiltre::interpoleTable2D(const TableCorrection& t)
{
    interpoleTable(t, 2, true);
}

void CFiltre::interpoleTable3D(const TableCorrection& t)
{
    interpoleTable(t, 3, &t == (tables ? tables->plateau : nullptr));
}

void CFiltre::interpoleTable(const TableCorrection& t, int axes, bool frequenceRelative)
{
    // An unused axis counts as a single point, so one index formula serves tables of one, two and
    // three axes.
    const int nQ = axes >= 2 ? t.nombreQ : 1;
    const int nG = axes >= 3 ? t.nombreGains : 1;
    const int fi = frequencyIndex;
    const int qi = axes >= 2 ? qIndex : 0;
    const int gi = axes >= 3 ? gainIndex : 0;
    // At the last point of an axis no neighbour is taken, which keeps the reads inside the table
    // and halves the number of points.
    const int pasF = fi + 1 < t.nombreFrequences ? 1 : 0;
    const int pasQ = qi + 1 < nQ ? 1 : 0;
    const int pasG = gi + 1 < nG ? 1 : 0;

    // The participating points: the base point and its neighbours one step
    // up along every axis that is not at its last point.
    int indices[8];
    double poids[8];
    bool aLaBase[8];
    int nombre = 0;
    for (int df = 0; df <= pasF; ++df)
        for (int dq = 0; dq <= pasQ; ++dq)
            for (int dg = 0; dg <= pasG; ++dg)
            {
                // The weight is the product of one share per axis, and the weights add up to 1.
                // With fractions of 0.25 in frequency and 0.5 in Q, the four points get 0.375,
                // 0.375, 0.125 and 0.125.
                double w = 1.0;
                if (pasF)
                    w *= df ? frequencyFraction : 1.0 - frequencyFraction;
                if (pasQ)
                    w *= dq ? qFraction : 1.0 - qFraction;
                if (pasG)
                    w *= dg ? gainFraction : 1.0 - gainFraction;
                // Gain varies fastest, then Q, then frequency. With 5 Qs and 25 gains, the entry
                // 2, 1, 3 is at (2 * 5 + 1) * 25 + 3 = 278. The loops start at zero offsets, so
                // indices[0] is always the base point, which the code below relies on.
                indices[nombre] = ((fi + df) * nQ + (qi + dq)) * nG + (gi + dg);
                poids[nombre] = w;
                aLaBase[nombre] = df == 0;
                ++nombre;
            }

    auto interpole = [&](const float* v)
    {
        double s = 0.0;
        for (int p = 0; p < nombre; ++p)
            s += poids[p] * v[indices[p]];
        return s;
    };

    sincDelay = static_cast<float>(interpole(t.retardSinc));
    taperWidth = static_cast<float>(interpole(t.largeurFenetre));
    if (axes == 3)
        outputScale = static_cast<float>(interpole(t.parametres[3]));

    // This is an index into a table of lengths, so it is not blended: the highest one among the
    // points is taken, then kept within the 20 entries.
    int indiceSinc = t.indiceLongueurSinc[indices[0]];
    for (int p = 1; p < nombre; ++p)
        indiceSinc = std::max(indiceSinc, t.indiceLongueurSinc[indices[p]]);
    sincLengthIndex = std::min(std::max(indiceSinc, 0), 19);

    // Every entry at the base frequency must ask for a kernel, or none is
    // built.
    bool noyau = t.longueurFir[indices[0]] > 0;
    for (int p = 1; p < nombre && noyau; ++p)
        if (aLaBase[p] && t.longueurFir[indices[p]] <= 0)
            noyau = false;
    if (noyau)
    {
        // Neighbours at the next frequency take part even if they ask for no kernel; only those at
        // the base frequency can veto it. Adding 0.5 rounds to nearest: lengths 20 and 31 blended
        // halfway give 26.
        double s = 0.0;
        for (int p = 0; p < nombre; ++p)
            s += poids[p] * t.longueurFir[indices[p]];
        firLength = static_cast<int>(s + 0.5);
        if (firLength > firCapacity)
            firLength = firCapacity;
        // Every entry asked for a kernel: extrapolating below the first Q
        // point must not take it away, least of all where the plain section
        // is off and the kernel is all there is.
        if (firLength < 1)
            firLength = 1;
    }
    else
    {
        firLength = 0;
    }

    // The tables hold the codes by number; 0 leaves the design code as it is.
    const int base = t.codeConception[indices[0]];
    const CodeConception codeBase = static_cast<CodeConception>(base);
    const int aucune = static_cast<int>(CodeConception::AucuneSection);
    // The number of axes decides how the points agree. With one axis the base entry alone decides,
    // with two the 1x section is dropped only if every point says so, with three a single point is
    // enough. In the last case a code is adopted only when all points share it; otherwise the one
    // set by initialiseCorrection remains.
    if (axes == 1)
    {
        design1xOn = base != aucune;
        if (base != 0)
            designCode1x = codeBase;
    }
    else if (axes == 2)
    {
        bool tousUn = true;
        for (int p = 0; p < nombre; ++p)
            tousUn = tousUn && t.codeConception[indices[p]] == aucune;
        if (tousUn)
            design1xOn = 0;
        if (base != 0)
            designCode1x = codeBase;
    }
    else
    {
        bool unUn = false, egaux = true;
        for (int p = 0; p < nombre; ++p)
        {
            unUn = unUn || t.codeConception[indices[p]] == aucune;
            egaux = egaux && t.codeConception[indices[p]] == base;
        }
        if (unUn)
            design1xOn = 0;
        if (egaux && base != 0)
            designCode1x = codeBase;
    }

    // The corrected parameters then keep the values in use, as no 1x section will read them.
    if (!design1xOn)
        return;

    // Entries that keep stand for the parameter in use.
    auto parametre = [&](const float* v, float enUsage, auto garde)
    {
        // The substitution is made per point, before weighting. With Q entries of 0 and 1.2
        // weighted equally and 0.8 in use, the result is (0.8 + 1.2) / 2 = 1.0.
        double s = 0.0;
        for (int p = 0; p < nombre; ++p)
        {
            const float e = v[indices[p]];
            s += poids[p] * (garde(e) ? enUsage : e);
        }
        return static_cast<float>(s);
    };
    auto gardeNonPositif = [](float e) { return e <= 0.0f; };
    // A corner held in the table is scaled with the rate; the frequency in
    // use is not, as it is already the filter's own.
    auto frequence = [&]()
    {
        const float echelle = frequenceRelative ? rateRatio : 1.0f;
        double s = 0.0;
        for (int p = 0; p < nombre; ++p)
        {
            const float e = t.parametres[0][indices[p]];
            s += poids[p] * (e <= 0.0f ? frequencyInUse : e * echelle);
        }
        return static_cast<float>(s);
    };
    // The column order differs between the layouts: gain, second Q, Q for one or two axes, but Q,
    // gain, output scale for three. So does the keep marker for the gain: -400 or less in the
    // first, exactly 0 in the second.
    if (axes < 3)
    {
        auto gardeGain = [](float e) { return e <= -400.0f; };
        correctedFrequency = frequence();
        correctedGain = parametre(t.parametres[1], gainInUse, gardeGain);
        correctedQ2 = parametre(t.parametres[2], qInUse, gardeNonPositif);
        correctedQ = parametre(t.parametres[3], qInUse, gardeNonPositif);
    }
    else
    {
        auto gardeGain = [](float e) { return e == 0.0f; };
        correctedFrequency = frequence();
        correctedQ = parametre(t.parametres[1], qInUse, gardeNonPositif);
        correctedGain = parametre(t.parametres[2], gainInUse, gardeGain);
    }
}

// FIR construction

void CFiltre::calculeSincFenetre(float* buffer, float delay, int length)
{
    const double d = delay;
    // Centre of the sinc in samples at four times the rate. The delay moves it by 8 samples per
    // unit, so a delay of 0.5 and a length of 33 give 17.
    const double c = (16.0 * d + length - 7.0) / 2.0;
    for (int i = 0; i < length; ++i)
    {
        // The zeros are 4 samples apart, which cuts at half of the filter's own rate. The exact
        // centre is handled apart because it would be 0 / 0.
        const double u = pi * (i - c) / 4.0;
        const double sinc = (static_cast<double>(i) == c) ? 1.0 : std::sin(u) / u;
        double fenetre = 1.0;
        // Blackman window, shifted by the delay alone. A single sample keeps a window of 1, since
        // length - 1 would be a zero divisor.
        if (length > 1)
        {
            const double v = (i - d) / (length - 1);
            fenetre = 0.42 - 0.5 * std::cos(2.0 * pi * v) + 0.08 * std::cos(4.0 * pi * v);
        }
        buffer[i] = static_cast<float>(sinc * fenetre);
    }
}

void CFiltre::calculeFenetre(float width)
{
    // width is the share of the kernel left at full level; the rest fades along the falling half
    // of a Blackman window. A length of 20 and a width of 0.8 keep 16 taps at 1, then give about
    // 1, 0.774, 0.34 and 0.066. At a width of 1, m is 0 and the fading loop, which divides by it,
    // does not run.
    const float largeur = width < 0.0f ? 0.0f : (width > 1.0f ? 1.0f : width);
    const int n = std::min(std::max(firLength, 0), firCapacity);
    const int plateau = static_cast<int>(n * largeur);
    const int m = n - plateau;
    for (int i = 0; i < plateau; ++i)
        fenetreFir[i] = 1.0f;
    for (int j = 0; j < m; ++j)
    {
        const double t = 0.5 + static_cast<double>(j) / (2.0 * m);
        fenetreFir[plateau + j] =
            static_cast<float>(0.42 - 0.5 * std::cos(2.0 * pi * t) + 0.08 * std::cos(4.0 * pi * t));
    }
}

void CFiltre::reponse1xSections()
{
    const int n = std::min(std::max(firLength, 0), firCapacity);
    if (n < 1)
        return;
    // Impulse response of the 1x section, truncated to the kernel length. The first three samples
    // are written out because only there do the b coefficients contribute; afterwards the
    // recursion runs on its own output.
    const SectionBiquad& s = designRecords[8];
    double r0 = s.b0, r1 = 0.0, r2 = 0.0;
    reponse1x[0] = static_cast<float>(r0);
    if (n > 1)
    {
        r1 = s.b1 - s.a1 * r0;
        reponse1x[1] = static_cast<float>(r1);
    }
    if (n > 2)
    {
        r2 = s.b2 - s.a1 * r1 - s.a2 * r0;
        reponse1x[2] = static_cast<float>(r2);
    }
    double ym1 = r2, ym2 = r1;
    for (int i = 3; i < n; ++i)
    {
        const double y = -s.a1 * ym1 - s.a2 * ym2;
        reponse1x[i] = static_cast<float>(y);
        ym2 = ym1;
        ym1 = y;
    }
    if (secondSectionsInUse)
    {
        // The second section filters the first one's response in place, which works because each
        // input sample is read before its slot is overwritten.
        const SectionBiquad& t = designRecords[9];
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        for (int i = 0; i < n; ++i)
        {
            const double x = reponse1x[i];
            const double y = t.b0 * x + t.b1 * x1 + t.b2 * x2 - t.a1 * y1 - t.a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            reponse1x[i] = static_cast<float>(y);
        }
    }
    nettoieDenormal(reponse1x, n);
}

void CFiltre::reponseSurechantillonnee()
{
    const int n = std::min(std::max(firLength, 0), firCapacity);
    // Covers the whole windowed sinc and at least 8 samples per tap, but never more than 401. With
    // 50 taps, 8 * 50 = 400 still fits.
    const int total = std::min(std::max(sincLength, 8 * n), 401);
    const SectionBiquad& s = designRecords[4];
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    for (int i = 0; i < total; ++i)
    {
        // Beyond the sinc the input is zero and the section just rings out, so sincFenetre is not
        // read past sincLength.
        const double x = i < sincLength ? sincFenetre[i] : 0.0;
        const double y = s.b0 * x + s.b1 * x1 + s.b2 * x2 - s.a1 * y1 - s.a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        reponseReference[i] = static_cast<float>(y);
    }
    nettoieDenormal(reponseReference, total);
}

// Decaying responses end in subnormal numbers, which are slow to compute with on many processors,
// so these tiny values are set to zero.
void CFiltre::nettoieDenormal(float* buffer, int n)
{
    for (int i = 0; i < n; ++i)
        if (std::fabs(buffer[i]) < 1e-38f)
            buffer[i] = 0.0f;
}

// The output scale that gives the band-pass sections just designed the
// requested gain at their centre. The band-pass types never carry a kernel,
// so the sections are the whole response.
void CFiltre::normaliseCentre()
{
    // Evaluates each section on the unit circle at the frequency in use. The expression takes a0
    // as 1, so the records must be designed and normalised first.
    const double w = 2.0 * pi * frequencyInUse / sampleRate;
    const std::complex<double> z1 = std::polar(1.0, -w);
    auto reponse = [&z1](const SectionBiquad& r)
    { return std::abs((r.b0 + z1 * (r.b1 + z1 * r.b2)) / (1.0 + z1 * (r.a1 + z1 * r.a2))); };
    // Records 0 and 1 count only while the 1x design is on, records 2 and 3 in either case, and
    // the second of each pair only when second sections were designed. The sections are in
    // cascade, so their magnitudes multiply.
    double g = design1xOn ? reponse(designRecords[0]) : 1.0;
    if (secondSectionsDesigned && design1xOn)
        g *= reponse(designRecords[1]);
    g *= reponse(designRecords[2]);
    if (secondSectionsDesigned)
        g *= reponse(designRecords[3]);
    // A product of 0.25 with a requested gain of 1 gives an output scale of 4.
    const double echelle = gainCentre / g;
    // A response without a finite, audible centre keeps the type's scale.
    if (std::isfinite(echelle) && g > 1e-9)
        outputScale = static_cast<float>(echelle);
}
