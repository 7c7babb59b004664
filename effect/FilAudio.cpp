#include "effect/FilAudio.h"

namespace {

thread_local bool dansRappelAudio = false;

}  // namespace

GardeFilAudio::GardeFilAudio() : precedent(dansRappelAudio)
{
    dansRappelAudio = true;
}

GardeFilAudio::~GardeFilAudio()
{
    dansRappelAudio = precedent;
}

bool estFilAudio()
{
    return dansRappelAudio;
}
