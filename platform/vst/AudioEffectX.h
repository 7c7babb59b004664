// The extended effect class: events, pins, names, capabilities, the host's
// time information and the edit and display callbacks.
#pragma once

#include "platform/vst/AudioEffect.h"

// The value getVstVersion() answers with by default; 2400 is how VST 2.4 is written in this
// interface.
constexpr int32_t kVstVersion = 2400;

// Calls go two ways here. The host enters through dispatcher(), and the plug-in side virtuals are
// the answers a concrete effect overrides. Their defaults mean "not supported" or "nothing to
// report", except for automation, which is allowed, and the version. The host side methods go
// outwards, for requests and notices to the host.
class AudioEffectX : public AudioEffect
{
public:
    AudioEffectX(audioMasterCallback audioMaster, int32_t numPrograms, int32_t numParams);
    ~AudioEffectX() override = default;

    intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) override;

    // Plug-in side.
    virtual int32_t processEvents(VstEvents*) { return 0; }
    virtual bool canParameterBeAutomated(int32_t) { return true; }
    virtual bool string2parameter(int32_t, char*) { return false; }
    // The result says whether text was written. Returning false leaves the buffer as it was, which
    // also holds for the other text and property defaults below.
    virtual bool getProgramNameIndexed(int32_t category, int32_t index, char* text) { return false; }
    virtual bool getInputProperties(int32_t index, VstPinProperties* properties) { return false; }
    virtual bool getOutputProperties(int32_t index, VstPinProperties* properties) { return false; }
    virtual int32_t getPlugCategory();
    virtual bool setBypass(bool onOff) { return false; }
    virtual bool getEffectName(char* name) { return false; }
    virtual bool getVendorString(char* text) { return false; }
    virtual bool getProductString(char* text) { return false; }
    virtual int32_t getVendorVersion() { return 0; }
    virtual intptr_t vendorSpecific(int32_t index, intptr_t value, void* ptr, float opt) { return 0; }
    // By VST convention 1 means yes, -1 means no and 0 means "don't know", so the default neither
    // claims nor denies a capability.
    virtual int32_t canDo(char* text) { return 0; }
    virtual int32_t getGetTailSize() { return 0; }
    virtual bool getParameterProperties(int32_t index, VstParameterProperties* p) { return false; }
    virtual int32_t getVstVersion() { return kVstVersion; }
    virtual int32_t startProcess() { return 0; }
    virtual int32_t stopProcess() { return 0; }
    virtual bool setProcessPrecision(int32_t) { return false; }
    virtual int32_t getNumMidiInputChannels() { return 0; }
    virtual int32_t getNumMidiOutputChannels() { return 0; }

    void resume() override;

    // Host side.
    virtual VstTimeInfo* getTimeInfo(int32_t filter);
    virtual bool sizeWindow(int32_t width, int32_t height);
    virtual bool updateDisplay();
    virtual bool beginEdit(int32_t index);
    virtual bool endEdit(int32_t index);
    virtual bool getHostVendorString(char* text);
    virtual bool getHostProductString(char* text);
    virtual int32_t canHostDo(char* text);
    virtual bool wantEvents(int32_t filter = 1);

    // Called without an argument it turns the property on; pass false to withdraw it.
    virtual void isSynth(bool state = true);
    virtual void noTail(bool state = true);
};
