/*
 * Scores how well an output signal follows the speech it came from, by cutting both into
 * overlapping frames and correlating their levels in dB. The constructor builds three tables
 * (window, bin-to-band shares, window autocorrelation) that analyse then only reads. Each mesure
 * call gets per-frame profiles and energies from analyse and hands them to correlation, frame by
 * frame for the shape and as whole contours for the timing. The speech must be analysed with
 * voicing on, since only its voiced frames enter the shape.
 */
#include "tools/MesureClarte.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace
{

constexpr double kPi = 3.14159265358979323846;
// Below any level a float signal can hold: keeps log10 finite.
constexpr double kPlancherAbsolu = 1e-30;

using Complexe = std::complex<double>;

// In-place radix-2 FFT of a power-of-two length; inverse without scaling.
void fft(std::vector<Complexe>& a, bool inverse)
{
    const size_t n = a.size();
    // Bit-reversal reordering: j counts along with i but carries from the top bit down, so for n =
    // 8, i = 1, 2, 3 pair with j = 4, 2, 6. The test i < j keeps a pair from being swapped back.
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t longueur = 2; longueur <= n; longueur <<= 1)
    {
        const double angle = (inverse ? 2.0 : -2.0) * kPi / static_cast<double>(longueur);
        const Complexe pas(std::cos(angle), std::sin(angle));
        for (size_t debut = 0; debut < n; debut += longueur)
        {
            Complexe w(1.0, 0.0);
            for (size_t k = 0; k < longueur / 2; ++k)
            {
                const Complexe u = a[debut + k];
                const Complexe v = a[debut + k + longueur / 2] * w;
                a[debut + k] = u + v;
                a[debut + k + longueur / 2] = u - v;
                w *= pas;
            }
        }
    }
}

double decibels(double puissance)
{
    return 10.0 * std::log10(puissance + kPlancherAbsolu);
}

// The frame centred on sample centre, windowed, in the first kFenetre
// points of a zero-padded buffer; with sansMoyenne the frame's mean is taken
// out first.
void trame(const std::vector<float>& s, size_t centre, const std::vector<double>& fenetre,
           std::vector<Complexe>& tampon, bool sansMoyenne)
{
    // Signed, because the first frames begin before the signal: centre 0 gives -512 and centre 441
    // gives -71. Samples outside the signal count as zeros, also in the mean over all 1024 points.
    const long debut = static_cast<long>(centre) - MesureClarte::kFenetre / 2;
    std::vector<double> brut(MesureClarte::kFenetre, 0.0);
    double moyenne = 0.0;
    for (int k = 0; k < MesureClarte::kFenetre; ++k)
    {
        const long i = debut + k;
        if (i >= 0 && i < static_cast<long>(s.size()))
            brut[static_cast<size_t>(k)] = s[static_cast<size_t>(i)];
        moyenne += brut[static_cast<size_t>(k)];
    }
    moyenne = sansMoyenne ? moyenne / MesureClarte::kFenetre : 0.0;
    std::fill(tampon.begin(), tampon.end(), Complexe(0.0, 0.0));
    for (int k = 0; k < MesureClarte::kFenetre; ++k)
        tampon[static_cast<size_t>(k)] =
            (brut[static_cast<size_t>(k)] - moyenne) * fenetre[static_cast<size_t>(k)];
}

} // namespace

