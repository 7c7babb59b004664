/*
 * Static readers give the tests an allocator's counters, slots and outputs through a const
 * reference, so that checking the state does not alter it. Indexes go straight to the arrays and
 * must be in range.
 */
#pragma once

#include "dsp/synth/CAllocateurNotes.h"

// Reads the inside of a CAllocateurNotes for the tests.
struct AccesCAllocateurNotes
{
    static int touchesEnfoncees(const CAllocateurNotes& a) { return a.keysDown; }
    static int notesJouees(const CAllocateurNotes& a) { return a.notesSounding; }
    // Zero counts as down; a key is up only when its entry is negative.
    static bool toucheEnfoncee(const CAllocateurNotes& a, int note) { return a.keyDown[note] >= 0; }
    static int noteSlot(const CAllocateurNotes& a, int slot) { return a.slotNote[slot]; }
    static float hauteurSlot(const CAllocateurNotes& a, int slot) { return a.slotPitch[slot]; }
    static float pasGlissement(const CAllocateurNotes& a) { return a.glideStep; }
    static float bendCourant(const CAllocateurNotes& a) { return a.bendCurrent; }
    static int nombreVoix(const CAllocateurNotes& a) { return a.voiceCount; }
    static int mode(const CAllocateurNotes& a) { return a.allocationMode; }
    static int usagers(const CAllocateurNotes& a, int sortie)
    {
        return a.sorties[sortie].etat.nombreUtilisateurs();
    }
    static const SortieDescripteur* descripteur(const CAllocateurNotes& a, int sortie)
    {
        // Points into the allocator itself, so it must not outlive it.
        return &a.sorties[sortie].descripteur;
    }
};
