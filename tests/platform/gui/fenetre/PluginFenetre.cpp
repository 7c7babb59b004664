// A VST 2.4 plug-in whose editor is a frame of the kit with a few stock
// controls, for driving real windows from outside (our host, a window
// system's test tools). Every change a control makes reaches the host as an
// automated parameter (audioMasterAutomate with the control's tag and
// value), between the begin and end of an edit where the control sends
// them, so the host's record of its callbacks is the test's oracle. The
// audio output is the input times parameter 0 (the fader), so a drag is
// heard.
//
//   tag 0  fader (CVerticalSlider), 0 at the bottom      at (20, 20)-(50, 220)
//   tag 1  kick button (CKickButton)                     at (70, 20)-(130, 50)
//   tag 2  wheel pad: each wheel step adds its distance  at (70, 70)-(130, 130)
//   tag 3  menu: "Sine", "-", "Square", "More" >, with check marks
//                                                         at (150, 20)-(300, 44)
//   tag 4  the submenu "More": "Noise", "Pulse"
//   tag 5  text field: its text read as a number        at (150, 70)-(300, 94)
#include "platform/gui/AEffGUIEditor.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CControlListener.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/CKickButton.h"
#include "platform/gui/COptionMenu.h"
#include "platform/gui/CTextEdit.h"
#include "platform/gui/CVerticalSlider.h"
#include "platform/vst/AudioEffectX.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(_WIN32)
#define EXPORTE extern "C" __declspec(dllexport)
#else
#define EXPORTE extern "C" __attribute__((visibility("default")))
#endif

namespace
{

constexpr int kLargeur = 320;
constexpr int kHauteur = 240;
constexpr int kParametres = 6;

enum Tag
{
    kTagFader = 0,
    kTagBouton = 1,
    kTagMolette = 2,
    kTagMenu = 3,
    kTagSousMenu = 4,
    kTagTexte = 5
};

CBitmap* bitmapUni(int largeur, int hauteur, uint32_t haut, uint32_t bas, int images = 1)
{
    ImageRgba image;
    image.largeur = largeur;
    image.hauteur = hauteur * images;
    image.pixels.resize(static_cast<size_t>(image.largeur) * image.hauteur);
    for (int y = 0; y < image.hauteur; ++y)
        for (int x = 0; x < largeur; ++x)
        {
            const bool bord = x == 0 || x == largeur - 1 || y % hauteur == 0 || y % hauteur == hauteur - 1;
            image.pixels[static_cast<size_t>(y) * largeur + x] =
                bord ? 0xFF202020u : (y < hauteur ? haut : bas);
        }
    return new CBitmap(std::move(image));
}

// Each wheel step adds its distance to the value, as an edit of its own.
class PaveMolette : public CControl
{
public:
    PaveMolette(const CRect& r, CControlListener* l, int t)
        : CControl(r, l, t)
    {
    }
    void draw(CDrawContext* c) override
    {
        c->setFillColor(CColor{40, 40, 90, 255});
        c->fillRect(size);
        // One bar per step, from the left.
        const int pas = static_cast<int>(value) % 12;
        c->setFillColor(CColor{120, 200, 255, 255});
        for (int i = 0; i < (pas < 0 ? -pas : pas); ++i)
            c->fillRect(CRect(size.left + 4 + 5 * i, size.top + 4, size.left + 8 + 5 * i, size.bottom - 4));
        setDirty(false);
    }
    bool onWheel(CDrawContext* c, const CPoint&, float distance) override
    {
        value += distance;
        beginEdit();
        if (listener)
            listener->valueChanged(c, this);
        endEdit();
        setDirty(true);
        return true;
    }
};

class EditeurFenetre : public AEffGUIEditor, public CControlListener
{
public:
    explicit EditeurFenetre(AudioEffect* e)
        : AEffGUIEditor(e)
    {
        rect = ERect{0, 0, kHauteur, kLargeur};
    }
    ~EditeurFenetre() override { fermerFrame(); }

    bool peutOuvrirFenetre() const override { return true; }

