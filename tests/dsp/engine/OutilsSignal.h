#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

#include "tests/commun/Fft.h"

// Measurements made on audio, independent of the modules under test.
namespace mesures
{
constexpr double pi = 3.14159265358979323846;

inline double dB(double g)
{
    return 20.0 * std::log10(g);
}

inline std::vector<float> sinus(double f, double fs, int n, double amplitude = 1.0, int debut = 0)
{
    std::vector<float> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        s[static_cast<size_t>(i)] = static_cast<float>(amplitude * std::sin(2.0 * pi * f * (i + debut) / fs));
    return s;
}

// Amplitude of the component at f Hz over x[debut, fin), by a least-squares
// fit of sin and cos at each of the given frequencies together (so that two
// close components do not leak into each other's estimate).
inline std::vector<double> amplitudes(const std::vector<float>& x, const std::vector<double>& fr, double fs,
                                      size_t debut, size_t fin)
{
    fin = std::min(fin, x.size());
    const size_t m = 2 * fr.size();
    std::vector<double> ata(m * m, 0.0), atb(m, 0.0), base(m);
    for (size_t n = debut; n < fin; ++n)
    {
        for (size_t k = 0; k < fr.size(); ++k)
        {
            const double w = 2.0 * pi * fr[k] * static_cast<double>(n) / fs;
            base[2 * k] = std::sin(w);
            base[2 * k + 1] = std::cos(w);
        }
        for (size_t i = 0; i < m; ++i)
        {
            atb[i] += base[i] * x[n];
            for (size_t j = 0; j < m; ++j)
                ata[i * m + j] += base[i] * base[j];
        }
    }
    // Gaussian elimination with partial pivoting.
    std::vector<double> sol(m);
    for (size_t c = 0; c < m; ++c)
    {
        size_t piv = c;
        for (size_t r = c + 1; r < m; ++r)
            if (std::fabs(ata[r * m + c]) > std::fabs(ata[piv * m + c]))
                piv = r;
        for (size_t j = 0; j < m; ++j)
            std::swap(ata[c * m + j], ata[piv * m + j]);
        std::swap(atb[c], atb[piv]);
        for (size_t r = c + 1; r < m; ++r)
        {
            const double f = ata[r * m + c] / ata[c * m + c];
            for (size_t j = c; j < m; ++j)
                ata[r * m + j] -= f * ata[c * m + j];
            atb[r] -= f * atb[c];
        }
    }
    for (size_t c = m; c-- > 0;)
    {
        double s = atb[c];
        for (size_t j = c + 1; j < m; ++j)
            s -= ata[c * m + j] * sol[j];
        sol[c] = s / ata[c * m + c];
    }
    std::vector<double> a(fr.size());
    for (size_t k = 0; k < fr.size(); ++k)
        a[k] = std::hypot(sol[2 * k], sol[2 * k + 1]);
    return a;
}

inline double amplitude(const std::vector<float>& x, double f, double fs, size_t debut, size_t fin)
{
    return amplitudes(x, {f}, fs, debut, fin)[0];
}

// Frequency from the upward zero crossings over x[debut, fin), each crossing
// placed by linear interpolation.
inline double frequenceParPassages(const std::vector<float>& x, double fs, size_t debut, size_t fin)
{
    fin = std::min(fin, x.size());
    double premier = -1.0, dernier = -1.0;
    int nombre = 0;
    for (size_t n = debut + 1; n < fin; ++n)
    {
        const double a = x[n - 1], b = x[n];
        if (a < 0.0 && b >= 0.0)
        {
            const double t = static_cast<double>(n - 1) + (-a) / (b - a);
            if (premier < 0.0)
                premier = t;
            dernier = t;
            ++nombre;
        }
    }
    if (nombre < 2)
        return 0.0;
    return fs * (nombre - 1) / (dernier - premier);
}

// Mean power per bin between f1 and f2 Hz.
inline double densiteBande(const std::vector<double>& p, size_t n, double fs, double f1, double f2)
{
    const size_t k1 = static_cast<size_t>(std::ceil(f1 * static_cast<double>(n) / fs));
    const size_t k2 = static_cast<size_t>(std::floor(f2 * static_cast<double>(n) / fs));
    double s = 0.0;
    for (size_t k = k1; k <= k2 && k < p.size(); ++k)
        s += p[k];
    return s / static_cast<double>(k2 - k1 + 1);
}
} // namespace mesures
