// The plug-in's own skin over a bare frame, with the recording adapter: the
// controls made by the skin's factories from its real images.
#pragma once

#include "EssaiControles.h"

#include "gui/CNorvaInterfaceGUI.h"
#include "gui/CacheBitmaps.h"
#include "platform/gui/EcriturePng.h"

#include <filesystem>
#include <string>

namespace essai
{

// The frame's picture, to be looked at, in the build's folder of pictures.
inline bool ecrireRendu(CFrame* frame, const char* nom)
{
    std::filesystem::create_directories(TARVO_DOSSIER_RENDUS);
    return ecrireSurfacePng(frame->getSurface(), std::string(TARVO_DOSSIER_RENDUS) + "/" + nom);
}

struct CompteEditeur
{
    CompteEditeur() { ajouterEditeur(); }
    ~CompteEditeur() { retirerEditeur(); }
};

struct PeauEssai
{
    explicit PeauEssai(int largeur = 620, int hauteur = 800)
        : cadre(largeur, hauteur)
        , peau(cadre.frame)
    {
        peau.setInterfaceEffet(&effet);
    }
    CompteEditeur compte;
    AdaptateurEnregistreur effet;
    EcouteurEssai ecouteur;
    CadreEssai cadre;
    CNorvaInterfaceGUI peau;
};

} // namespace essai
