// Editor base of the GUI kit: registers itself with the effect, keeps the
// window rectangle and the process-wide knob mode.
#pragma once

#include <atomic>

#include "platform/vst/AEffEditor.h"

class AEffGUIEditor : public AEffEditor
{
public:
    explicit AEffGUIEditor(AudioEffect* effet);
    ~AEffGUIEditor() override = default;

    bool getRect(ERect** rect) override;
    bool open(void* ptr) override;
    void idle() override {}
    bool setKnobMode(int32_t mode) override;

    static int32_t getKnobMode() { return knobMode.load(std::memory_order_relaxed); }

protected:
    ERect rect{0, 0, 0, 0};
    // Shared by every editor of the process and set by every effect's
    // constructor, on whichever thread the host creates it.
    static std::atomic<int32_t> knobMode;
};
