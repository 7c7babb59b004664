// Shared ownership for the kit's bitmaps and views: whoever keeps an object
// beyond the call that gave it calls remember(), and forget() when done; the
// last forget() deletes it. A new object starts with one reference, its
// creator's. The count is atomic: the skin's bitmaps are shared by the
// windows of every plug-in instance, which hosts may run on different
// threads.
#pragma once

#include <atomic>

class CReferenceCounter
{
public:
    CReferenceCounter() = default;
    CReferenceCounter(const CReferenceCounter&) = delete;
    CReferenceCounter& operator=(const CReferenceCounter&) = delete;
    virtual ~CReferenceCounter() = default;

    void remember() { references.fetch_add(1, std::memory_order_relaxed); }
    void forget()
    {
        if (references.fetch_sub(1, std::memory_order_acq_rel) <= 1)
            delete this;
    }
    int getNbReference() const { return references.load(std::memory_order_relaxed); }

private:
    std::atomic<int> references{1};
};
