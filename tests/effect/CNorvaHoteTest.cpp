// The effect as a host sees it through its descriptor and dispatcher.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "HoteFactice.h"
#include "ServicesFactices.h"
#include "effect/CNorva.h"
#include "gui/NorvaEdit.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/EntreeScriptee.h"

namespace
{

// Each test builds its own effect, with or without an editor, and mostly talks to it through the
// descriptor's function pointer. The services are a fixture member, so they outlive the effects
// the tests create.
class CNorvaHote : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HoteFactice::courant().reinitialiser();
        // No presets can be found in this folder, so construction ends with the effect not ready.
        // The descriptor and silence tests count on that state.
        services.valeur = "/nonexistent-tarvo-folder/";
    }

    std::unique_ptr<CNorva> creer(bool avecEditeur = true)
    {
        return std::make_unique<CNorva>(&HoteFactice::rappel, avecEditeur);
    }

    // The call goes through the C function pointer, as a host makes it, so the opcode routing is
    // tested along with the method behind it.
    static intptr_t appeler(CNorva& effet, int32_t opcode, int32_t index = 0, intptr_t value = 0,
                            void* ptr = nullptr, float opt = 0.0f)
    {
        AEffect* e = effet.getAeffect();
        return e->dispatcher(e, opcode, index, value, ptr, opt);
    }

    // The buffer is filled with 'x' first, so the effect has to write the terminating zero itself;
    // a missing one would leave stray letters in the result.
    static std::string texte(CNorva& effet, int32_t opcode)
    {
        char tampon[256];
        std::memset(tampon, 'x', sizeof tampon);
        appeler(effet, opcode, 0, 0, tampon);
        return tampon;
    }

    ServicesFactices services;
};

TEST_F(CNorvaHote, TheDescriptorShowsTheEffectsIdentity)
{
    auto effet = creer();
    AEffect* e = effet->getAeffect();
    // The four characters 'VstP' are how a host recognizes a VST 2 descriptor.
    EXPECT_EQ(e->magic, codeQuatreCaracteres('V', 's', 't', 'P'));
    // This pointer is the way back from the C structure to the C++ object.
    EXPECT_EQ(e->object, effet.get());
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->numPrograms, 1);
    // The host is offered no parameters, although the effect numbers its own for setParameter;
    // this is also why the name asked for below is "none".
    EXPECT_EQ(e->numParams, 0);
    EXPECT_EQ(e->uniqueID, codeQuatreCaracteres('K', 'w', 'M', 'x'));
    // Compared as a whole, so an extra flag fails the test as much as a missing one.
    EXPECT_EQ(e->flags, effFlagsCanReplacing | effFlagsProgramChunks | effFlagsHasEditor)
        << "hosts are told of the window";
    EXPECT_NE(e->processReplacing, nullptr);

    EXPECT_EQ(texte(*effet, effGetEffectName), "Tarvo Vocoder");
    EXPECT_EQ(texte(*effet, effGetVendorString), "Quenor");
    EXPECT_EQ(texte(*effet, effGetProductString), "Quenor Tarvo Vocoder");
    EXPECT_EQ(appeler(*effet, effGetVendorVersion), 1);
    EXPECT_EQ(appeler(*effet, effGetPlugCategory), kPlugCategEffect);
    // 2400 stands for VST 2.4.
    EXPECT_EQ(appeler(*effet, effGetVstVersion), 2400);
    EXPECT_EQ(texte(*effet, effGetParamName), "none");
    EXPECT_EQ(appeler(*effet, effGetChunk, 0, 0, nullptr), 0);
    EXPECT_FALSE(effet->estPret()) << "no preset library yet: construction ends not ready";
}

TEST_F(CNorvaHote, CanDoAnswersExactStringsOnly)
{
    auto effet = creer();
    struct Cas
    {
        // The refused strings are near misses: a letter dropped, a trailing space, a capital. The
        // answer to them is -1, a plain no, where 0 would mean "don't know" to a host.
        const char* texte;
        intptr_t reponse;
    } cas[] = {
        {"receiveVstEvents", 1},
        {"receiveVstMidiEvent", 1},
        {"2in2out", 1},
        {"1in1out", 1},
        {"1in2out", 1},
        {"receiveVstEvent", -1},
        {"2in2out ", -1},
        {"2In2out", -1},
        {"", -1},
        {"sendVstMidiEvent", -1},
        {"receiveVstTimeInfo", -1},
    };
    for (const Cas& c : cas)
    {
        // The dispatcher takes a non-const pointer, so the literal is copied into a writable
        // buffer.
        char tampon[64];
        std::snprintf(tampon, sizeof tampon, "%s", c.texte);
        EXPECT_EQ(appeler(*effet, effCanDo, 0, 0, tampon), c.reponse) << '"' << c.texte << '"';
    }
}

