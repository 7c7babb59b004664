/*
 * Gives tests a uniform, read-only view of the wiring held inside the synth and engine modules.
 * Overloads are picked by module type, so a test uses the same few names on an oscillator, an
 * envelope or a filter. Input lists go through one template that copies them into a plain Liste,
 * single-pointer inputs are loaded and returned as stored, and holder counts are read either for a
 * module's whole state or for one output. AccesCGestionVoix does the same for the voice manager,
 * where an output number must first be turned into a storage place.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "dsp/blocks/CModuleFiltre.h"
#include "dsp/engine/CDecaleurFrequence.h"
#include "dsp/engine/CExtracteurPitch.h"
#include "dsp/engine/CGenerateurBruit.h"
#include "dsp/synth/CEnveloppe.h"
#include "dsp/synth/CGestionVoix.h"
#include "dsp/synth/CLfo.h"
#include "dsp/synth/CMixeurVca.h"
#include "dsp/synth/CNoeudModulation.h"
#include "dsp/synth/CVco.h"
#include "dsp/synth/AccesCAllocateurNotes.h"

// What the wiring tests read of the modules' input lists, single-pointer
// inputs, output descriptors and holder counts.
struct AccesCablage
{
    // A module input list, whichever size it has.
    struct Liste
    {
        // Count taken at the time of the copy; it equals entrees.size().
        int nombre;
        std::vector<EntreeModulation> entrees;
    };
    // The size N is deduced from the argument, so the one-argument calls below that pass a list
    // member land here and not on a module overload.
    template <int N>
    static Liste liste(const ListeEntrees<N>& l)
    {
        // The count is read once and then bounds the loop. A list reporting 2 gives entries 0 and
        // 1, and a later change to the module does not alter the result.
        Liste r{l.nombre(), {}};
        for (int i = 0; i < r.nombre; ++i)
            r.entrees.push_back(l.entree(i));
        return r;
    }

    static Liste hauteur(const CVco& v) { return liste(v.listeHauteur); }
    static Liste largeur(const CVco& v) { return liste(v.listeLargeur); }
    // The stored pointer comes back unchecked, so a test can compare it with a descriptor's
    // address to prove which source is wired.
    static const SortieDescripteur* synchro(const CVco& v) { return v.synchro.load(); }
    static int usagers(const CVco& v) { return v.etat.nombreUtilisateurs(); }
    // Counts the holders of one output, while the overload above counts those of the oscillator's
    // shared state. The index is not checked.
    static int usagers(const CVco& v, int sortie) { return v.utilisateurs[sortie].load(); }

    static Liste liste(const CLfo& l, int i) { return liste(l.listes[i]); }
    static const SortieDescripteur* porte(const CLfo& l) { return l.porte.load(); }
    static const SortieDescripteur* redeclenchement(const CLfo& l) { return l.redeclenchement.load(); }
    static int usagers(const CLfo& l) { return l.etat.nombreUtilisateurs(); }
    static int usagers(const CLfo& l, int i) { return l.utilisateurs[i].load(); }

    static const SortieDescripteur* porte(const CEnveloppe& e) { return e.porte.load(); }
    static const SortieDescripteur* declenchement(const CEnveloppe& e) { return e.declenchement.load(); }
    static const SortieDescripteur* maintien(const CEnveloppe& e) { return e.maintienEntree.load(); }
    // Address of the envelope's own member, valid as long as the envelope lives and suited to
    // identity comparisons with a loaded input.
    static const SortieDescripteur* descripteur(const CEnveloppe& e) { return &e.descripteur; }
    static int usagers(const CEnveloppe& e) { return e.etat.nombreUtilisateurs(); }

    static Liste liste(const CMixeurVca& x, int i) { return liste(x.listes[i]); }
    static int usagers(const CMixeurVca& x) { return x.etat.nombreUtilisateurs(); }

    static Liste liste(const CNoeudModulation& n, int i) { return liste(n.listes[i]); }
    static int usagers(const CNoeudModulation& n) { return n.etat.nombreUtilisateurs(); }

    // Takes no index, unlike the LFO and mixer versions, because it reads a single list.
    static Liste liste(const CModuleFiltre& f) { return liste(f.entree); }
    static int usagers(const CModuleFiltre& f) { return f.etat.nombreUtilisateurs(); }

    static Liste analyse(const CExtracteurPitch& e) { return liste(e.analyse); }
    static Liste porte(const CExtracteurPitch& e) { return liste(e.porte); }
    static int usagers(const CExtracteurPitch& e) { return e.etat.nombreUtilisateurs(); }

    static Liste couleur(const CGenerateurBruit& b) { return liste(b.couleur); }
    static const SortieDescripteur* descripteur(const CGenerateurBruit& b, int sortie)
    {
        return &b.sorties[sortie];
    }
    static int usagers(const CGenerateurBruit& b) { return b.etat.nombreUtilisateurs(); }
    static int usagers(const CGenerateurBruit& b, int sortie) { return b.utilisateurs[sortie].load(); }

    static Liste pitch(const CDecaleurFrequence& d) { return liste(d.pitch); }
};

// The voice manager's outputs and counts.
struct AccesCGestionVoix
{
    static const SortieDescripteur* sortie(const CGestionVoix& g, int output, int voix)
    {
        // The two global outputs are tested first because they have their own array, with the
        // trigger at 0 and the gate at 1; voix is ignored for them.
        if (output == SortieGestion::DeclenchementGlobal)
            return &g.descripteursGlobaux[0];
        if (output == SortieGestion::PorteGlobale)
            return &g.descripteursGlobaux[1];
        // Other outputs are stored by row and voice; rangee turns the output number into the row,
        // and voix must be a valid column.
        return &g.descripteurs[CGestionVoix::rangee(output)][voix];
    }
    static int usagersValeur(const CGestionVoix& g, int voix)
    {
        return g.valeurEtat[voix].nombreUtilisateurs();
    }
    static const CAllocateurNotes& partie(const CGestionVoix& g, int p) { return g.parties[p]; }
};
