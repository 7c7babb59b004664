// The X11 window of a frame on a real display (the window tests run this
// under Xvfb; without a display only the first test runs, the others are
// skipped). The display's own answers are the oracle: the pixels read back
// from the window, its place in the window tree, the error handler left in
// place, the process's open descriptors.
// GoogleTest first: Xlib defines None, which it uses as a name.
#include <gtest/gtest.h>

#include "platform/gui/CDrawContext.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/CView.h"
#include "platform/gui/x11/FenetreX11.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

int descripteursOuverts()
{
    DIR* d = opendir("/proc/self/fd");
    int n = 0;
    while (d && readdir(d))
        ++n;
    if (d)
        closedir(d);
    return n;
}

int enfants(Display* d, Window w)
{
    Window racine = 0, parent = 0;
    Window* liste = nullptr;
    unsigned n = 0;
    XQueryTree(d, w, &racine, &parent, &liste, &n);
    if (liste)
        XFree(liste);
    return static_cast<int>(n);
}

struct VueUnie : CView
{
    using CView::CView;
    void draw(CDrawContext* c) override
    {
        c->setFillColor(CColor{200, 40, 90, 255});
        c->fillRect(size);
        setDirty(false);
    }
};

int erreursMarquees = 0;
int gestionnaireMarque(Display*, XErrorEvent*)
{
    ++erreursMarquees;
    return 0;
}

class FenetreX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        affichage = XOpenDisplay(nullptr);
        if (!affichage)
            GTEST_SKIP() << "no X display";
        parent = XCreateSimpleWindow(affichage, DefaultRootWindow(affichage), 0, 0, 200, 100, 0, 0, 0);
        XMapWindow(affichage, parent);
        XSync(affichage, False);
    }
    void TearDown() override
    {
        if (!affichage)
            return;
        XSetErrorHandler(&gestionnaireMarque);
        XDestroyWindow(affichage, parent);
        XSync(affichage, False);
        XSetErrorHandler(nullptr);
        XCloseDisplay(affichage);
    }
    void* id(unsigned long w) const { return reinterpret_cast<void*>(static_cast<uintptr_t>(w)); }

    Display* affichage = nullptr;
    Window parent = 0;
};

} // namespace

TEST(FenetreX11, OpenFailsCleanlyWithoutADisplay)
{
    const char* avant = std::getenv("DISPLAY");
    const std::string garde = avant ? avant : "";
    setenv("DISPLAY", ":31999", 1);
    const int descripteurs = descripteursOuverts();
    CFrame frame(CRect(0, 0, 50, 40), nullptr, nullptr);
    EXPECT_EQ(FenetreSysteme::creer(frame, reinterpret_cast<void*>(uintptr_t{0x200001})), nullptr);
    EXPECT_EQ(descripteursOuverts(), descripteurs);
    if (avant)
        setenv("DISPLAY", garde.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

TEST_F(FenetreX11Test, AParentThatIsNoWindowIsRefusedAndTheHostsErrorHandlerStays)
{
    // Xlib's own handler would end the process on the first error; a
    // marker tells whether ours was put back.
    XSetErrorHandler(&gestionnaireMarque);
    erreursMarquees = 0;
    const int descripteurs = descripteursOuverts();
    const uintptr_t mauvais[] = {0, 1, 0x7654321, 0x1FFFFFFF, 0xFFFFFFFFu, static_cast<uintptr_t>(-1)};
    for (uintptr_t p : mauvais)
    {
        CFrame frame(CRect(0, 0, 50, 40), nullptr, nullptr);
        EXPECT_EQ(FenetreSysteme::creer(frame, reinterpret_cast<void*>(p)), nullptr) << std::hex << p;
    }
    EXPECT_EQ(XSetErrorHandler(nullptr), &gestionnaireMarque);
    EXPECT_EQ(erreursMarquees, 0);
    EXPECT_EQ(descripteursOuverts(), descripteurs);
    EXPECT_EQ(enfants(affichage, parent), 0);
}

TEST_F(FenetreX11Test, TheWindowShowsTheFrameAndGoesWithoutATrace)
{
    const int descripteurs = descripteursOuverts();
    {
        CFrame frame(CRect(0, 0, 120, 80), id(parent), nullptr);
        frame.setBackgroundColor(CColor{10, 120, 30, 255});
        frame.addView(new VueUnie(CRect(60, 40, 100, 70)));
        std::unique_ptr<FenetreSysteme> f = FenetreSysteme::creer(frame, id(parent));
        ASSERT_NE(f, nullptr);
        auto* x11 = static_cast<FenetreX11*>(f.get());
        const Window fenetre = x11->getFenetre();
        frame.setFenetre(std::move(f));
        frame.draw();
        XSync(affichage, False);
        ASSERT_EQ(enfants(affichage, parent), 1);
        XImage* image = XGetImage(affichage, fenetre, 0, 0, 120, 80, AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(XGetPixel(image, 5, 5) & 0xFFFFFFul, 0x0A781Eul);
        EXPECT_EQ(XGetPixel(image, 80, 50) & 0xFFFFFFul, 0xC8285Aul);
        XDestroyImage(image);
    }
    XSync(affichage, False);
    EXPECT_EQ(enfants(affichage, parent), 0);
    EXPECT_EQ(descripteursOuverts(), descripteurs);
}

TEST_F(FenetreX11Test, AWindowDestroyedWithItsParentIsLetGoQuietly)
{
    CFrame* frame = new CFrame(CRect(0, 0, 60, 40), id(parent), nullptr);
    frame->setFenetre(FenetreSysteme::creer(*frame, id(parent)));
    ASSERT_NE(frame->getFenetre(), nullptr);
    frame->draw();
    // The host destroys its window first, as many do; Xlib's default
    // handler stays in place, so an unhandled error would end this test.
    XSetErrorHandler(nullptr);
    XDestroyWindow(affichage, parent);
    XSync(affichage, False);
    parent = DefaultRootWindow(affichage);
    frame->setDirty(true);
    frame->pomperEntree();
    frame->idle();
    delete frame;
    SUCCEED();
}
