// An image of the skin, decoded once from the plug-in's resources (a PNG
// resource through libpng, otherwise a bitmap resource), drawn opaquely,
// with a transparent colour or blended by its alpha. A missing or corrupt
// resource gives an empty 0 x 0 bitmap that draws nothing.
#pragma once

#include "platform/gui/CColor.h"
#include "platform/gui/CPoint.h"
#include "platform/gui/CRect.h"
#include "platform/gui/CReferenceCounter.h"
#include "platform/gui/ImageRgba.h"

#include <atomic>

class CDrawContext;

class CBitmap : public CReferenceCounter
{
public:
    explicit CBitmap(int resourceId);
    explicit CBitmap(ImageRgba image);
    ~CBitmap() override = default;

    int getWidth() const { return image.largeur; }
    int getHeight() const { return image.hauteur; }
    int getResourceId() const { return resourceId; }
    bool isLoaded() const { return !image.vide(); }
    // How many images were decoded from resources in this process.
    static long nombreDecodages() { return decodages.load(std::memory_order_relaxed); }
    const ImageRgba& getImage() const { return image; }

    // Pixels of exactly this colour (fully opaque) vanish wherever the
    // bitmap is drawn transparently.
    void setTransparentColor(const CColor& couleur);
    void setTransparentColor(uint8_t red, uint8_t green, uint8_t blue)
    {
        setTransparentColor(CColor{red, green, blue, 255});
    }
    CColor getTransparentColor() const { return transparente; }
    void setNoAlpha(bool sansAlpha) { ignorerAlpha = sansAlpha; }

    // The part of the image that starts at `offset` (a frame of a strip is
    // chosen by its vertical offset) drawn into `rect`, in the context's
    // coordinates; what lies outside the image or the context's clip is left
    // alone. draw() blends pixels that are not opaque; drawTransparent() also
    // leaves out the transparent colour; drawAlphaBlend() scales every
    // pixel's coverage by alpha (255 = as draw()).
    void draw(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint(0, 0)) const;
    void drawTransparent(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint(0, 0)) const;
    void drawAlphaBlend(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint(0, 0),
                        uint8_t alpha = 255) const;

private:
    enum class Mode
    {
        Opaque,
        Transparent,
        Alpha
    };
    void dessiner(CDrawContext* context, const CRect& rect, const CPoint& offset, Mode mode,
                  uint8_t alpha) const;

    static std::atomic<long> decodages;

    ImageRgba image;
    int resourceId = -1;
    bool aDesPixelsTranslucides = false;
    bool ignorerAlpha = false;
    CColor transparente{0, 0, 0, 0};
    uint32_t pixelTransparent = 0;
    bool transparenceDefinie = false;
};
