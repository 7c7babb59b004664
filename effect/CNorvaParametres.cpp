// Parameter set and get of the effect object. The parameter model (table,
// stored words, texts, application to the engine) replaces this file; until
// then no parameter is stored.
#include "effect/CNorva.h"

void CNorva::setParameter(int32_t, float) {}

float CNorva::getParameter(int32_t)
{
    return 0.0f;
}

void CNorva::setParameterAutomated(int32_t index, float value)
{
    changementExterne = 0;
    setParameter(index, value);
    changementExterne = 1;
}
