// What the kit's tests share: images made in memory, an effect and an
// editor over a recording host, a listener that records, and a frame with
// scripted input.
#pragma once

#include "HoteFactice.h"
#include "platform/gui/AEffGUIEditor.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CControl.h"
#include "platform/gui/CControlListener.h"
#include "platform/gui/CDrawContext.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/EntreeScriptee.h"
#include "platform/vst/AudioEffectX.h"

#include <functional>
#include <vector>

namespace essai
{

inline ImageRgba imageUnie(int largeur, int hauteur, uint32_t argb)
{
    ImageRgba image;
    image.largeur = largeur;
    image.hauteur = hauteur;
    image.pixels.assign(static_cast<size_t>(largeur) * hauteur, argb);
    return image;
}

// The colour of frame k of the strips made here.
inline uint32_t couleurImage(int k)
{
    return pixelArgb(255, static_cast<uint8_t>(10 + 40 * k), static_cast<uint8_t>(200 - 30 * k),
                     static_cast<uint8_t>(7 * k));
}

inline CBitmap* bande(int largeur, int hauteurImage, int images)
{
    ImageRgba image = imageUnie(largeur, hauteurImage * images, 0);
    for (int k = 0; k < images; ++k)
        for (int y = 0; y < hauteurImage; ++y)
            for (int x = 0; x < largeur; ++x)
                image.pixels[static_cast<size_t>(k * hauteurImage + y) * largeur + x] = couleurImage(k);
    return new CBitmap(std::move(image));
}

inline uint32_t pixel(CFrame& frame, int x, int y)
{
    return frame.getSurface().ligne(y)[x];
}

struct EffetEssai : AudioEffectX
{
    EffetEssai()
        : AudioEffectX(&HoteFactice::rappel, 1, 0)
    {
        HoteFactice::courant().reinitialiser();
    }
    void processReplacing(float**, float**, int32_t) override {}
};

// An editor with a frame of the given size; counts its timed ticks.
struct EditeurEssai : AEffGUIEditor
{
    EditeurEssai(AudioEffect* effet, int largeur, int hauteur)
        : AEffGUIEditor(effet)
    {
        frame = new CFrame(CRect(0, 0, largeur, hauteur), nullptr, this);
        rect = ERect{0, 0, static_cast<int16_t>(hauteur), static_cast<int16_t>(largeur)};
    }
    void idle() override
    {
        ++ticks;
        if (pendantTick)
            pendantTick();
        AEffGUIEditor::idle();
    }
    bool peutOuvrirFenetre() const override { return avecFenetre; }

    int ticks = 0;
    bool avecFenetre = false;
    std::function<void()> pendantTick;
};

struct Changement
{
    int tag;
    float valeur;
};

struct EcouteurEssai : CControlListener
{
    void valueChanged(CDrawContext*, CControl* control) override
    {
        changements.push_back({control->getTag(), control->getValue()});
        if (action)
            action(control);
    }
    std::vector<float> valeurs() const
    {
        std::vector<float> v;
        for (const Changement& c : changements)
            v.push_back(c.valeur);
        return v;
    }
    std::vector<Changement> changements;
    std::function<void(CControl*)> action;
};

// A view that paints its drawing zone in one colour and counts its draws,
// with the clip each draw had.
struct VuePeinte : CView
{
    VuePeinte(const CRect& rect, uint32_t argb)
        : CView(rect)
        , couleur(argb)
    {
    }
    void draw(CDrawContext* context) override
    {
        ++dessins;
        clips.push_back(context->getClipRect());
        CColor c{static_cast<uint8_t>(couleur >> 16), static_cast<uint8_t>(couleur >> 8),
                 static_cast<uint8_t>(couleur), 255};
        context->setFillColor(c);
        context->fillRect(getZoneDessin());
        setDirty(false);
    }
    void mouse(CDrawContext*, CPoint& where, int buttons) override
    {
        clics.push_back(where);
        if (action)
            action();
    }
    uint32_t couleur;
    int dessins = 0;
    std::vector<CRect> clips;
    std::vector<CPoint> clics;
    std::function<void()> action;
};

} // namespace essai
