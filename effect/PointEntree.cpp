// The plug-in's exported entry: the host passes its callback and receives the
// effect's descriptor. Exported as VSTPluginMain and, for older hosts, main.
#include <new>

#include "effect/CNorva.h"

#if defined(_WIN32)
#define TARVO_EXPORTE extern "C" __declspec(dllexport)
#else
#define TARVO_EXPORTE extern "C" __attribute__((visibility("default")))
#endif

namespace
{

AEffect* creerEffet(audioMasterCallback audioMaster)
{
    // A host that answers 0 to the version question is not one we can serve.
    if (!audioMaster || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    CNorva* effet = new (std::nothrow) CNorva(audioMaster);
    return effet ? effet->getAeffect() : nullptr;
}

} // namespace

TARVO_EXPORTE AEffect* VSTPluginMain(audioMasterCallback audioMaster)
{
    return creerEffet(audioMaster);
}

#if !defined(_WIN32)
// On Windows the module definition file exports main as an alias of
// VSTPluginMain; elsewhere it is a function of its own name.
// C++ reserves the name main for programs, so the symbol is named directly.
TARVO_EXPORTE AEffect* entreePrincipale(audioMasterCallback audioMaster) __asm__("main");
TARVO_EXPORTE AEffect* entreePrincipale(audioMasterCallback audioMaster)
{
    return creerEffet(audioMaster);
}
#endif
