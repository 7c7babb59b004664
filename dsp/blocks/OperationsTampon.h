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

// y[j] = y[j] + x[j]
inline void ajoute(float* y, const float* x, int n)
{
    int j = 0;
#if defined(__SSE2__)
    for (; j + 4 <= n; j += 4)
        _mm_storeu_ps(y + j, _mm_add_ps(_mm_loadu_ps(y + j), _mm_loadu_ps(x + j)));
#endif
    for (; j < n; ++j)
        y[j] = y[j] + x[j];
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
} // namespace OperationsTampon
