/*
 * Holds an ordered list of child views and passes drawing, mouse and wheel calls down to them,
 * moving from the outer coordinates to its own at each level. Points and zones are shifted by
 * minus the container's origin while the context's offset grows by the same origin, so a child's
 * drawing lands in the right place. Clip and offset are put back before each call returns. List
 * order is stacking order: children are drawn first to last and hit-tested last to first.
 */
#include "platform/gui/CViewContainer.h"

#include "platform/gui/CBitmap.h"
#include "platform/gui/CDrawContext.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/GardeVue.h"

#include <algorithm>

CViewContainer::CViewContainer(const CRect& rect, CFrame*, CBitmap* fond)
    : CView(rect)
{
    if (fond)
        setBackground(fond);
}

CViewContainer::~CViewContainer()
{
    // Done here, while this object is still a container with its frame and parent set, so the
    // children can still invalidate their areas.
    removeAll(true);
}

bool CViewContainer::addView(CView* vue)
{
    // A view has one parent at a time, and a frame is never nested. No reference is taken here:
    // the container uses the one the caller had, which removeView gives up through forget.
    if (!vue || vue == this || vue->parent ||
        (vue->estConteneur() && static_cast<CViewContainer*>(vue)->estFrame()))
        return false;
    vues.push_back(vue);
    vue->parent = this;
    // Without a frame only the parent is set; the child gets its frame later, when attacher runs
    // on this container.
    if (frame)
    {
        vue->attacher(this, frame);
        vue->invaliderZone(vue->getZoneDessin());
        vue->setDirty(true);
    }
    return true;
}

bool CViewContainer::removeView(CView* vue, bool withForget)
{
    auto it = std::find(vues.begin(), vues.end(), vue);
    if (it == vues.end())
        return false;
    // What the view covered is drawn again without it.
    vue->invaliderZone(vue->getZoneDessin());
    // The invalidation above needs the view's frame and parent, so it comes before detacher. The
    // release comes last because it may destroy the view.
    vues.erase(it);
    vue->detacher();
    vue->parent = nullptr;
    if (withForget)
        vue->forget();
    return true;
}

void CViewContainer::removeAll(bool withForget)
{
    // Ends only when the list is empty, so an override of removeView must really take the view
    // out.
    while (!vues.empty())
        removeView(vues.back(), withForget);
}

bool CViewContainer::isChild(const CView* vue) const
{
    return std::find(vues.begin(), vues.end(), vue) != vues.end();
}

CView* CViewContainer::getView(int index) const
{
    return (index >= 0 && index < getNbViews()) ? vues[static_cast<size_t>(index)] : nullptr;
}

void CViewContainer::setBackgroundColor(const CColor& couleur)
{
    backgroundColor = couleur;
    avecCouleurFond = true;
    setDirty(true);
}

void CViewContainer::attacher(CViewContainer* conteneur, CFrame* cadre)
{
    CView::attacher(conteneur, cadre);
    changerFrame(cadre);
}

void CViewContainer::detacher()
{
    changerFrame(nullptr);
    CView::detacher();
}

void CViewContainer::changerFrame(CFrame* cadre)
{
    for (CView* v : vues)
    {
        if (cadre)
            v->attacher(this, cadre);
        else
            v->detacher();
        // Detaching a child clears its parent, yet it stays in this list when the whole subtree
        // loses its frame; the link is restored so that it can be attached again with the
        // container.
        v->parent = this;
    }
}

void CViewContainer::draw(CDrawContext* context)
{
    drawRect(context, size);
}

void CViewContainer::drawRect(CDrawContext* context, const CRect& updateRect)
{
    CRect zone = updateRect;
    zone.bound(size);
    if (zone.isEmpty() || !context)
        return;
    const CRect ancienClip = context->getClipRect();
    const CPoint ancienDecalage = context->getOffset();
    // The clip is kept in the context's absolute coordinates, so the zone is shifted by the offset
    // in force, then cut to the outer clip. An empty result returns before the context is altered.
    CRect clip = zone;
    clip.offset(ancienDecalage.h, ancienDecalage.v);
    clip.bound(ancienClip);
    if (clip.isEmpty())
        return;
    context->setClipRect(clip);

    // The background is drawn before the offset moves, because size is in the outer coordinates.
    // The bitmap wins over the colour.
    if (background)
        background->draw(context, size);
    else if (avecCouleurFond)
    {
        context->setFillColor(backgroundColor);
        context->fillRect(size);
    }

    context->setOffset(CPoint(ancienDecalage.h + size.left, ancienDecalage.v + size.top));
    // For a container whose left is 100, an update from 120 to 150 becomes 20 to 50 for the
    // children.
    zone.offset(-size.left, -size.top);
    dessinerEnfants(context, zone);
    context->setOffset(ancienDecalage);
    context->setClipRect(ancienClip);
}

