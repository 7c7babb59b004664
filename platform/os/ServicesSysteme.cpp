/*
 * Resolves the services on each call: the stored replacement if there is one, otherwise the
 * platform's own; replacements are never deleted here.
 */
#include "platform/os/ServicesSysteme.h"

#include <atomic>

namespace
{
std::atomic<ServicesSysteme*> remplacants{nullptr};
}

ServicesSysteme& servicesSysteme()
{
    ServicesSysteme* s = remplacants.load(std::memory_order_acquire);
    return s ? *s : servicesPlateforme();
}

void remplacerServicesSysteme(ServicesSysteme* services)
{
    remplacants.store(services, std::memory_order_release);
}
