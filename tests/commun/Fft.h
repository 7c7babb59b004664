// The FFT the tests and the benchmarks measure spectra with.
#pragma once

#include <complex>
#include <cstddef>
#include <utility>
#include <vector>

namespace mesures
{
// In-place radix-2 transform; the size is a power of two.
inline void fft(std::vector<std::complex<double>>& a)
{
    constexpr double pi = 3.14159265358979323846;
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1)
    {
        const std::complex<double> w = std::polar(1.0, -2.0 * pi / static_cast<double>(len));
        for (size_t i = 0; i < n; i += len)
        {
            std::complex<double> t(1.0, 0.0);
            for (size_t k = 0; k < len / 2; ++k)
            {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * t;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                t *= w;
            }
        }
    }
}

// Power spectrum |X(k)|^2, k < n/2, of the first n samples of x (n a power
// of two).
inline std::vector<double> spectre(const std::vector<float>& x, size_t n)
{
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < n; ++i)
        a[i] = x[i];
    fft(a);
    std::vector<double> p(n / 2);
    for (size_t k = 0; k < n / 2; ++k)
        p[k] = std::norm(a[k]);
    return p;
}
} // namespace mesures