MesureClarte::MesureClarte()
    : fenetre(kFenetre)
{
    // Steps of the analysis.
    // 1. The Hann window.
    for (int k = 0; k < kFenetre; ++k)
        fenetre[static_cast<size_t>(k)] = 0.5 - 0.5 * std::cos(2.0 * kPi * (k + 0.5) / kFenetre);

    // 2. The band shares of every bin: bin k covers k*df +- df/2 and gives
    //    each band the part of that width inside it.
    const double df = kFrequence / kTailleFft;
    // With df = 21.53 Hz, bin 8 covers 161.50 to 183.03 Hz and bands 0 and 1 meet at 179.72 Hz, so
    // it gives them 0.846 and 0.154. Bin 7 straddles the 150 Hz edge and gives band 0 only 0.534;
    // bins wholly outside the bands get no entry.
    for (int k = 1; k < kTailleFft / 2; ++k)
    {
        const double bas = (k - 0.5) * df, haut = (k + 0.5) * df;
        for (int b = 0; b < kNombreBandes; ++b)
        {
            const double recouvrement = std::min(haut, bord(b + 1)) - std::max(bas, bord(b));
            if (recouvrement > 0.0)
                parts.push_back({k, b, recouvrement / df});
        }
    }

    // 3. The window's own autocorrelation, normalised at lag 0.
    std::vector<Complexe> tampon(kTailleFft, Complexe(0.0, 0.0));
    for (int k = 0; k < kFenetre; ++k)
        tampon[static_cast<size_t>(k)] = fenetre[static_cast<size_t>(k)];
    // The inverse transform of a power spectrum is the autocorrelation. Padding to twice the
    // window keeps lags below kFenetre from wrapping round, and the missing scale cancels in the
    // division by lag 0.
    fft(tampon, false);
    for (Complexe& c : tampon)
        c = std::norm(c);
    fft(tampon, true);
    autocorrelationFenetre.resize(kFenetre);
    for (int l = 0; l < kFenetre; ++l)
        autocorrelationFenetre[static_cast<size_t>(l)] =
            tampon[static_cast<size_t>(l)].real() / tampon[0].real();
}

double MesureClarte::bord(int i)
{
    return kFrequenceMin * std::pow(kFrequenceMax / kFrequenceMin, static_cast<double>(i) / kNombreBandes);
}

double MesureClarte::correlation(const double* a, const double* b, size_t n)
{
    if (n < 2)
        return 0.0;
    double ma = 0.0, mb = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        ma += a[i];
        mb += b[i];
    }
    ma /= static_cast<double>(n);
    mb /= static_cast<double>(n);
    double sab = 0.0, saa = 0.0, sbb = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    // A side that does not move (a steady carrier, a floored silence) says
    // nothing about the other: no correlation.
    constexpr double kVarianceNulle = 1e-9;
    // The sums grow with n, so the limit does too. This test also keeps the division below away
    // from zero.
    if (saa <= kVarianceNulle * static_cast<double>(n) || sbb <= kVarianceNulle * static_cast<double>(n))
        return 0.0;
    return sab / std::sqrt(saa * sbb);
}

MesureClarte::Analyse MesureClarte::analyse(const std::vector<float>& signal, bool avecVoisement) const
{
    Analyse a;
    // Rounded up, so that a partial last hop still gets a frame: 1000 samples give 3 frames,
    // centred on 0, 441 and 882.
    const size_t nombre = (signal.size() + kPas - 1) / kPas;
    a.profils.resize(nombre);
    a.energies.resize(nombre);
    a.voisees.assign(nombre, false);
    std::vector<Complexe> tampon(kTailleFft);
    // Lags of a voice pitch from 400 Hz down to 80 Hz; the window's taper is
    // undone by its own autocorrelation, which is still large enough there.
    const int decalageMin = static_cast<int>(kFrequence / 400.0);
    const int decalageMax = static_cast<int>(kFrequence / 80.0);

    for (size_t t = 0; t < nombre; ++t)
    {
        const size_t centre = t * kPas;
        // Band levels.
        trame(signal, centre, fenetre, tampon, false);
        fft(tampon, false);
        Profil puissances{};
        for (const Part& p : parts)
            puissances[static_cast<size_t>(p.bande)] +=
                p.poids * std::norm(tampon[static_cast<size_t>(p.bin)]);
        double totale = 0.0, maximum = -1e300;
        Profil& profil = a.profils[t];
        for (int b = 0; b < kNombreBandes; ++b)
        {
            totale += puissances[static_cast<size_t>(b)];
            profil[static_cast<size_t>(b)] = decibels(puissances[static_cast<size_t>(b)]);
            maximum = std::max(maximum, profil[static_cast<size_t>(b)]);
        }
        // The floor needs the frame's maximum, hence a second pass: with the loudest band at -10
        // dB, a band at -95 dB becomes -70 dB.
        for (double& v : profil)
            v = std::max(v, maximum - kPlageProfil);
        a.energies[t] = decibels(totale);

        if (!avecVoisement)
            continue;
        // Voicing: the autocorrelation of the frame without its mean.
        trame(signal, centre, fenetre, tampon, true);
        // The frame had to be cut again because tampon held the band spectrum. Its mean is out
        // because a constant offset matches itself at every lag and would pass for voicing.
        fft(tampon, false);
        for (Complexe& c : tampon)
            c = std::norm(c);
        fft(tampon, true);
        const double r0 = tampon[0].real();
        // A silent frame has no energy to divide by and keeps the false set by assign.
        if (r0 <= kPlancherAbsolu)
            continue;
        double meilleur = 0.0;
        for (int l = decalageMin; l <= decalageMax; ++l)
        {
            // Dividing by the window's own value at l lifts the long lags back up, so that a low
            // voice meets the same threshold as a high one.
            const double r =
                tampon[static_cast<size_t>(l)].real() / r0 / autocorrelationFenetre[static_cast<size_t>(l)];
            meilleur = std::max(meilleur, r);
        }
        a.voisees[t] = meilleur > kSeuilVoisement;
    }
    return a;
}

