#include "gui/CacheBitmaps.h"

#include "platform/gui/CBitmap.h"
#include "platform/os/ServicesSysteme.h"

#include <map>
#include <mutex>

namespace
{

// Built on first use, so that an editor made while other libraries are still
// being initialised finds it ready. At unload the map's storage is freed and
// nothing more is released: by then no editor is left to have kept a bitmap.
struct Cache
{
    std::mutex verrou;
    std::map<int, CBitmap*> cacheBitmaps;
    int nombreEditeurs = 0;
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

void vider(Cache& c)
{
    for (auto& entree : c.cacheBitmaps)
        entree.second->forget();
    c.cacheBitmaps.clear();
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
        vider(c);
}

void viderCacheBitmaps()
{
    Cache& c = cache();
    std::lock_guard<std::mutex> garde(c.verrou);
    vider(c);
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
