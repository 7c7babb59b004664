#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Sample-by-sample products and sums over a block's buffers, four lanes at a
// time where SSE2 is there. Each lane does the plain loop's single-precision
// operation on its sample, so the results are the same bit for bit; the
// buffers may be the same one wherever an output is also an input, never
// overlapping otherwise.
namespace OperationsTampon
{
// y[j] = a * x[j]
inline void produit(float* y, const float* x, float a, int n)
{
    int j = 0;
#if defined(__SSE2__)
    const __m128 aa = _mm_set1_ps(a);
    for (; j + 4 <= n; j += 4)
        _mm_storeu_ps(y + j, _mm_mul_ps(aa, _mm_loadu_ps(x + j)));
#endif
    for (; j < n; ++j)
        y[j] = a * x[j];
}

// y[j] = y[j] * (a * x[j])
inline void multiplieParProduit(float* y, const float* x, float a, int n)
{
    int j = 0;
#if defined(__SSE2__)
    const __m128 aa = _mm_set1_ps(a);
    for (; j + 4 <= n; j += 4)
        _mm_storeu_ps(y + j, _mm_mul_ps(_mm_loadu_ps(y + j), _mm_mul_ps(aa, _mm_loadu_ps(x + j))));
#endif
    for (; j < n; ++j)
        y[j] *= a * x[j];
}

// y[j] = y[j] + a * x[j]
inline void ajouteProduit(float* y, const float* x, float a, int n)
{
    int j = 0;
#if defined(__SSE2__)
    const __m128 aa = _mm_set1_ps(a);
    for (; j + 4 <= n; j += 4)
        _mm_storeu_ps(y + j, _mm_add_ps(_mm_loadu_ps(y + j), _mm_mul_ps(aa, _mm_loadu_ps(x + j))));
#endif
    for (; j < n; ++j)
        y[j] = y[j] + a * x[j];
}

// y[j] = y[j] * a
inline void multiplie(float* y, float a, int n)
{
    int j = 0;
#if defined(__SSE2__)
    const __m128 aa = _mm_set1_ps(a);
    for (; j + 4 <= n; j += 4)
        _mm_storeu_ps(y + j, _mm_mul_ps(_mm_loadu_ps(y + j), aa));
#endif
    for (; j < n; ++j)
        y[j] *= a;
}

// y[j] = y[j] * g[j]
inline void multiplieTampon(float* y, const float* g, int n)
{
    int j = 0;
#if defined(__SSE2__)
    for (; j + 4 <= n; j += 4)
        _mm_storeu_ps(y + j, _mm_mul_ps(_mm_loadu_ps(y + j), _mm_loadu_ps(g + j)));
#endif
    for (; j < n; ++j)
        y[j] *= g[j];
}

// y[j] = v
inline void remplit(float* y, float v, int n)
{
    int j = 0;
#if defined(__SSE2__)
    const __m128 vv = _mm_set1_ps(v);
    for (; j + 4 <= n; j += 4)
        _mm_storeu_ps(y + j, vv);
#endif
    for (; j < n; ++j)
        y[j] = v;
}
// y[j] = (a * x[j]) * s
inline void produitEchelle(float* y, const float* x, float a, float s, int n)
{
    int j = 0;
#if defined(__SSE2__)
    const __m128 aa = _mm_set1_ps(a), ss = _mm_set1_ps(s);
    for (; j + 4 <= n; j += 4)
        _mm_storeu_ps(y + j, _mm_mul_ps(_mm_mul_ps(aa, _mm_loadu_ps(x + j)), ss));
#endif
    for (; j < n; ++j)
        y[j] = (a * x[j]) * s;
}

// y[j] = (y[j] * (a * x[j])) * s
inline void multiplieParProduitEchelle(float* y, const float* x, float a, float s, int n)
{
    int j = 0;
#if defined(__SSE2__)
    const __m128 aa = _mm_set1_ps(a), ss = _mm_set1_ps(s);
    for (; j + 4 <= n; j += 4)
        _mm_storeu_ps(y + j,
                      _mm_mul_ps(_mm_mul_ps(_mm_loadu_ps(y + j), _mm_mul_ps(aa, _mm_loadu_ps(x + j))), ss));
#endif
    for (; j < n; ++j)
        y[j] = (y[j] * (a * x[j])) * s;
}

// y[j] = (a * x[j]) * g[j]
inline void produitPondere(float* y, const float* x, float a, const float* g, int n)
{
    int j = 0;
#if defined(__SSE2__)
    const __m128 aa = _mm_set1_ps(a);
    for (; j + 4 <= n; j += 4)
        _mm_storeu_ps(y + j, _mm_mul_ps(_mm_mul_ps(aa, _mm_loadu_ps(x + j)), _mm_loadu_ps(g + j)));
#endif
    for (; j < n; ++j)
        y[j] = (a * x[j]) * g[j];
}

// y[j] = (y[j] + a * x[j]) * g[j]
inline void ajouteProduitPondere(float* y, const float* x, float a, const float* g, int n)
{
    int j = 0;
#if defined(__SSE2__)
    const __m128 aa = _mm_set1_ps(a);
    for (; j + 4 <= n; j += 4)
        _mm_storeu_ps(y + j, _mm_mul_ps(_mm_add_ps(_mm_loadu_ps(y + j), _mm_mul_ps(aa, _mm_loadu_ps(x + j))),
                                        _mm_loadu_ps(g + j)));
#endif
    for (; j < n; ++j)
        y[j] = (y[j] + a * x[j]) * g[j];
}

// y[j] = x[0][j], (x[0][j] + x[1][j]) or ((x[0][j] + x[1][j]) + x[2][j]) for
// m = 1, 2 or 3, then times g[j] unless g is null.
inline void sommeTroisPonderee(float* y, const float* const* x, int m, const float* g, int n)
{
    int j = 0;
#if defined(__SSE2__)
    for (; j + 4 <= n; j += 4)
    {
        __m128 v = _mm_loadu_ps(x[0] + j);
        if (m > 1)
            v = _mm_add_ps(v, _mm_loadu_ps(x[1] + j));
        if (m > 2)
            v = _mm_add_ps(v, _mm_loadu_ps(x[2] + j));
        if (g != nullptr)
            v = _mm_mul_ps(v, _mm_loadu_ps(g + j));
        _mm_storeu_ps(y + j, v);
    }
#endif
    for (; j < n; ++j)
    {
        float v = x[0][j];
        if (m > 1)
            v = v + x[1][j];
        if (m > 2)
            v = v + x[2][j];
        if (g != nullptr)
            v = v * g[j];
        y[j] = v;
    }
}
} // namespace OperationsTampon
