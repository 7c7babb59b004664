#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dsp/synth/CGestionVoix.h"
#include "dsp/synth/VoixPilotee.h"
#include "AccesCAllocateurNotes.h"

// A voice that only remembers whether it is held running.
struct VoixEssai : VoixPilotee
{
    int forcee = 0;
    void setForcee(int on) override { forcee = on; }
};

struct Evenement
{
    int note;
    int on;
    int velocity;
};

inline Evenement on(int note, int velocity = 100)
{
    return {note, 1, velocity};
}
inline Evenement off(int note, int velocity = 0)
{
    return {note, 0, velocity};
}
inline Evenement toutesOff()
{
    return {-1, 0, 0};
}

// What one voice shows in one block. velocity -1 and a NaN note are not
// checked.
struct VoixAttendue
{
    int voice;
    int gate;
    int trigger;
    int velocity;
    float note;
};

constexpr float nonVerifiee = NAN;

// One block of a scenario: the events applied before it, then the outputs
// every voice shows while the voices run. A voice that is not listed must
// show gate 0 and no trigger. The global gate and trigger are checked when
// not -1.
struct Etape
{
    std::vector<Evenement> events;
    std::vector<VoixAttendue> voices;
    int globalGate = -1;
    int globalTrigger = -1;
};

// The voice manager as the engine sets it up: 16 voices on part 0, every
// channel, keys 1..127, polyphonic; every per-voice output held and the
// pitch bend of part 0 held, as the engine's wiring holds them.
class BancGestionVoix : public ::testing::Test
{
protected:
    static constexpr int N = 44;
    static constexpr float fs = 44100.0f;

    CGestionVoix g;
    VoixEssai voix[2][16];
    const SortieDescripteur* gate[16] = {};
    const SortieDescripteur* trigger[16] = {};
    const SortieDescripteur* velocity[16] = {};
    const SortieDescripteur* pitch[4][16] = {};
    const SortieDescripteur* globalGate = nullptr;
    const SortieDescripteur* globalTrigger = nullptr;
    const SortieDescripteur* bend = nullptr;

    void SetUp() override
    {
        VoixPilotee* p0[16];
        VoixPilotee* p1[16];
        for (int v = 0; v < 16; ++v)
        {
            p0[v] = &voix[0][v];
            p1[v] = &voix[1][v];
        }
        g.prepare(fs, N, p0, p1);
        for (int v = 0; v < 16; ++v)
            g.ajouteVoix(0, v);
        g.setCanalEtTessiture(0, 1, 127, -1);
        g.setPolyphonie(0, ModeAllocation::Poly, 1);
        for (int v = 0; v < 16; ++v)
        {
            gate[v] = g.acquiertSource(SortieGestion::Porte, 0, v);
            trigger[v] = g.acquiertSource(SortieGestion::Declenchement, 0, v);
            velocity[v] = g.acquiertSource(SortieGestion::Velocite, 0, v);
            for (int k = 0; k < 4; ++k)
                pitch[k][v] = g.acquiertSource(SortieGestion::Hauteur + k, 0, v);
        }
        globalGate = g.acquiertSource(SortieGestion::PorteGlobale, 0, 0);
        globalTrigger = g.acquiertSource(SortieGestion::DeclenchementGlobal, 0, 0);
        bend = g.partie(0).acquiertSource(SortiePartie::PitchBend);
    }

    const CAllocateurNotes& partie0() { return g.partie(0); }
    int touches() { return AccesCAllocateurNotes::touchesEnfoncees(g.partie(0)); }
    int notes() { return AccesCAllocateurNotes::notesJouees(g.partie(0)); }

    // The note a voice's pitch output stands for, in semitones.
    float noteVoix(int v) const { return pitch[0][v]->fdata[0] * 48.0f + 60.0f; }
    int velociteVoix(int v) const { return static_cast<int>(std::lround(velocity[v]->fdata[0] * 127.0f)); }

    // Events, the manager's block, then fn while the voices would run, then
    // the end of the block.
    template <typename F>
    void bloc(const std::vector<Evenement>& events, F fn)
    {
        for (const Evenement& e : events)
            g.evenementNote(e.note, e.on, e.velocity, 0);
        g.traite();
        fn();
        g.finBloc();
    }
    void bloc(const std::vector<Evenement>& events = {})
    {
        bloc(events, [] {});
    }

    void verifieBloc(const Etape& e)
    {
        for (int v = 0; v < 16; ++v)
        {
            SCOPED_TRACE("voice " + std::to_string(v));
            const VoixAttendue* a = nullptr;
            for (const VoixAttendue& x : e.voices)
                if (x.voice == v)
                    a = &x;
            const float gv = gate[v]->fdata[0];
            for (int j = 1; j < N; ++j)
                ASSERT_EQ(gate[v]->fdata[j], gv) << "the gate holds over the whole block";
            EXPECT_EQ(gv, a ? static_cast<float>(a->gate) : 0.0f);
            EXPECT_EQ(trigger[v]->fdata[0], a ? static_cast<float>(a->trigger) : 0.0f);
            if (a == nullptr)
                continue;
            if (a->velocity >= 0)
            {
                EXPECT_EQ(velociteVoix(v), a->velocity);
            }
            if (!std::isnan(a->note))
            {
                for (int k = 0; k < 4; ++k)
                    EXPECT_NEAR(pitch[k][v]->fdata[0] * 48.0f + 60.0f, a->note, 1e-4f);
            }
        }
        if (e.globalGate >= 0)
        {
            EXPECT_EQ(globalGate->fdata[0], static_cast<float>(e.globalGate));
        }
        if (e.globalTrigger >= 0)
        {
            EXPECT_EQ(globalTrigger->fdata[0], static_cast<float>(e.globalTrigger));
        }
    }

    void joue(const std::vector<Etape>& etapes)
    {
        for (size_t i = 0; i < etapes.size(); ++i)
        {
            SCOPED_TRACE("block " + std::to_string(i));
            bloc(etapes[i].events, [&] { verifieBloc(etapes[i]); });
        }
    }
};
