/*
 * Appends to and compacts a fixed array of connections, publishing each change through an atomic
 * count.
 */
#include "dsp/blocks/ListeEntrees.h"

int ajouteEntree(EntreeModulation entree, EntreeModulation* entries, std::atomic<int>* count, int slots)
{
    const int n = count->load(std::memory_order_acquire);
    // One slot stays unused: with slots at 2, a second entry is refused.
    if (n >= slots - 1)
        return ResultatConnexion::ListePleine;
    entries[n] = entree;
    count->store(n + 1, std::memory_order_release);
    return ResultatConnexion::Acceptee;
}

void retireEntree(EntreeModulation* entries, std::atomic<int>* count, int sourceId)
{
    int n = count->load(std::memory_order_acquire);
    int i = 0;
    while (i < n)
    {
        // After a removal i stays put, since the next entry has moved into its place.
        if (entries[i].sourceId == sourceId)
        {
            for (int j = i; j + 1 < n; ++j)
                entries[j] = entries[j + 1];
            --n;
            count->store(n, std::memory_order_release);
        }
        else
        {
            ++i;
        }
    }
}
