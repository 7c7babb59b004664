// The chunked render loop of the tests and the benchmarks.
#pragma once

#include <cstddef>

// Calls rend(position, count) over [0, total) in chunks of `morceau`
// samples, the last one shorter when the total is not a multiple.
template <class Rend>
void parMorceaux(size_t total, int morceau, Rend&& rend)
{
    const size_t pas = static_cast<size_t>(morceau);
    for (size_t p = 0; p < total; p += pas)
        rend(p, static_cast<int>(total - p < pas ? total - p : pas));
}
