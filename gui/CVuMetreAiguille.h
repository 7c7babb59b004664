// The needle meter of the input peak: a background and a strip of needle
// frames, the frame chosen by where the level lies in a table of 64
// decibel thresholds.
#pragma once

#include "gui/CReceptionMiseAJourComposant.h"
#include "platform/gui/CControl.h"

#include <vector>

class CInterfaceEffetVst;

class CVuMetreAiguille : public CControl, public CReceptionMiseAJourComposant
{
public:
    static constexpr int kNombreSeuils = 64;

    // A frame count beyond the table's 64 entries is taken as 64.
    CVuMetreAiguille(const CRect& size, CControlListener* listener, int tag, CInterfaceEffetVst* effet,
                     int nombreImages, CBitmap* fond, CBitmap* aiguille);
    ~CVuMetreAiguille() override;

    void draw(CDrawContext* context) override;
    void recevoirValeur(int tag, float valeur) override;

    // The needle frame for a level: the interval (threshold i, threshold
    // i + 1] that holds it (a level on a threshold belongs to the interval
    // it closes), 0 at or below the first, the last frame above the last.
    int image(float niveau) const;
    float getNiveau() const { return niveau; }
    const std::vector<float>& getSeuils() const { return seuils; }
    static float seuilDb(int i);

private:
    CInterfaceEffetVst* effet;
    CBitmap* aiguille;
    int hauteurImage;
    int nombreImages;
    float niveau = 0.0f;
    std::vector<float> seuils;
};
