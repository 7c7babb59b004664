#pragma once

#include <cmath>
#include <complex>
#include <vector>

#include "dsp/blocks/CFiltre.h"
#include "dsp/blocks/SectionBiquad.h"

namespace outils
{
using cplx = std::complex<double>;
constexpr double pi = 3.14159265358979323846;

inline double dB(double g)
{
    return 20.0 * std::log10(g);
}

// Response of a digital section at f Hz.
inline cplx reponseSection(const SectionBiquad& s, double f, double fs)
{
    const cplx z1 = std::polar(1.0, -2.0 * pi * f / fs);
    return (s.b0 + s.b1 * z1 + s.b2 * z1 * z1) / (1.0 + s.a1 * z1 + s.a2 * z1 * z1);
}

// The analog frequency that the bilinear transform at fs maps onto f.
inline cplx sBilineaire(double f, double fs)
{
    return cplx(0.0, 2.0 * fs * std::tan(pi * f / fs));
}

// Analog corner, in rad/s, that lands on f after the bilinear transform.
inline double coinPrechauffe(double f, double fs)
{
    return 2.0 * fs * std::tan(pi * f / fs);
}

// Both section stability conditions: poles strictly inside the unit circle.
inline bool stable(double a1, double a2)
{
    return std::isfinite(a1) && std::isfinite(a2) && std::fabs(a2) < 1.0 && std::fabs(a1) < 1.0 + a2;
}

// Runs a sine of f Hz through the filter in blocks and returns the measured
// complex gain (least-squares fit of the settled output to sin and cos).
inline cplx mesure(CFiltre& filtre, double f, double fs, int bloc = 44, int attente = 8820, int duree = 4410)
{
    std::vector<float> in(static_cast<size_t>(bloc)), out(static_cast<size_t>(bloc));
    double sxx = 0, scc = 0, ssc = 0, sys = 0, syc = 0;
    const int total = attente + duree;
    for (int debut = 0; debut < total; debut += bloc)
    {
        for (int j = 0; j < bloc; ++j)
            in[static_cast<size_t>(j)] = static_cast<float>(std::sin(2.0 * pi * f * (debut + j) / fs));
        filtre.traite(in.data(), out.data(), bloc);
        for (int j = 0; j < bloc; ++j)
        {
            const int n = debut + j;
            if (n < attente)
                continue;
            const double s = std::sin(2.0 * pi * f * n / fs);
            const double c = std::cos(2.0 * pi * f * n / fs);
            const double y = out[static_cast<size_t>(j)];
            sxx += s * s;
            scc += c * c;
            ssc += s * c;
            sys += y * s;
            syc += y * c;
        }
    }
    const double det = sxx * scc - ssc * ssc;
    const double a = (sys * scc - syc * ssc) / det;
    const double b = (syc * sxx - sys * ssc) / det;
    // y = a sin + b cos = Re(H) sin + Im(H) cos for a unit sine input.
    return cplx(a, b);
}

// Analog prototypes.
inline cplx passeBas2(cplx s, double w, double q)
{
    return 1.0 / (1.0 + s / (w * q) + s * s / (w * w));
}
inline cplx passeHaut2(cplx s, double w, double q)
{
    return (s * s / (w * w)) / (1.0 + s / (w * q) + s * s / (w * w));
}
inline cplx passeBas1(cplx s, double w)
{
    return w / (s + w);
}
inline cplx plateauAigu(cplx s, double w, double q, double q2, double g)
{
    return (g * s * s + std::sqrt(g) * (w / q2) * s + w * w) / (s * s + (w / q) * s + w * w);
}
inline cplx plateauGrave(cplx s, double w, double q, double q2, double g)
{
    return (s * s + std::sqrt(g) * (w / q2) * s + g * w * w) / (s * s + (w / q) * s + w * w);
}
inline cplx cloche(cplx s, double w, double q, double g)
{
    const double gb = g >= 1.0 ? g : 1.0 / g;
    const cplx h = (s * s + gb * (w / q) * s + w * w) / (s * s + (w / q) * s + w * w);
    return g >= 1.0 ? h : 1.0 / h;
}
inline cplx coupe(cplx s, double w, double q)
{
    return (s * s + w * w) / (s * s + (w / q) * s + w * w);
}
inline cplx passeBandeCrete(cplx s, double w, double q)
{
    return ((w / q) * s) / (s * s + (w / q) * s + w * w);
}

// The digital first-order high-pass of the filter, from its pole and gain
// as the product defines them.
inline cplx passeHaut1Numerique(double f, double fc, double fs, double echelle = 1.0)
{
    double c, b;
    if (fc < fs / 2)
    {
        const double u = pi * fc / fs - 1.0;
        c = u * u;
        b = 1.0 / (2.0 - c);
    }
    else
    {
        c = 0.3258084466825463;
        b = 0.5973032165993636 * std::pow(10.0, (24.0 - 0.0012 * fc) / 20.0);
    }
    const cplx z1 = std::polar(1.0, -2.0 * pi * f / fs);
    return b * echelle * (1.0 - z1) / (1.0 - c * z1);
}
} // namespace outils