MesureClarte::Resultat MesureClarte::mesure(const std::vector<float>& x, const std::vector<float>& y) const
{
    // Padded before the analysis because the frame count comes from x alone: the other overload
    // cuts y to it, and a longer y would lose its tail.
    std::vector<float> xx = x;
    if (xx.size() < y.size())
        xx.resize(y.size(), 0.0f);
    return mesure(analyse(xx, true), y);
}

MesureClarte::Resultat MesureClarte::mesure(const Analyse& ax, const std::vector<float>& y) const
{
    std::vector<float> yy = y;
    // Padded or cut to the speech's frame count, so that one t indexes both analyses: 3 frames
    // give 1323 samples, which analyse turns back into 3 frames.
    yy.resize(ax.energies.size() * kPas, 0.0f);
    const Analyse ay = analyse(yy, false);
    const size_t n = ax.energies.size();
    Resultat r;
    r.trames = static_cast<int>(n);
    if (n == 0)
        return r;

    // Shape over the voiced loud frames of the speech.
    const double plusForteX = *std::max_element(ax.energies.begin(), ax.energies.end());
    double somme = 0.0;
    for (size_t t = 0; t < n; ++t)
    {
        // Both tests look at the speech alone: where the output is silent the frame still counts,
        // with a correlation of 0, and pulls the shape towards 0.
        if (!ax.voisees[t] || ax.energies[t] < plusForteX - kPlageForte)
            continue;
        somme += correlation(ax.profils[t].data(), ay.profils[t].data(), kNombreBandes);
        ++r.tramesRetenues;
        // The mean difference is the frame's gain. An output 6 dB louder in every band therefore
        // adds 0 to each ecart.
        double moyenne = 0.0;
        for (int b = 0; b < kNombreBandes; ++b)
            moyenne += (ay.profils[t][static_cast<size_t>(b)] - ax.profils[t][static_cast<size_t>(b)]) /
                       kNombreBandes;
        for (int b = 0; b < kNombreBandes; ++b)
            r.ecart[static_cast<size_t>(b)] +=
                ay.profils[t][static_cast<size_t>(b)] - ax.profils[t][static_cast<size_t>(b)] - moyenne;
    }
    r.forme = r.tramesRetenues > 0 ? somme / r.tramesRetenues : 0.0;
    for (double& e : r.ecart)
        e = r.tramesRetenues > 0 ? e / r.tramesRetenues : 0.0;

    // Timing over every frame, each contour floored below its loudest frame.
    const double plusForteY = *std::max_element(ay.energies.begin(), ay.energies.end());
    std::vector<double> cx(n), cy(n);
    for (size_t t = 0; t < n; ++t)
    {
        // Without the floor, digital silence at -300 dB would dominate the correlation; with the
        // loudest frame at -10 dB it is held at -70 dB.
        cx[t] = std::max(ax.energies[t], plusForteX - kPlageContour);
        cy[t] = std::max(ay.energies[t], plusForteY - kPlageContour);
    }
    r.temps = correlation(cx.data(), cy.data(), n);
    r.tempsRecale = r.temps;
    for (int d = 1; d <= kRetardMax && static_cast<size_t>(d) < n; ++d)
    {
        // Pairs speech frame t with output frame t + d over the n - d frames they share. The
        // strict comparison keeps the smallest lag on a tie, and tempsRecale never falls below
        // temps.
        const double c = correlation(cx.data(), cy.data() + d, n - static_cast<size_t>(d));
        if (c > r.tempsRecale)
        {
            r.tempsRecale = c;
            r.retard = d;
        }
    }
    return r;
}
