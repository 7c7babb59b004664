/*
 * Measures one frame of a knob's strip and completes the hot zone from it.
 */
#include "gui/CStyleBoutonRotatif.h"

#include "gui/MesuresBitmap.h"

// The zone defaults read largeurImage and hauteurImage, so these must stay declared before the
// zone fields: members are initialised in declaration order.
CStyleBoutonRotatif::CStyleBoutonRotatif(CBitmap* bandeDonnee, int images, bool transparenceDonnee,
                                         int demiLargeur, int demiHauteur, int centreX, int centreY,
                                         float facteur)
    : bande(bandeDonnee)
    , largeurImage(largeurBitmap(bandeDonnee))
    , hauteurImage(hauteurImageBande(bandeDonnee, images))
    , nombreImages(images)
    , transparence(transparenceDonnee)
    , demiLargeurZone(valeurOuDefaut(demiLargeur, largeurImage / 2))
    , demiHauteurZone(valeurOuDefaut(demiHauteur, hauteurImage / 2))
    , centreXZone(valeurOuDefaut(centreX, largeurImage / 2))
    , centreYZone(valeurOuDefaut(centreY, hauteurImage / 2))
    , facteurFin(facteur)
{
    rendreTransparent(bande);
}
