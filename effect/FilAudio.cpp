#include "effect/FilAudio.h"

namespace
{

// In a library loaded at run time, an ordinary thread-local variable gets its
// storage on a thread's first use of it, from the heap; the first callback
// of a host's audio thread would allocate. The initial-exec model puts it in
// the space the loader keeps for such libraries instead.
#if defined(__ELF__)
#define TARVO_TLS_FIXE __attribute__((tls_model("initial-exec")))
#else
#define TARVO_TLS_FIXE
#endif

thread_local bool dansRappelAudio TARVO_TLS_FIXE = false;

} // namespace

GardeFilAudio::GardeFilAudio()
    : precedent(dansRappelAudio)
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
