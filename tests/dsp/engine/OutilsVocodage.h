#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "OutilsSignal.h"

// The test's own signal makers and spectral measures for the vocoder: a
// noise source, a band-pass biquad, band-energy profiles and correlations.
namespace vocodage
{
constexpr double fs = 44100.0;

// Bands for the test's own profiles: centred like the engine's twenty inner
// bands.
const double centres[20] = {205,  249,  303,  367,  444,  539,  653,  791,  958,  1161,
                            1406, 1703, 2064, 2500, 3030, 3670, 4447, 5388, 6519, 7880};

inline std::vector<float> bruitBlanc(size_t n, uint32_t graine, double amplitude = 1.0)
{
    std::vector<float> x(n);
    uint32_t s = graine ? graine : 1u;
    for (size_t i = 0; i < n; ++i)
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        x[i] = static_cast<float>(amplitude * (static_cast<double>(s) / 4294967296.0 * 2.0 - 1.0));
    }
    return x;
}

// Constant-peak band-pass biquad, run in place.
inline void passeBande(std::vector<float>& x, double f, double q, double gain = 1.0)
{
    const double w0 = 2.0 * mesures::pi * f / fs;
    const double alpha = std::sin(w0) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    const double b0 = alpha / a0, b2 = -alpha / a0;
    const double a1 = -2.0 * std::cos(w0) / a0, a2 = (1.0 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (float& v : x)
    {
        const double in = v;
        const double y = b0 * in + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = in;
        y2 = y1;
        y1 = y;
        v = static_cast<float>(y * gain);
    }
}

// Noise in a band around f: white noise through two band-pass stages.
inline std::vector<float> bruitBande(double f, size_t n, uint32_t graine, double amplitude)
{
    auto x = bruitBlanc(n, graine);
    passeBande(x, f, 3.0);
    passeBande(x, f, 3.0);
    double e = 0.0;
    for (float v : x)
        e += static_cast<double>(v) * v;
    const double k = amplitude / std::sqrt(e / static_cast<double>(n));
    for (float& v : x)
        v = static_cast<float>(v * k);
    return x;
}

// A buzz of f0 Hz through formant resonators: a crude vowel.
struct Formant
{
    double frequence;
    double gain;
};

inline std::vector<float> voyelle(double f0, const std::vector<Formant>& formants, size_t n, double amplitude)
{
    std::vector<float> impulsions(n, 0.0f);
    const double periode = fs / f0;
    for (double t = 0.0; t < static_cast<double>(n); t += periode)
        impulsions[static_cast<size_t>(t)] = 1.0f;
    std::vector<float> somme(n, 0.0f);
    for (const Formant& f : formants)
    {
        auto y = impulsions;
        passeBande(y, f.frequence, 6.0, f.gain);
        for (size_t i = 0; i < n; ++i)
            somme[i] += y[i];
    }
    double e = 0.0;
    for (float v : somme)
        e += static_cast<double>(v) * v;
    const double k = amplitude / std::sqrt(e / static_cast<double>(n));
    for (float& v : somme)
        v = static_cast<float>(v * k);
    return somme;
}

// Energy profile in dB over the twenty bands, from a spectrum of 2^14
// samples starting at debut; floored 60 dB below its peak.
inline std::vector<double> profil(const std::vector<float>& x, size_t debut)
{
    constexpr size_t n = 16384;
    std::vector<float> morceau(x.begin() + static_cast<long>(debut),
                               x.begin() + static_cast<long>(debut + n));
    // Hann window.
    for (size_t i = 0; i < n; ++i)
        morceau[i] = static_cast<float>(
            morceau[i] * (0.5 - 0.5 * std::cos(2.0 * mesures::pi * static_cast<double>(i) / n)));
    const auto p = mesures::spectre(morceau, n);
    std::vector<double> r(20);
    double haut = -1e300;
    for (int b = 0; b < 20; ++b)
    {
        // Each band reaches to its neighbours' centres, so that a voice's
        // harmonics always fall in it.
        const double bas = b == 0 ? centres[0] * centres[0] / centres[1] : centres[b - 1];
        const double fin = b == 19 ? centres[19] * centres[19] / centres[18] : centres[b + 1];
        r[static_cast<size_t>(b)] = 10.0 * std::log10(mesures::densiteBande(p, n, fs, bas, fin) + 1e-30);
        haut = std::max(haut, r[static_cast<size_t>(b)]);
    }
    for (double& v : r)
        v = std::max(v, haut - 60.0);
    return r;
}

inline double correlation(const std::vector<double>& a, const std::vector<double>& b)
{
    const size_t n = std::min(a.size(), b.size());
    double ma = 0, mb = 0;
    for (size_t i = 0; i < n; ++i)
    {
        ma += a[i];
        mb += b[i];
    }
    ma /= static_cast<double>(n);
    mb /= static_cast<double>(n);
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < n; ++i)
    {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return sab / std::sqrt(saa * sbb + 1e-300);
}

inline int pic(const std::vector<double>& p)
{
    int k = 0;
    for (size_t i = 1; i < p.size(); ++i)
        if (p[i] > p[static_cast<size_t>(k)])
            k = static_cast<int>(i);
    return k;
}

// RMS of x in windows of `fenetre` samples after the test's band-pass at f.
inline std::vector<double> enveloppeBande(std::vector<float> x, double f, double q, size_t fenetre)
{
    passeBande(x, f, q);
    passeBande(x, f, q);
    std::vector<double> e;
    for (size_t p = 0; p + fenetre <= x.size(); p += fenetre)
    {
        double s = 0.0;
        for (size_t i = p; i < p + fenetre; ++i)
            s += static_cast<double>(x[i]) * x[i];
        e.push_back(std::sqrt(s / static_cast<double>(fenetre)));
    }
    return e;
}
} // namespace vocodage
