/*
 * Lets tests look into the vocoder engine between calls, without adding anything to its own
 * interface. Scalars come back as copies of the moment, whereas buffers, ports and sub-modules
 * come back as pointers or references into the engine, so they follow its later changes and must
 * not outlive it. The accessors do no computing and no index checks. Those taking a non-const
 * engine hand out parts that a test can drive or rewire directly, and one of them assigns a field.
 */
#pragma once

#include "dsp/engine/CMoteurVocodeur.h"
#include "tests/commun/MoteurEssai.h"

// What the tests read of the engine's inner state.
struct AccesMoteur
{
    // Returned as an int, like the other state flags here, so a test compares it with a number.
    static int pret(const CMoteurVocodeur& m) { return m.pret; }
    static int silence(const CMoteurVocodeur& m) { return m.silence; }
    static int blocsSilencieux(const CMoteurVocodeur& m) { return m.blocsSilencieux; }
    static int porteOuverte(const CMoteurVocodeur& m) { return m.porteOuverte; }
    static int placement(const CMoteurVocodeur& m) { return m.placementDecalage; }
    static int codeQualite(const CMoteurVocodeur& m) { return m.codeQualite; }
    static float qDebut(const CMoteurVocodeur& m) { return m.qDebut; }
    static float frequenceBasse(const CMoteurVocodeur& m) { return m.frequenceBasse; }
    static float frequenceHaute(const CMoteurVocodeur& m) { return m.frequenceHaute; }
    static int nombreBandes(const CMoteurVocodeur& m) { return m.nombreBandes; }
    // The index i must lie within the engine's array; nothing here compares it with nombreBandes.
    static int bandeSource(const CMoteurVocodeur& m, int i) { return m.bandeSource[i]; }
    // Indices are passed in storage order, i first and then j; swapping them reads another cell.
    static int matrice(const CMoteurVocodeur& m, int i, int j) { return m.matrice[i][j]; }
    // This is the target of a band's gain; niveauBande below reads a separate per-band value.
    static float gainBandeCible(const CMoteurVocodeur& m, int i) { return m.gainBandeCible[i]; }
    static float niveauBande(const CMoteurVocodeur& m, int i) { return m.niveauBande[i]; }
    static float coefGainSortie(const CMoteurVocodeur& m) { return m.coefGainSortie; }
    static float coefLissage(const CMoteurVocodeur& m) { return m.coefLissage; }
    static float coefAttaqueSuivi(const CMoteurVocodeur& m) { return m.coefAttaqueSuivi; }
    static float coefRms(const CMoteurVocodeur& m) { return m.coefRms; }
    static float coefCrete(const CMoteurVocodeur& m) { return m.coefCrete; }
    static float poleCorrecteur(const CMoteurVocodeur& m) { return m.poleCorrecteur; }
    static float coefGlissement(const CMoteurVocodeur& m, int i) { return m.coefGlissement[i]; }
    static float coefMontee(const CMoteurVocodeur& m) { return m.coefMontee; }
    static float coefDescente(const CMoteurVocodeur& m) { return m.coefDescente; }
    static float coefAttaquePorte(const CMoteurVocodeur& m) { return m.coefAttaquePorte; }
    // Reads the target and not the current value, so a test sees a new setting without first
    // running blocks to let the gain reach it.
    static float gainSortieCible(const CMoteurVocodeur& m) { return m.gainSortie.getCible(); }
    static float seuilOuverture(const CMoteurVocodeur& m) { return m.seuilOuverture; }
    static float seuilFermeture(const CMoteurVocodeur& m) { return m.seuilFermeture; }
    static float tempsAttaquePorte(const CMoteurVocodeur& m) { return m.tempsAttaquePorte; }
    static float compensationCible(const CMoteurVocodeur& m) { return m.compensation.getCible(); }
    static float facteurBandeBasse(const CMoteurVocodeur& m) { return m.facteurBandeBasse; }
    static float facteurBandeHaute(const CMoteurVocodeur& m) { return m.facteurBandeHaute; }
    // Fill and position are separate fields; a test that follows the queue across a block needs
    // both.
    static int remplissageFile(const CMoteurVocodeur& m) { return m.remplissageFile; }
    static int positionFile(const CMoteurVocodeur& m) { return m.positionFile; }
    static int remplissageHistorique(const CMoteurVocodeur& m) { return m.remplissageHistorique; }
    static int ecritureHistorique(const CMoteurVocodeur& m) { return m.ecritureHistorique; }
    // Points at channel c's live buffer. Copy the samples before processing more blocks if the
    // earlier contents are to be compared.
    static const float* historique(const CMoteurVocodeur& m, int c) { return m.historique[c]; }
    static const float* fileExcitation(const CMoteurVocodeur& m, int c) { return m.fileExcitation[c]; }
    // Holder count of the history's state, a different thing from the number of samples given by
    // remplissageHistorique.
    static int usagersHistorique(const CMoteurVocodeur& m) { return m.etatHistorique.nombreUtilisateurs(); }
    // Returns the pointer the engine currently stores for this input, whereas portVoise and the
    // other port accessors return the address of a descriptor that is part of the engine.
    static const SortieDescripteur* entreeClavier(const CMoteurVocodeur& m) { return m.entreeClavier; }
    static const SortieDescripteur* entreeGel2(const CMoteurVocodeur& m) { return m.entreeGel2; }
    static int sourceGel2(const CMoteurVocodeur& m) { return m.sourceGel2; }
    static int sourceDecalage(const CMoteurVocodeur& m) { return m.sourceDecalage; }
    static int etatVoise(const CMoteurVocodeur& m) { return m.etatVoise; }
    // Forces the state directly, bypassing whatever the engine computes to reach it; the other
    // fields keep their values, so a test must set up any that have to agree with it.
    static void setEtatVoise(CMoteurVocodeur& m, int v) { m.etatVoise = v; }
    static float niveauEntree(const CMoteurVocodeur& m) { return m.niveauEntree; }
    static float niveauBas(const CMoteurVocodeur& m) { return m.niveauBas; }
    static float niveauHaut(const CMoteurVocodeur& m) { return m.niveauHaut; }
    static float seuilVoisement(const CMoteurVocodeur& m) { return m.seuilVoisement; }
    static float seuilDevoisement(const CMoteurVocodeur& m) { return m.seuilDevoisement; }
    static float seuilAbsolu(const CMoteurVocodeur& m) { return m.seuilAbsolu; }
    // A mutable reference, so what a test does to the ring acts on the engine itself.
    static AnneauNotes& anneau(CMoteurVocodeur& m) { return m.anneauNotes; }
    static CGestionVoix& gestion(CMoteurVocodeur& m) { return m.gestionVoix; }
    static const float* sortieCouleur(const CMoteurVocodeur& m, int c)
    {
        // Asks channel c's colour filter for its output pointer, so the samples read are the
        // filter's own and not a copy.
        return m.couleurBruit[c].getSortie();
    }
    // The current value of the gain, in contrast to gainSortieCible and compensationCible, which
    // read targets.
    static float gainEntree(const CMoteurVocodeur& m) { return m.gainEntree.getValeur(); }
    // Channel comes first and voice second, as in the engine's array.
    static CVoix& voix(CMoteurVocodeur& m, int c, int v) { return m.voix[c][v]; }
    static CGenerateurBruit& bruit(CMoteurVocodeur& m, int c) { return m.bruit[c]; }
    static CModuleFiltre& couleur(CMoteurVocodeur& m, int c) { return m.couleurBruit[c]; }
    static CExtracteurPitch& extracteur(CMoteurVocodeur& m) { return m.extracteurPitch; }
    static CDecaleurFrequence& decaleur(CMoteurVocodeur& m) { return m.decaleur; }
    // The address stays the same for the engine's lifetime, so it can be compared with the
    // pointers read from a module's inputs.
    static const SortieDescripteur* portVoise(const CMoteurVocodeur& m) { return &m.portVoise; }
    static const SortieDescripteur* portNonVoise(const CMoteurVocodeur& m) { return &m.portNonVoise; }
    static const SortieDescripteur* portHistorique(const CMoteurVocodeur& m) { return &m.portHistorique; }
    static const SortieDescripteur* entreeGel1(const CMoteurVocodeur& m) { return m.entreeGel1; }
};
