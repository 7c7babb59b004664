// Cost of the kit's drawing, in milliseconds per redraw: the whole 599 x 791
// window with its background and 150 strip-bitmap knobs, and one meter
// refresh (22 bar meters of 25 segments and the needle meter, each marked
// dirty, redrawn over the background by the frame's idle).

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "platform/gui/CAnimKnob.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CDrawContext.h"
#include "platform/gui/CFrame.h"

namespace
{

// Builds frames from generated images and times their redraws with a steady clock, averaging the
// milliseconds over the iterations. One benchmark draws the whole frame through a context; the
// other changes the controls, marks the bar meters dirty and times only the frame's idle. Bitmaps
// are created with new, handed to the views that use them, and given up with forget() when the
// benchmark no longer needs its own hold on them.
constexpr int kLargeur = 599;
constexpr int kHauteur = 791;

ImageRgba image(int l, int h, uint32_t graine, bool avecTransparence)
{
    ImageRgba img;
    img.largeur = l;
    img.hauteur = h;
    img.pixels.resize(static_cast<size_t>(l) * h);
    for (size_t i = 0; i < img.pixels.size(); ++i)
    {
        graine = graine * 1664525u + 1013904223u;
        // True when the top three bits are zero, about one pixel in eight. With transparency on,
        // 0x12345678 becomes a hole, while 0x92345678 gives the opaque pixel 0xFF923456.
        const bool trou = avecTransparence && (graine >> 29) == 0;
        // Alpha is FF in both branches, so holes are recognised by their pure green colour, the
        // one bitmap() sets as transparent, and not by alpha.
        img.pixels[i] = trou ? 0xFF00FF00u : (0xFF000000u | (graine >> 8));
    }
    return img;
}

// The caller receives a bitmap created with new and must call forget() on it after handing it to
// its users.
CBitmap* bitmap(int l, int h, uint32_t graine, bool avecTransparence)
{
    CBitmap* b = new CBitmap(image(l, h, graine, avecTransparence));
    b->setTransparentColor(0, 255, 0);
    return b;
}

void BM_KitRedessinComplet(benchmark::State& state)
{
    CFrame frame(CRect(0, 0, kLargeur, kHauteur), nullptr, nullptr);
    CBitmap* fond = bitmap(kLargeur, kHauteur, 1, false);
    frame.setBackground(fond);
    fond->forget();
    // 31 images of 32 x 32 stacked vertically; the 31 and 32 given to each knob below must match
    // this layout.
    CBitmap* strip = bitmap(32, 32 * 31, 2, true);
    for (int i = 0; i < 150; ++i)
    {
        // Fifteen columns by ten rows. The last knob, i = 149, lands at x = 554, y = 695 and ends
        // at 586 x 727, inside the frame; steps of 39 and 75 keep the 32-pixel knobs from
        // overlapping.
        const int x = 8 + (i % 15) * 39, y = 20 + (i / 15) * 75;
        auto* bouton = new CAnimKnob(CRect(x, y, x + 32, y + 32), nullptr, i, 31, 32, strip);
        bouton->setTransparency(true);
        // Spreads the knobs over 31 evenly spaced values from 0 to 1: i = 30 gives 1 and i = 31
        // starts again at 0.
        bouton->setValue(static_cast<float>(i % 31) / 30.0f);
        frame.addView(bouton);
    }
    strip->forget();
    CDrawContext context(&frame);
    double total = 0.0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        frame.draw(&context);
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(frame.getSurface().pixels[12345]);
    }
    state.counters["ms_par_redessin"] = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_KitRedessinComplet)->Unit(benchmark::kMillisecond);

// A bar meter: its segments drawn transparently from the bottom up, a level
// lighting a varying number of them.
class VumetreBanc : public CControl
{
public:
    // Keeps the caller's pointer without copying the array or taking charge of the bitmaps, so
    // both must stay valid for as long as draw() can run.
    VumetreBanc(const CRect& rect, CBitmap* const* images)
        : CControl(rect)
        , segments(images)
    {
        setTransparency(true);
    }
    void draw(CDrawContext* context) override
    {
        for (int i = 0; i < 25; ++i)
        {
            // Segments are 6 pixels high but only 3 apart, so each one overlaps the upper half of
            // the one drawn before it. With a top of 400, segment 0 covers 470 to 476 and segment
            // 1 covers 467 to 473.
            const int y = size.top + (24 - i) * 3 - 2;
            const CBitmap* s = segments[i < niveau ? 3 : 0];
            s->drawTransparent(context, CRect(size.left, y, size.left + 11, y + 6));
        }
        setDirty(false);
    }
    // Number of lit segments, from 0 (none) to 25 (all).
    int niveau = 0;

private:
    CBitmap* const* segments;
};

void BM_KitVumetres(benchmark::State& state)
{
    CFrame frame(CRect(0, 0, kLargeur, kHauteur), nullptr, nullptr);
    CBitmap* fond = bitmap(kLargeur, kHauteur, 1, false);
    frame.setBackground(fond);
    fond->forget();
    CBitmap* segments[4];
    for (int i = 0; i < 4; ++i)
        segments[i] = bitmap(11, 6, 10 + i, true);
    std::vector<VumetreBanc*> vumetres;
    for (int i = 0; i < 22; ++i)
    {
        auto* v = new VumetreBanc(CRect(54 + 20 * i, 400, 65 + 20 * i, 481), segments);
        frame.addView(v);
        vumetres.push_back(v);
    }
    CBitmap* fondAiguille = bitmap(100, 50, 20, false);
    CBitmap* aiguille = bitmap(100, 50 * 64, 21, true);
    auto* vumetreAiguille = new CAnimKnob(CRect(480, 600, 580, 650), nullptr, 246, 64, 50, aiguille);
    vumetreAiguille->setBackground(aiguille);
    vumetreAiguille->setTransparency(true);
    frame.addView(vumetreAiguille);
    auto* dessous = new CView(CRect(480, 600, 580, 650));
    dessous->setBackground(fondAiguille);
    frame.addView(dessous);
    fondAiguille->forget();
    aiguille->forget();
    // A full draw before the loop leaves the measured idle calls with only the later changes to
    // redraw.
    frame.draw();
    int n = 0;
    double total = 0.0;
    for (auto _ : state)
    {
        ++n;
        for (size_t i = 0; i < vumetres.size(); ++i)
        {
            // Levels cycle through 0 to 25, with neighbouring meters 3 apart. At n = 1 the first
            // meter shows 1 and the last (1 + 63) % 26 = 12, so each meter's level changes on
            // every iteration.
            vumetres[i]->niveau = static_cast<int>((n + 3 * i) % 26);
            vumetres[i]->setDirty(true);
        }
        vumetreAiguille->setValue(static_cast<float>(n % 64) / 63.0f);
        // Started after the new levels and needle value are set, so only the redraw is timed.
        const auto t0 = std::chrono::steady_clock::now();
        frame.idle();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(frame.getSurface().pixels[400 * kLargeur + 60]);
    }
    state.counters["ms_par_redessin"] = total / static_cast<double>(state.iterations());
    // The meters draw straight from this array, so the bitmaps are given up only after the last
    // idle.
    for (CBitmap* s : segments)
        s->forget();
}
BENCHMARK(BM_KitVumetres)->Unit(benchmark::kMicrosecond);

} // namespace
