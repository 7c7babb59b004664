/*
 * Keeps a view's rectangle, its background and its links to container and frame, and converts its
 * redraw requests to frame coordinates. attacher sets the links and detacher clears them; without
 * a frame, requests are dropped. Changing the rectangle or the drawing zone invalidates the old
 * area before the change and the new one after it.
 */
#include "platform/gui/CView.h"

#include "platform/gui/CBitmap.h"
#include "platform/gui/CDrawContext.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/CViewContainer.h"

CView::CView(const CRect& rect)
    : size(rect)
{
}

CView::~CView()
{
    // Nothing that points at the view may use it once it is gone.
    if (frame)
        frame->oublierVue(this);
    if (background)
        background->forget();
}

void CView::draw(CDrawContext* context)
{
    if (background)
        dessinerBitmap(context, background, size);
    setDirty(false);
}

void CView::dessinerBitmap(CDrawContext* context, const CBitmap* bitmap, const CRect& rect,
                           const CPoint& source) const
{
    if (transparency)
        bitmap->drawTransparent(context, rect, source);
    else
        bitmap->draw(context, rect, source);
}

void CView::setDirty(bool d)
{
    dirty = d;
}

void CView::setViewSize(const CRect& rect)
{
    if (rect == size)
        return;
    invaliderZone(getZoneDessin());
    const int dh = rect.left - size.left, dv = rect.top - size.top;
    size = rect;
    // A declared zone follows the move but keeps its own size: a left edge going from 10 to 15
    // shifts it by 5.
    if (zoneDessinDeclaree)
        zoneDessin.offset(dh, dv);
    invaliderZone(getZoneDessin());
}

CRect CView::getZoneDessin() const
{
    return zoneDessinDeclaree ? zoneDessin : size;
}

void CView::setZoneDessin(const CRect& zone)
{
    invaliderZone(getZoneDessin());
    zoneDessin = zone;
    zoneDessinDeclaree = true;
    invaliderZone(getZoneDessin());
}

void CView::setBackground(CBitmap* bitmap)
{
    if (bitmap == background)
        return;
    // The view holds one reference on its background, dropped on replacement or destruction.
    if (bitmap)
        bitmap->remember();
    if (background)
        background->forget();
    background = bitmap;
    setDirty(true);
}

CPoint CView::getDecalageFrame() const
{
    CPoint decalage;
    // Stops before the frame, whose origin is not added: a panel at (10, 20) inside one at (100,
    // 50) gives (110, 70).
    for (const CViewContainer* c = parent; c && !c->estFrame(); c = c->getParentView())
        decalage.offset(c->getViewSize().left, c->getViewSize().top);
    return decalage;
}

void CView::attacher(CViewContainer* conteneur, CFrame* cadre)
{
    parent = conteneur;
    frame = cadre;
}

void CView::detacher()
{
    // Must precede the clearing below, which loses the frame.
    if (frame)
        frame->oublierVue(this);
    parent = nullptr;
    frame = nullptr;
}

void CView::invaliderZone(const CRect& zone)
{
    if (!frame || zone.isEmpty())
        return;
    CRect absolue = zone;
    const CPoint d = getDecalageFrame();
    absolue.offset(d.h, d.v);
    frame->invalider(absolue);
}

CFrame* CView::getFrameActif() const
{
    return frame ? frame : CFrame::frameEnEvenement();
}

void CView::doIdleStuff()
{
    if (CFrame* cadre = getFrameActif())
        cadre->doIdleStuff();
}