void CViewContainer::dessinerEnfants(CDrawContext* context, const CRect& zoneLocale)
{
    const CRect clipConteneur = context->getClipRect();
    const CPoint decalage = context->getOffset();
    for (size_t i = 0; i < vues.size(); ++i)
    {
        CView* v = vues[i];
        CRect zone = v->getZoneDessin();
        if (!zone.rectOverlap(zoneLocale))
            continue;
        // A nested container gets the whole local zone, since its drawRect cuts it to its own size
        // and restores the context itself. Other views are clipped here to their drawing zone.
        if (v->estConteneur())
        {
            v->drawRect(context, zoneLocale);
            continue;
        }
        zone.bound(zoneLocale);
        CRect clip = zone;
        clip.offset(decalage.h, decalage.v);
        clip.bound(clipConteneur);
        if (clip.isEmpty())
            continue;
        context->setClipRect(clip);
        v->drawRect(context, zone);
        context->setClipRect(clipConteneur);
        context->setOffset(decalage);
    }
}

CView* CViewContainer::getViewAt(const CPoint& local, bool deep) const
{
    for (size_t i = vues.size(); i-- > 0;)
    {
        CView* v = vues[i];
        if (!v->getMouseEnabled() || !v->hitTest(local))
            continue;
        if (deep && v->estConteneur())
        {
            CPoint dedans = local;
            dedans.offset(-v->getViewSize().left, -v->getViewSize().top);
            if (CView* feuille = static_cast<CViewContainer*>(v)->getViewAt(dedans, true))
                return feuille;
        }
        // Reached in a deep search too when no child of a nested container is hit: the container
        // itself is then the answer.
        return v;
    }
    return nullptr;
}

void CViewContainer::mouse(CDrawContext* context, CPoint& where, int buttons)
{
    // A copy is shifted, so the caller's point stays as it was. With the origin at (100, 50), a
    // point at (130, 60) reaches the child as (30, 10).
    CPoint local = where;
    local.offset(-size.left, -size.top);
    CView* cible = getViewAt(local, false);
    if (!cible || !context)
        return;
    GardeVue garde(cible);
    const CPoint ancien = context->getOffset();
    context->setOffset(CPoint(ancien.h + size.left, ancien.v + size.top));
    cible->mouse(context, local, buttons);
    context->setOffset(ancien);
}

bool CViewContainer::onWheel(CDrawContext* context, const CPoint& where, float distance)
{
    CPoint local = where;
    local.offset(-size.left, -size.top);
    CView* cible = getViewAt(local, false);
    if (!cible || !context)
        return false;
    GardeVue garde(cible);
    const CPoint ancien = context->getOffset();
    context->setOffset(CPoint(ancien.h + size.left, ancien.v + size.top));
    // Only the topmost child under the point is asked; if it declines, no view beneath it is
    // tried.
    const bool pris = cible->onWheel(context, local, distance);
    context->setOffset(ancien);
    return pris;
}

void CViewContainer::collecterSales(const CPoint& decalage, std::vector<CView*>& sales,
                                    std::vector<CRect>& zones)
{
    for (CView* v : vues)
    {
        // A dirty container does not stop the descent, so it can be listed ahead of its own dirty
        // children. sales and zones grow together and match by index.
        if (v->isDirty())
        {
            CRect zone = v->getZoneDessin();
            zone.offset(decalage.h, decalage.v);
            sales.push_back(v);
            zones.push_back(zone);
        }
        if (v->estConteneur())
        {
            CPoint interieur = decalage;
            interieur.offset(v->getViewSize().left, v->getViewSize().top);
            static_cast<CViewContainer*>(v)->collecterSales(interieur, sales, zones);
        }
    }
}
