// The plug-in's skin: the style records of every control kind, taken from
// the skin's images by resource id through the shared bitmap cache. A
// record's index in its list is the style number the front panel names.
#pragma once

#include "gui/CInterfaceComposantGraphique.h"

class CNorvaInterfaceGUI : public CInterfaceComposantGraphique
{
public:
    explicit CNorvaInterfaceGUI(CViewContainer* parentDefaut);
    ~CNorvaInterfaceGUI() override;

protected:
    void initStylesBoutonLineaire() override;
    void initStylesBoutonRotatif() override;
    void initStylesBoutonRotatifDouble() override;
    void initStylesSwitch() override;
    void initStylesSwitchXPos() override;
    void initStylesLed() override;
    void initStylesKick() override;
    void initStylesChoix() override;
    void initStylesTexte() override;
    void initStylesPopUp() override;
    void initStylesClavier() override;
    void initStylesMatrice() override;
    void initStylesVuMetre() override;
    void initStylesVuMetre2() override;
    void initStylesVuMetreAiguille() override;
};
