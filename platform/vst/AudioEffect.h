// The effect base class that hosts reach through the AEffect descriptor: it
// owns the descriptor, routes the dispatcher's opcodes to virtual operations
// and gives the usual default answers.
#pragma once

#include "platform/vst/VstAbi.h"

class AEffEditor;

class AudioEffect
{
public:
    AudioEffect(audioMasterCallback audioMaster, int32_t numPrograms, int32_t numParams);
    virtual ~AudioEffect();

    virtual void setParameter(int32_t index, float value) {}
    virtual float getParameter(int32_t index) { return 0.0f; }
    virtual void setParameterAutomated(int32_t index, float value);

    AEffect* getAeffect() { return &cEffect; }
    // Registers the editor (its base constructor does so); the host hears of
    // it only through annoncerEditeur(), called once the editor is fully
    // built, since only then does it answer whether it can open a window.
    virtual void setEditor(AEffEditor* editeur);
    void annoncerEditeur();
    AEffEditor* getEditor() { return editor; }

    virtual intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

    virtual void open() {}
    virtual void close() {}
    virtual void setProgram(int32_t program) { curProgram = program; }
    virtual void setProgramName(char*) {}
    virtual void getProgramName(char* name) { *name = 0; }
    virtual void getParameterLabel(int32_t, char* label) { *label = 0; }
    virtual void getParameterDisplay(int32_t, char* text) { *text = 0; }
    virtual void getParameterName(int32_t, char* text) { *text = 0; }
    virtual void setSampleRate(float rate) { sampleRate = rate; }
    virtual void setBlockSize(int32_t size) { blockSize = size; }
    virtual void suspend() {}
    virtual void resume() {}
    virtual int32_t getChunk(void** data, bool isPreset)
    {
        *data = nullptr;
        return 0;
    }
    virtual int32_t setChunk(void* data, int32_t byteSize, bool isPreset) { return 0; }
    virtual int32_t getProgram() { return curProgram; }

    // Accumulating processing is obsolete; 2.4 hosts use the replacing forms.
    virtual void process(float**, float**, int32_t) {}
    virtual void processReplacing(float** inputs, float** outputs, int32_t sampleFrames) = 0;
    virtual void processDoubleReplacing(double**, double**, int32_t) {}

    virtual void setUniqueID(int32_t id) { cEffect.uniqueID = id; }
    virtual void setNumInputs(int32_t n) { cEffect.numInputs = n; }
    virtual void setNumOutputs(int32_t n) { cEffect.numOutputs = n; }
    virtual void canProcessReplacing(bool state = true);
    virtual void canDoubleReplacing(bool state = true);
    virtual void programsAreChunks(bool state = true);
    virtual void setInitialDelay(int32_t delay) { cEffect.initialDelay = delay; }

    virtual float getSampleRate() { return sampleRate; }
    virtual int32_t getBlockSize() { return blockSize; }
    virtual int32_t getMasterVersion();
    virtual void masterIdle();

    audioMasterCallback getAudioMaster() const { return audioMaster; }

protected:
    void positionnerDrapeau(int32_t drapeau, bool etat);
    intptr_t appelerHote(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                         float opt = 0.0f);

    audioMasterCallback audioMaster;
    AEffEditor* editor = nullptr;
    float sampleRate = 44100.0f;
    int32_t blockSize = 1024;
    int32_t numPrograms;
    int32_t numParams;
    int32_t curProgram = 0;
    AEffect cEffect;
};
