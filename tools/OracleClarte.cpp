#include "tools/OracleClarte.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>

#include "tests/commun/Fft.h"

namespace
{

constexpr double kPi = 3.14159265358979323846;
using Complexe = std::complex<double>;

// The inverse transform through the forward one, scaled.
void fftInverse(std::vector<Complexe>& a)
{
    for (Complexe& c : a)
        c = std::conj(c);
    mesures::fft(a);
    const double echelle = 1.0 / static_cast<double>(a.size());
    for (Complexe& c : a)
        c = std::conj(c) * echelle;
}

// Frame t of a signal, windowed, into a.
void trame(const std::vector<float>& s, size_t debut, const std::vector<double>& fenetre,
           std::vector<Complexe>& a)
{
    for (size_t k = 0; k < a.size(); ++k)
    {
        const size_t i = debut + k;
        a[k] = i < s.size() ? s[i] * fenetre[k] : 0.0;
    }
    mesures::fft(a);
}

} // namespace

OracleClarte::OracleClarte(int bandes, double basseHz, double hauteHz, bool enveloppeFine)
    : fine(enveloppeFine)
    , nombreBandes(bandes)
    , fenetre(kFenetre)
{
    // A periodic square-root Hann: analysis times synthesis is a Hann, whose
    // copies at a quarter of its length sum to 2.
    for (int k = 0; k < kFenetre; ++k)
        fenetre[static_cast<size_t>(k)] = std::sqrt(0.5 - 0.5 * std::cos(2.0 * kPi * k / kFenetre));
    const double df = kFrequence / kFenetre;
    for (int k = 1; k < kFenetre / 2; ++k)
    {
        const double bas = (k - 0.5) * df, haut = (k + 0.5) * df;
        for (int b = 0; b < nombreBandes; ++b)
        {
            // The edge bands reach to 0 Hz and to Nyquist, as a vocoder's
            // lowest and highest bands are a low-pass and a high-pass.
            const double bordBas =
                b == 0 ? 0.0 : basseHz * std::pow(hauteHz / basseHz, static_cast<double>(b) / bandes);
            const double bordHaut =
                b + 1 == bandes ? kFrequence / 2.0
                                : basseHz * std::pow(hauteHz / basseHz, static_cast<double>(b + 1) / bandes);
            const double recouvrement = std::min(haut, bordHaut) - std::max(bas, bordBas);
            if (recouvrement > 0.0)
                parts.push_back({k, b, recouvrement / df});
        }
    }
}

