// Keeps a view alive for the length of a call made on it: a callback that
// releases the view (a panel closed from its own button) frees it only once
// the call has returned.
#pragma once

#include "platform/gui/CView.h"

class GardeVue
{
public:
    explicit GardeVue(CView* v)
        : vue(v)
    {
        if (vue)
            vue->remember();
    }
    ~GardeVue()
    {
        if (vue)
            vue->forget();
    }
    GardeVue(const GardeVue&) = delete;
    GardeVue& operator=(const GardeVue&) = delete;

private:
    CView* vue;
};