TEST_F(CNorvaHote, OutputPinsAreNamedAndStereo)
{
    auto effet = creer();
    for (int i = 0; i < 2; ++i)
    {
        VstPinProperties pin{};
        ASSERT_EQ(appeler(*effet, effGetOutputProperties, i, 0, &pin), 1);
        // Pins are indexed from 0 but labelled from 1: index 0 reads "Tarvo Vocoder 1".
        EXPECT_EQ(std::string(pin.label), "Tarvo Vocoder " + std::to_string(i + 1));
        EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinIsStereo);
    }
    // Both sides of the valid range are tried, 2 and -1. Input pins are not described at all, not
    // even index 0.
    VstPinProperties pin{};
    EXPECT_EQ(appeler(*effet, effGetOutputProperties, 2, 0, &pin), 0);
    EXPECT_EQ(appeler(*effet, effGetOutputProperties, -1, 0, &pin), 0);
    EXPECT_EQ(appeler(*effet, effGetInputProperties, 0, 0, &pin), 0);
}

TEST_F(CNorvaHote, OneProgramIsNamed)
{
    auto effet = creer();
    char nom[64];
    EXPECT_EQ(appeler(*effet, effGetProgramNameIndexed, 0, 0, nom), 1);
    EXPECT_EQ(appeler(*effet, effGetProgramNameIndexed, 1, 0, nom), 0);
    EXPECT_EQ(appeler(*effet, effGetProgram), 0);
}

TEST_F(CNorvaHote, PrivateOpcodesReachTheWindow)
{
    auto effet = creer();
    // Closed: nothing to draw or click, and the calls say so as ever.
    ERect zone{100, 200, 110, 220}; // top, left, bottom, right
    // These answers are the same with the window open, so the return value does not tell whether
    // anything was drawn; the pixels below do.
    EXPECT_EQ(appeler(*effet, -1, 0, 0, &zone), 0);
    EXPECT_EQ(appeler(*effet, -2, 17, 42), 1);

    NorvaEdit& editeur = *effet->getNorvaEdit();
    ASSERT_TRUE(editeur.open(nullptr));
    CFrame* frame = editeur.getFrame();
    ASSERT_NE(frame, nullptr);
    // The surface must hold a finished picture before the two reference pixels are read from it.
    frame->draw();
    // Paint over the drawn window; a redraw brings back what was there.
    const Surface& s = frame->getSurface();
    auto pixel = [&](int x, int y) -> uint32_t& { return s.ligne(y)[x]; };
    // The rectangle spans x 200 to 220 and y 100 to 110, so (205, 105) lies inside and (250, 150)
    // outside.
    const uint32_t dedans = pixel(205, 105), dehors = pixel(250, 150);
    // The marker colour has to differ from what the window draws at these points, or a missing
    // redraw would go unnoticed.
    pixel(205, 105) = pixel(250, 150) = 0xff123456u;
    EXPECT_EQ(appeler(*effet, -1, 0, 0, &zone), 0);
    EXPECT_EQ(pixel(205, 105), dedans) << "the rectangle is drawn again";
    EXPECT_EQ(pixel(250, 150), 0xff123456u) << "nothing outside it";
    EXPECT_EQ(appeler(*effet, -1, 0, 0, nullptr), 0);
    EXPECT_EQ(pixel(250, 150), dehors) << "no rectangle: the whole window";

    EXPECT_EQ(appeler(*effet, -2, 17, 42), 1);
    EXPECT_EQ(appeler(*effet, -3, 17, 42), 0);
    editeur.close();
}

TEST_F(CNorvaHote, WheelCallTurnsTheControlUnderTheMouse)
{
    auto effet = creer();
    // The wheel call is known by two codes, 'stCA' in the index and 'Whee' in the value; the float
    // argument carries the wheel's movement.
    const intptr_t stCA = codeQuatreCaracteres('s', 't', 'C', 'A');
    const intptr_t whee = codeQuatreCaracteres('W', 'h', 'e', 'e');
    // Closed: nothing takes the wheel.
    EXPECT_EQ(appeler(*effet, effVendorSpecific, static_cast<int32_t>(stCA), whee, nullptr, 1.0f), 0);

    NorvaEdit& editeur = *effet->getNorvaEdit();
    ASSERT_TRUE(editeur.open(nullptr));
    // The mouse over the Output Level knob (tag 0 at 502, 360).
    EntreeScriptee souris({{CPoint(520, 378), 0}});
    // The frame keeps a pointer to this local object. It is set back to null before the end
    // because souris is destroyed before the effect.
    editeur.getFrame()->setSourceEntree(&souris);
    // Starting from the middle leaves room for a full step, so no limit can hide its size.
    effet->setParameter(0, 0.5f);
    const float pas = effet->getPasMolette();
    EXPECT_EQ(appeler(*effet, effVendorSpecific, static_cast<int32_t>(stCA), whee, nullptr, 1.0f), 1);
    EXPECT_NEAR(effet->getParameter(0), 0.5f + pas, 1e-6f);
    // Codes in the wrong byte order, or another value, are not the wheel.
    EXPECT_EQ(
        appeler(*effet, effVendorSpecific, codeQuatreCaracteres('A', 'C', 't', 's'), whee, nullptr, 1.0f), 0);
    EXPECT_EQ(appeler(*effet, effVendorSpecific, static_cast<int32_t>(stCA), 0, nullptr, 1.0f), 0);
    // The refused calls must leave the value alone as well as answer 0.
    EXPECT_NEAR(effet->getParameter(0), 0.5f + pas, 1e-6f);
    editeur.getFrame()->setSourceEntree(nullptr);
    editeur.close();
}

