#include "dsp/blocks/CTableSinus.h"

#include <atomic>
#include <cmath>
#include <new>
#include <thread>

namespace
{
// Holder count; -1 while one thread builds or frees the table, so that a
// concurrent acquire never sees a half-built table and a table is freed once.
std::atomic<int> references{0};
float* table = nullptr;
DescripteurTableSinus descripteur{CTableSinus::taille, CTableSinus::taille - 1, nullptr, 0.0f, 0.0f};

// Sine of 0 <= x < 2.5 pi. The argument is first brought to within pi/4 of
// a multiple of pi/2 with a three-part pi/2 (each part short enough that its
// small multiples are exact), so the result does not depend on how a given
// runtime reduces large arguments: near pi the x87 reduction alone is off in
// the fourth digit.
long double sinusReduit(long double x)
{
    const long double p1 = 0xc90fdaa221000000p-63L;
    const long double p2 = 0xd18469898c000000p-104L;
    const long double p3 = 0xc51701b839a25204p-144L;
    const int q = static_cast<int>(x / (p1 + p2) + 0.5L);
    const long double r = ((x - q * p1) - q * p2) - q * p3;
    switch (q & 3)
    {
    case 0:
        return std::sin(r);
    case 1:
        return std::cos(r);
    case 2:
        return -std::sin(r);
    default:
        return -std::cos(r);
    }
}

void construit()
{
    float* t = new (std::nothrow) float[CTableSinus::taille + 1];
    if (t != nullptr)
    {
        const long double pi = 3.141592653589793;
        const long double pas = 1.0L / CTableSinus::taille;
        for (int i = 0; i < CTableSinus::taille; ++i)
            t[i] = static_cast<float>(sinusReduit(static_cast<long double>(i) * 2.0L * pi * pas));
        t[CTableSinus::taille] = t[0];
    }
    table = t;
    descripteur = DescripteurTableSinus{CTableSinus::taille, CTableSinus::taille - 1, t, 0.0f, 0.0f};
}
} // namespace

CTableSinus* CTableSinus::acquiert()
{
    for (;;)
    {
        int n = references.load(std::memory_order_acquire);
        if (n >= 1)
        {
            if (references.compare_exchange_weak(n, n + 1, std::memory_order_acq_rel))
                return this;
        }
        else if (n == 0)
        {
            if (references.compare_exchange_weak(n, -1, std::memory_order_acq_rel))
            {
                construit();
                references.store(1, std::memory_order_release);
                return this;
            }
        }
        else
        {
            std::this_thread::yield();
        }
    }
}

void CTableSinus::relache()
{
    for (;;)
    {
        int n = references.load(std::memory_order_acquire);
        if (n == 0)
            return;
        if (n > 1)
        {
            if (references.compare_exchange_weak(n, n - 1, std::memory_order_acq_rel))
                return;
        }
        else if (n == 1)
        {
            if (references.compare_exchange_weak(n, -1, std::memory_order_acq_rel))
            {
                delete[] table;
                table = nullptr;
                references.store(0, std::memory_order_release);
                return;
            }
        }
        else
        {
            std::this_thread::yield();
        }
    }
}

const DescripteurTableSinus* CTableSinus::getDescripteur()
{
    return &descripteur;
}

int CTableSinus::nombreReferences()
{
    const int n = references.load(std::memory_order_acquire);
    return n < 0 ? 0 : n;
}

namespace
{
// Builds the table when the library is loaded and keeps it until unload.
struct DetenteurTableSinus
{
    CTableSinus table;
    DetenteurTableSinus() { table.acquiert(); }
    ~DetenteurTableSinus() { table.relache(); }
    DetenteurTableSinus(const DetenteurTableSinus&) = delete;
    DetenteurTableSinus& operator=(const DetenteurTableSinus&) = delete;
};

DetenteurTableSinus tableSinusStatique;
} // namespace
