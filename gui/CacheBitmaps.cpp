#include "gui/CacheBitmaps.h"

#include "platform/gui/CBitmap.h"
#include "platform/os/ServicesSysteme.h"

#include <map>
#include <mutex>

namespace
{

// Built on first use, so that an editor made while other libraries are still
// being initialised finds it ready. Destroyed when the library unloads, it
// lets go of the bitmaps it still holds: a host that unloads us with an
// effect left open (or a program that never closes its effect) would
// otherwise lose them.
struct Cache
{
    std::mutex verrou;
    std::map<int, CBitmap*> cacheBitmaps;
    int nombreEditeurs = 0;

    ~Cache() { vider(); }

    void vider()
    {
        for (auto& entree : cacheBitmaps)
            entree.second->forget();
        cacheBitmaps.clear();
    }
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

} // namespace

CBitmap* getBitmap(int idRessource)
{
    Cache& c = cache();
    std::lock_guard<std::mutex> garde(c.verrou);
    auto trouve = c.cacheBitmaps.find(idRessource);
    if (trouve != c.cacheBitmaps.end())
        return trouve->second;
    CBitmap* bitmap = new CBitmap(idRessource);
    c.cacheBitmaps.emplace(idRessource, bitmap);
    return bitmap;
}

void definirCouleurTransparente(CBitmap* bitmap)
{
    Cache& c = cache();
    std::lock_guard<std::mutex> garde(c.verrou);
    if (bitmap->getTransparentColor() != kCouleurTransparente)
        bitmap->setTransparentColor(kCouleurTransparente);
}

void ajouterEditeur()
{
    Cache& c = cache();
    std::lock_guard<std::mutex> garde(c.verrou);
    ++c.nombreEditeurs;
}

void retirerEditeur()
{
    Cache& c = cache();
    std::lock_guard<std::mutex> garde(c.verrou);
    if (c.nombreEditeurs > 0 && --c.nombreEditeurs == 0)
        c.vider();
}

void viderCacheBitmaps()
{
    Cache& c = cache();
    std::lock_guard<std::mutex> garde(c.verrou);
    c.vider();
}

int getNombreEditeurs()
{
    Cache& c = cache();
    std::lock_guard<std::mutex> garde(c.verrou);
    return c.nombreEditeurs;
}

int64_t getTempsMs()
{
    return servicesSysteme().tempsMs();
}