std::vector<float> OracleClarte::synthese(const std::vector<float>& parole,
                                          const std::vector<float>& porteuse) const
{
    const size_t n = parole.size();
    // Frames start a window before the signal so that its first samples get
    // their full share of overlapping frames.
    std::vector<double> somme(n + 2 * kFenetre, 0.0);
    std::vector<Complexe> x(kFenetre), c(kFenetre);
    std::vector<double> ex(static_cast<size_t>(nombreBandes)), ec(static_cast<size_t>(nombreBandes)),
        gains(static_cast<size_t>(nombreBandes)), gainBin(kFenetre / 2);
    std::vector<float> xx(kFenetre, 0.0f), cc(kFenetre, 0.0f);
    for (long debut = -kFenetre; debut < static_cast<long>(n); debut += kPas)
    {
        // The frame's samples, zero outside the signals.
        for (int k = 0; k < kFenetre; ++k)
        {
            const long i = debut + k;
            const bool dedans = i >= 0 && i < static_cast<long>(n);
            xx[static_cast<size_t>(k)] = dedans ? parole[static_cast<size_t>(i)] : 0.0f;
            cc[static_cast<size_t>(k)] =
                dedans && static_cast<size_t>(i) < porteuse.size() ? porteuse[static_cast<size_t>(i)] : 0.0f;
        }
        trame(xx, 0, fenetre, x);
        trame(cc, 0, fenetre, c);

        std::fill(gainBin.begin(), gainBin.end(), 0.0);
        if (fine)
        {
            // Every bin takes the speech's magnitude; a bin the carrier
            // leaves empty stays empty.
            double plusFort = 0.0;
            for (const Part& p : parts)
                plusFort = std::max(plusFort, std::norm(c[static_cast<size_t>(p.bin)]));
            const double plancher = plusFort * std::pow(10.0, -kPlageBandes / 10.0) + 1e-30;
            for (const Part& p : parts)
            {
                const size_t k = static_cast<size_t>(p.bin);
                gainBin[k] += p.poids * std::sqrt(std::norm(x[k]) / std::max(std::norm(c[k]), plancher));
            }
        }
        else
        {
            std::fill(ex.begin(), ex.end(), 0.0);
            std::fill(ec.begin(), ec.end(), 0.0);
            for (const Part& p : parts)
            {
                ex[static_cast<size_t>(p.bande)] += p.poids * std::norm(x[static_cast<size_t>(p.bin)]);
                ec[static_cast<size_t>(p.bande)] += p.poids * std::norm(c[static_cast<size_t>(p.bin)]);
            }
            const double plancher =
                *std::max_element(ec.begin(), ec.end()) * std::pow(10.0, -kPlageBandes / 10.0) + 1e-30;
            for (size_t b = 0; b < gains.size(); ++b)
                gains[b] = std::sqrt(ex[b] / std::max(ec[b], plancher));
            for (const Part& p : parts)
                gainBin[static_cast<size_t>(p.bin)] += p.poids * gains[static_cast<size_t>(p.bande)];
        }

        // The shaped carrier, a real signal: the upper half mirrors the lower.
        std::fill(x.begin(), x.end(), Complexe(0.0, 0.0));
        for (int k = 1; k < kFenetre / 2; ++k)
        {
            x[static_cast<size_t>(k)] = c[static_cast<size_t>(k)] * gainBin[static_cast<size_t>(k)];
            x[static_cast<size_t>(kFenetre - k)] = std::conj(x[static_cast<size_t>(k)]);
        }
        fftInverse(x);
        for (int k = 0; k < kFenetre; ++k)
            somme[static_cast<size_t>(debut + kFenetre + k)] +=
                x[static_cast<size_t>(k)].real() * fenetre[static_cast<size_t>(k)] * 0.5;
    }
    std::vector<float> y(n);
    for (size_t i = 0; i < n; ++i)
        y[i] = static_cast<float>(somme[i + kFenetre]);
    return y;
}

std::vector<float> OracleClarte::scies(const std::vector<double>& frequences, size_t n)
{
    // One cycle of each saw, summed from its harmonics, read back with
    // linear interpolation: fine enough that the images stay far down.
    constexpr size_t kTable = 8192;
    std::vector<float> s(n, 0.0f);
    for (double f : frequences)
    {
        const int harmoniques = static_cast<int>(20000.0 / f);
        std::vector<double> table(kTable + 1, 0.0);
        for (size_t i = 0; i <= kTable; ++i)
            for (int h = 1; h <= harmoniques; ++h)
                table[i] -=
                    0.25 * (2.0 / kPi) * std::sin(2.0 * kPi * h * static_cast<double>(i) / kTable) / h;
        double phase = 0.0;
        for (size_t i = 0; i < n; ++i)
        {
            const double position = phase * kTable;
            const size_t j = static_cast<size_t>(position);
            const double fraction = position - static_cast<double>(j);
            s[i] += static_cast<float>(table[j] + fraction * (table[j + 1] - table[j]));
            phase += f / kFrequence;
            phase -= std::floor(phase);
        }
    }
    return s;
}

std::vector<float> OracleClarte::bruit(size_t n)
{
    std::vector<float> s(n);
    uint32_t etat = 4321u;
    for (float& v : s)
    {
        etat = etat * 1664525u + 1013904223u;
        v = static_cast<float>(0.25 * (static_cast<double>(etat >> 8) / 8388608.0 - 1.0));
    }
    return s;
}

std::vector<float> OracleClarte::retarde(const std::vector<float>& s, size_t echantillons)
{
    std::vector<float> r(s.size(), 0.0f);
    for (size_t i = echantillons; i < s.size(); ++i)
        r[i] = s[i - echantillons];
    return r;
}
