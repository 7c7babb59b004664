// What the controls' tests share: a recording adapter that answers from
// tables, strips made in memory whose frame k is painted in its own colour,
// and a bare frame with scripted mouse input.
#pragma once

#include "gui/CInterfaceEffetVst.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CControl.h"
#include "platform/gui/CControlListener.h"
#include "platform/gui/CDrawContext.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/EntreeScriptee.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace essai
{

struct Appel
{
    std::string nom;
    int a;
    float v;
    bool operator==(const Appel& o) const { return nom == o.nom && a == o.a && v == o.v; }
};

inline std::ostream& operator<<(std::ostream& os, const Appel& c)
{
    return os << c.nom << "(" << c.a << ", " << c.v << ")";
}

// Every call the controls make, with its arguments; the answers come from
// the tables, 0 and the empty text otherwise.
class AdaptateurEnregistreur : public CInterfaceEffetVst
{
public:
    AdaptateurEnregistreur()
        : CInterfaceEffetVst(nullptr)
    {
    }
    float getParametre(int tag) override { return parametres[tag]; }
    float getValeurDefaut(int tag) override
    {
        noter("getValeurDefaut", tag, 0.0f);
        return defauts[tag];
    }
    void setValeurDefaut(int tag, float v) override { noter("setValeurDefaut", tag, v); }
    void setParametreAutomatise(int tag, float v) override { noter("setParametreAutomatise", tag, v); }
    void etatSouris(int b, int tag) override { noter("etatSouris", tag, static_cast<float>(b)); }
    float getPasMolette() override { return pasMolette; }
    float getEtatLed(int tag) override { return leds[tag]; }
    void clicLed(int tag, float v) override { noter("clicLed", tag, v); }
    int getApparence(int tag) override { return apparences.count(tag) ? apparences[tag] : -1; }
    int jouerNote(int note, int velocite) override
    {
        noter("jouerNote", note, static_cast<float>(velocite));
        return garderNotes && velocite > 0;
    }
    void getValeursMatrice(int, float* sortie, int n) override
    {
        for (int i = 0; i < n; ++i)
            sortie[i] = i < static_cast<int>(matrice.size()) ? matrice[static_cast<size_t>(i)] : 0.0f;
        noter("getValeursMatrice", n, 0.0f);
    }
    const char* getTexteParametre(int tag) override { return textes[tag].c_str(); }
    const char* getNomParametre(int tag) override { return noms[tag].c_str(); }
    const char* getUniteParametre(int tag) override { return unites[tag].c_str(); }

    // The calls of one name, in order.
    std::vector<Appel> appelsDe(const std::string& nom) const
    {
        std::vector<Appel> r;
        for (const Appel& c : appels)
            if (c.nom == nom)
                r.push_back(c);
        return r;
    }

    std::map<int, float> parametres;
    std::map<int, float> defauts;
    std::map<int, float> leds;
    std::map<int, int> apparences;
    std::map<int, std::string> textes, noms, unites;
    std::vector<float> matrice;
    float pasMolette = 0.01f;
    bool garderNotes = false;
    std::vector<Appel> appels;

private:
    void noter(const char* nom, int a, float v) { appels.push_back({nom, a, v}); }
};

struct EcouteurEssai : CControlListener
{
    void valueChanged(CDrawContext*, CControl* control) override { valeurs.push_back(control->getValue()); }
    std::vector<float> valeurs;
};

inline uint32_t couleurImage(int k)
{
    return pixelArgb(255, static_cast<uint8_t>(10 + 40 * k), static_cast<uint8_t>(200 - 30 * k),
                     static_cast<uint8_t>(7 + 20 * k));
}

inline ImageRgba imageUnie(int largeur, int hauteur, uint32_t argb)
{
    ImageRgba image;
    image.largeur = largeur;
    image.hauteur = hauteur;
    image.pixels.assign(static_cast<size_t>(largeur) * static_cast<size_t>(hauteur), argb);
    return image;
}

// A strip of `images` frames; frame k in couleurImage(k). Owned by the caller.
inline CBitmap* bande(int largeur, int hauteurImage, int images)
{
    ImageRgba image = imageUnie(largeur, hauteurImage * images, 0);
    for (int k = 0; k < images; ++k)
        for (int i = 0; i < hauteurImage * largeur; ++i)
            image.pixels[static_cast<size_t>(k * hauteurImage * largeur + i)] = couleurImage(k);
    return new CBitmap(std::move(image));
}

inline CBitmap* unie(int largeur, int hauteur, uint32_t argb)
{
    return new CBitmap(imageUnie(largeur, hauteur, argb));
}

// Which frame of the strips above a pixel shows, -1 for none.
inline int imageAffichee(uint32_t pixel)
{
    for (int k = 0; k < 64; ++k)
        if (pixel == couleurImage(k))
            return k;
    return -1;
}

// A bare frame (no editor) with scripted input.
struct CadreEssai
{
    CadreEssai(int largeur = 200, int hauteur = 200)
        : frame(new CFrame(CRect(0, 0, largeur, hauteur), nullptr, nullptr))
    {
        frame->setSourceEntree(&souris);
    }
    ~CadreEssai() { frame->forget(); }

    // A press at the first sample with its buttons, then one sample per pass.
    void glisser(std::vector<EchantillonSouris> echantillons)
    {
        const EchantillonSouris appui = echantillons.front();
        souris.rejouer(std::move(echantillons));
        frame->souris(appui.position, appui.boutons);
    }
    void molette(CPoint ou, int boutons, float distance)
    {
        souris.rejouer({{ou, boutons}});
        frame->molette(distance);
    }
    uint32_t pixel(int x, int y) { return frame->getSurface().ligne(y)[x]; }
    int imageEn(int x, int y) { return imageAffichee(pixel(x, y)); }
    void dessiner() { frame->draw(); }

    CFrame* frame;
    EntreeScriptee souris;
};

} // namespace essai