    bool open(void* ptr) override
    {
        AEffGUIEditor::open(ptr);
        CFrame* f = new CFrame(CRect(0, 0, kLargeur, kHauteur), ptr, this);
        f->setBackgroundColor(CColor{70, 110, 80, 255});

        CBitmap* piste = bitmapUni(30, 200, 0xFF505050u, 0xFF505050u);
        CBitmap* poignee = bitmapUni(30, 20, 0xFFFF9900u, 0xFFFF9900u);
        auto* fader = new CVerticalSlider(CRect(20, 20, 50, 220), this, kTagFader, 0, 200, poignee, piste,
                                          CPoint(0, 0), kBottom);
        fader->setValue(effect->getParameter(kTagFader));
        f->addView(fader);
        piste->forget();
        poignee->forget();

        CBitmap* bande = bitmapUni(60, 30, 0xFF3060C0u, 0xFFE0E040u, 2);
        f->addView(new CKickButton(CRect(70, 20, 130, 50), this, kTagBouton, 30, bande));
        bande->forget();

        f->addView(new PaveMolette(CRect(70, 70, 130, 130), this, kTagMolette));

        auto* menu = new COptionMenu(CRect(150, 20, 300, 44), this, kTagMenu, nullptr, nullptr, kCheckStyle);
        menu->addEntry("Sine");
        menu->addEntry("-");
        menu->addEntry("Square");
        auto* plus = new COptionMenu(CRect(0, 0, 0, 0), this, kTagSousMenu, nullptr, nullptr, kCheckStyle);
        plus->addEntry("Noise");
        plus->addEntry("Pulse");
        menu->addEntry(plus, "More");
        plus->forget();
        menu->setValue(0.0f);
        menu->checkEntry(0, true);
        menu->setBackColor(CColor{230, 230, 230, 255});
        menu->setFontColor(CColor{0, 0, 0, 255});
        f->addView(menu);

        auto* texte = new CTextEdit(CRect(150, 70, 300, 94), this, kTagTexte, "0.5");
        texte->setBackColor(CColor{255, 255, 255, 255});
        texte->setFontColor(CColor{0, 0, 0, 255});
        texte->setHoriAlign(kLeftText);
        f->addView(texte);
        return ouvrirFrame(f);
    }

    void close() override
    {
        fermerFrame();
        AEffGUIEditor::close();
    }

    void valueChanged(CDrawContext*, CControl* control) override
    {
        float valeur = control->getValue();
        if (auto* texte = dynamic_cast<CTextEdit*>(control))
            valeur = std::strtof(texte->getTexte().c_str(), nullptr);
        if (auto* menu = dynamic_cast<COptionMenu*>(control))
            for (int i = 0; i < menu->getNbEntries(); ++i)
                menu->checkEntry(i, i == menu->getCurrent());
        effect->setParameterAutomated(control->getTag(), valeur);
    }
};

class EffetFenetre : public AudioEffectX
{
public:
    explicit EffetFenetre(audioMasterCallback hote)
        : AudioEffectX(hote, 1, kParametres)
    {
        setNumInputs(2);
        setNumOutputs(2);
        setUniqueID(static_cast<int32_t>(0x4B74466Eu)); // "KtFn"
        canProcessReplacing();
        for (std::atomic<float>& p : parametres)
            p.store(0.0f, std::memory_order_relaxed);
        parametres[kTagFader].store(0.5f, std::memory_order_relaxed);
        new EditeurFenetre(this);
        annoncerEditeur();
    }

    void setParameter(int32_t index, float value) override
    {
        if (index >= 0 && index < kParametres)
            parametres[index].store(value, std::memory_order_relaxed);
    }
    float getParameter(int32_t index) override
    {
        return (index >= 0 && index < kParametres) ? parametres[index].load(std::memory_order_relaxed) : 0.0f;
    }

    void processReplacing(float** entrees, float** sorties, int32_t n) override
    {
        const float gain = parametres[kTagFader].load(std::memory_order_relaxed);
        for (int c = 0; c < 2; ++c)
            for (int32_t i = 0; i < n; ++i)
                sorties[c][i] = entrees[c][i] * gain;
    }

private:
    // Written by the interface thread, read by the audio thread.
    std::atomic<float> parametres[kParametres];
};

} // namespace

EXPORTE AEffect* VSTPluginMain(audioMasterCallback hote)
{
    if (!hote || hote(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    EffetFenetre* e = new (std::nothrow) EffetFenetre(hote);
    return e ? e->getAeffect() : nullptr;
}
