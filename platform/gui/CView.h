// The base of everything the frame shows: a rectangle in its container's
// coordinates, an optional background bitmap, and the mouse, wheel, key and
// drawing operations its subclasses override. Views are reference counted;
// the container a view is attached to holds it.
#pragma once

#include "platform/gui/CPoint.h"
#include "platform/gui/CRect.h"
#include "platform/gui/CReferenceCounter.h"

class CBitmap;
class CDrawContext;
class CFrame;
class CViewContainer;
struct VstKeyCode;

class CView : public CReferenceCounter
{
public:
    explicit CView(const CRect& size);
    ~CView() override;

    virtual void draw(CDrawContext* context);
    // updateRect in the view's own (container) coordinates.
    virtual void drawRect(CDrawContext* context, const CRect& updateRect) { draw(context); }
    // where is in the container's coordinates; buttons -1: read them from
    // the context.
    virtual void mouse(CDrawContext* context, CPoint& where, int buttons = -1) {}
    virtual bool onWheel(CDrawContext* context, const CPoint& where, float distance) { return false; }
    // 1 when the key was used, -1 otherwise.
    virtual int onKeyDown(VstKeyCode& key) { return -1; }
    virtual void takeFocus(CDrawContext* context = nullptr) {}
    virtual void looseFocus(CDrawContext* context = nullptr) {}

    virtual void setDirty(bool dirty = true);
    virtual bool isDirty() const { return dirty; }

    void setMouseEnabled(bool enabled) { mouseEnabled = enabled; }
    bool getMouseEnabled() const { return mouseEnabled; }
    void setTransparency(bool on) { transparency = on; }
    bool getTransparency() const { return transparency; }

    virtual void setViewSize(const CRect& rect);
    const CRect& getViewSize() const { return size; }
    void getViewSize(CRect& rect) const { rect = size; }
    int getWidth() const { return size.width(); }
    int getHeight() const { return size.height(); }
    virtual bool hitTest(const CPoint& where) const { return size.pointInside(where); }

    // The rectangle the view draws into, in its container's coordinates:
    // its own size unless it declared wider bounds (images that reach past
    // the view). Redraws are asked and clipped for this rectangle.
    CRect getZoneDessin() const;
    void setZoneDessin(const CRect& zone);

    virtual void setBackground(CBitmap* bitmap);
    CBitmap* getBackground() const { return background; }

    // The frame and the container while attached; null once detached.
    CFrame* getFrame() const { return frame; }
    CViewContainer* getParentView() const { return parent; }
    bool isAttached() const { return frame != nullptr; }
    // From this view's coordinates to the frame's (the sum of the origins of
    // the containers holding it).
    CPoint getDecalageFrame() const;

    // A pass of the window system inside a mouse loop: input, the editor's
    // timed tick, the redraw of dirty views, the host's idle. Works on for a
    // view that its own callback detached, through the frame handling the
    // event.
    void doIdleStuff();

    virtual bool estConteneur() const { return false; }

protected:
    friend class CViewContainer;
    friend class CFrame;
    // Attaching and detaching reach the whole subtree.
    virtual void attacher(CViewContainer* conteneur, CFrame* cadre);
    virtual void detacher();
    // Asks the frame to redraw this rectangle, given in the view's
    // coordinates.
    void invaliderZone(const CRect& zone);
    // A bitmap drawn into rect from its point source, its transparent colour
    // left out while the view is transparent.
    void dessinerBitmap(CDrawContext* context, const CBitmap* bitmap, const CRect& rect,
                        const CPoint& source = CPoint(0, 0)) const;
    // The frame of the view, else the frame dispatching the current event.
    CFrame* getFrameActif() const;

    CRect size;
    CRect zoneDessin;
    bool zoneDessinDeclaree = false;
    CBitmap* background = nullptr;
    CFrame* frame = nullptr;
    CViewContainer* parent = nullptr;
    bool dirty = false;
    bool mouseEnabled = true;
    bool transparency = false;
};