TEST_F(CNorvaHote, TheWindowOpensAndClosesThroughTheDispatcher)
{
    auto effet = creer();
    // The host passes the address of a pointer and the effect points it at its own rectangle, so
    // there is nothing to free here.
    ERect* rect = nullptr;
    ASSERT_EQ(appeler(*effet, effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 599);
    EXPECT_EQ(rect->bottom - rect->top, 791);
    // No host window: the headless frame, as a test or a tool opens it.
    EXPECT_EQ(appeler(*effet, effEditOpen, 0, 0, nullptr), 1);
    EXPECT_TRUE(effet->getNorvaEdit()->estOuvert());
    appeler(*effet, effEditIdle);
    appeler(*effet, effEditClose);
    EXPECT_FALSE(effet->getNorvaEdit()->estOuvert());
    // Closing an already closed window must do nothing, since a host may send the call twice.
    appeler(*effet, effEditClose);
    EXPECT_FALSE(effet->getNorvaEdit()->estOuvert());
}

TEST_F(CNorvaHote, WithoutEditorThePrivateCallsAnswerZero)
{
    auto effet = creer(false);
    // The flag has to go with the editor, since hosts read it to decide whether to ask for a
    // window.
    EXPECT_EQ(effet->getAeffect()->flags & effFlagsHasEditor, 0);
    EXPECT_EQ(appeler(*effet, -1, 0, 0, nullptr), 0);
    // An effect with an editor answers 1 here even while its window is closed; 0 means there is no
    // editor at all.
    EXPECT_EQ(appeler(*effet, -2, 1, 1), 0);
    EXPECT_EQ(appeler(*effet, effVendorSpecific, codeQuatreCaracteres('s', 't', 'C', 'A'),
                      codeQuatreCaracteres('W', 'h', 'e', 'e'), nullptr, 1.0f),
              0);
    ERect* rect = nullptr;
    EXPECT_EQ(appeler(*effet, effEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(appeler(*effet, effEditOpen, 0, 0, nullptr), 0);
}

TEST_F(CNorvaHote, ResumeAsksForMidiAndEditCallsReachTheHost)
{
    auto effet = creer();
    HoteFactice& hote = HoteFactice::courant();
    // Calls made during construction are removed, so the indexes below start at the resume.
    hote.appels.clear();
    appeler(*effet, effMainsChanged, 0, 1);
    EXPECT_EQ(hote.nombre(audioMasterWantMidi), 1);
    effet->beginEdit(12);
    effet->endEdit(12);
    // An assert, because the lines below index the list. The three calls are the MIDI request, the
    // begin and the end of the edit.
    ASSERT_EQ(hote.appels.size(), 3u);
    EXPECT_EQ(hote.appels[1].opcode, audioMasterBeginEdit);
    EXPECT_EQ(hote.appels[1].index, 12);
    EXPECT_EQ(hote.appels[2].opcode, audioMasterEndEdit);
    // Marking a gesture must not send a value by itself.
    EXPECT_EQ(hote.nombre(audioMasterAutomate), 0);
}

TEST_F(CNorvaHote, CloseDeletesTheEffect)
{
    // Run under the sanitizers, a double delete or a leak here fails the build.
    CNorva* effet = new CNorva(&HoteFactice::rappel);
    // Held by a raw pointer because effClose deletes the effect; a unique_ptr would delete it
    // again. Neither pointer is used after that call.
    AEffect* e = effet->getAeffect();
    EXPECT_EQ(e->dispatcher(e, effOpen, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f), 1);
}

// A view of the window that notes, as the window releases it, whether the
// effect's state record is still there.
class Temoin : public CView
{
public:
    // The caller's variable is held by reference, since the result is written in the destructor,
    // when the view itself can no longer be asked.
    Temoin(const CNorva& e, int& etatVivant)
        : CView(CRect(0, 0, 1, 1))
        , effet(e)
        , vivant(etatVivant)
    {
    }
    // Reads the effect while it is being destroyed, which works only if the window is released
    // before the effect's own parts.
    ~Temoin() override { vivant = effet.getEtat() != nullptr ? 1 : 0; }

private:
    const CNorva& effet;
    int& vivant;
};

TEST_F(CNorvaHote, CloseWithTheWindowOpenClosesItFirst)
{
    // The host forgets effEditClose: the effect's end closes the window
    // before its own parts go, the base deleting nothing twice (the
    // sanitizers' run sees any use after free or double delete).
    CNorva* effet = new CNorva(&HoteFactice::rappel);
    AEffect* e = effet->getAeffect();
    ASSERT_EQ(e->dispatcher(e, effEditOpen, 0, 0, nullptr, 0.0f), 1);
    ASSERT_TRUE(effet->getNorvaEdit()->estOuvert());
    e->dispatcher(e, effEditIdle, 0, 0, nullptr, 0.0f);
    // -1 means the view was never destroyed, 0 that it went after the state, 1 that it went
    // before. The variable outlives the effect, so the late write is valid.
    int etatVivant = -1;
    // The view is not deleted here: the frame takes it over and releases it with the window.
    effet->getNorvaEdit()->getFrame()->addView(new Temoin(*effet, etatVivant));
    EXPECT_EQ(e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f), 1);
    EXPECT_EQ(etatVivant, 1) << "the window went while the effect's state was still there";
}

TEST_F(CNorvaHote, SampleRateWaitsForTheAudioThreadWhileRunning)
{
    auto effet = creer();
    appeler(*effet, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    EXPECT_FLOAT_EQ(effet->getMoteur().getFrequenceEchantillonnage(), 48000.0f)
        << "suspended: applied at once";
    appeler(*effet, effMainsChanged, 0, 1);
    appeler(*effet, effSetSampleRate, 0, 0, nullptr, 96000.0f);
    // The effect reports the rate the host last gave, while the engine keeps the one it runs at.
    // The two differ until the next block.
    EXPECT_FLOAT_EQ(effet->getSampleRate(), 96000.0f);
    EXPECT_FLOAT_EQ(effet->getMoteur().getFrequenceEchantillonnage(), 48000.0f)
        << "running: the engine is not touched from the interface thread";
    float g[8], d[8];
    float* sorties[2] = {g, d};
    float* entrees[2] = {g, d};
    // The waiting rate is taken over in the block even though this effect is not ready and has no
    // sound to make.
    effet->processReplacing(entrees, sorties, 8);
    EXPECT_FLOAT_EQ(effet->getMoteur().getFrequenceEchantillonnage(), 96000.0f);

    // Set while still running, so it waits again; this time no block follows and the suspend
    // itself has to apply it.
    appeler(*effet, effSetSampleRate, 0, 0, nullptr, 22050.0f);
    appeler(*effet, effMainsChanged, 0, 0);
    EXPECT_FLOAT_EQ(effet->getMoteur().getFrequenceEchantillonnage(), 22050.0f)
        << "a waiting rate is applied when the host suspends";
    // The engine's rate is held between 1 and 1,000,000: 0.25 becomes 1 and 3.0e30 becomes 1.0e6.
    // NaN compares false with everything, so it needs a defined result of its own, here the lower
    // limit.
    appeler(*effet, effSetSampleRate, 0, 0, nullptr, 0.25f);
    EXPECT_FLOAT_EQ(effet->getMoteur().getFrequenceEchantillonnage(), 1.0f);
    appeler(*effet, effSetSampleRate, 0, 0, nullptr, 3.0e30f);
    EXPECT_FLOAT_EQ(effet->getMoteur().getFrequenceEchantillonnage(), 1.0e6f);
    appeler(*effet, effSetSampleRate, 0, 0, nullptr, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(effet->getMoteur().getFrequenceEchantillonnage(), 1.0f);
}

TEST_F(CNorvaHote, NotReadyProcessWritesSilenceAndDropsTheQueue)
{
    auto effet = creer();
    float g[100], d[100];
    // A nonzero fill, so that the zeros found afterwards must have been written by the effect.
    for (int i = 0; i < 100; ++i)
        g[i] = d[i] = 0.75f;
    float* sorties[2] = {g, d};
    // Input and output are the same buffers, as with a host that processes in place.
    effet->processReplacing(sorties, sorties, 100);
    for (int i = 0; i < 100; ++i)
    {
        ASSERT_EQ(g[i], 0.0f);
        ASSERT_EQ(d[i], 0.0f);
    }
    // A right buffer the host leaves out is not written.
    float* mono[2] = {g, nullptr};
    // Nothing is compared here: the test passes if neither the null channel nor the empty block is
    // written through.
    effet->processReplacing(mono, mono, 100);
    effet->processReplacing(mono, mono, 0);
}

} // namespace
