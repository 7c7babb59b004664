// The editor base of the GUI kit: the frame, the window rectangle the host
// asks for before the first opening, the host's idle redrawing the frame,
// the pass that mouse loops run (doIdleStuff) and the process-wide knob
// mode.
#pragma once

#include "platform/vst/AEffEditor.h"

#include <atomic>

class CFrame;

// How a knob follows the mouse.
enum CKnobMode
{
    kCircularMode = 0,
    kRelativCircularMode = 1,
    kLinearMode = 2
};

class AEffGUIEditor : public AEffEditor
{
public:
    explicit AEffGUIEditor(AudioEffect* effet);
    ~AEffGUIEditor() override;

    bool getRect(ERect** rect) override;
    bool open(void* ptr) override;
    void close() override;
    // The host's idle: the window's input is taken (a click starts its mouse
    // loop here), then the frame draws what changed.
    void idle() override;
    bool onKeyDown(VstKeyCode& key) override;
    bool setKnobMode(int32_t mode) override;

    // Shared by every instance of the process; instances on several threads
    // may set it.
    static int32_t getKnobMode() { return knobMode.load(std::memory_order_relaxed); }

    CFrame* getFrame() const { return frame; }

    // One pass of a mouse loop: the window system's input, the editor's
    // timed tick (idle) unless one is already running, the redraw of dirty
    // regions, the host's idle (audioMaster 3), then a wait of about 10 ms
    // or until input arrives.
    virtual void doIdleStuff();
    // True while a mouse loop's pass runs the timed tick: the tick then
    // leaves input, menus and the window alone.
    bool estDansBoucleSouris() const { return dansBoucle; }

    // The host is told about a parameter edit (audioMaster 43 and 44).
    void beginEdit(int32_t index);
    void endEdit(int32_t index);

    static constexpr int kAttenteBoucleMs = 10;

protected:
    // The frame goes: now, or when the event it handles is over; its window
    // goes with it.
    void fermerFrame();
    // For open(ptr): the frame built for the host's window gets its real
    // window, and is drawn in it. When no window can be made the frame is
    // deleted and the editor stays closed: false, nothing left behind.
    bool ouvrirFrame(CFrame* nouveau);

    CFrame* frame = nullptr;
    ERect rect{0, 0, 0, 0};

private:
    static std::atomic<int32_t> knobMode;
    bool dansBoucle = false;
};
