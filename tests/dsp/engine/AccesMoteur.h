#pragma once

#include <memory>
#include <vector>

#include "dsp/engine/CMoteurVocodeur.h"

// What the tests read of the engine's inner state.
struct AccesMoteur
{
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
    static int bandeSource(const CMoteurVocodeur& m, int i) { return m.bandeSource[i]; }
    static int matrice(const CMoteurVocodeur& m, int i, int j) { return m.matrice[i][j]; }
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
    static float gainSortieCible(const CMoteurVocodeur& m) { return m.gainSortie.getCible(); }
    static float seuilOuverture(const CMoteurVocodeur& m) { return m.seuilOuverture; }
    static float seuilFermeture(const CMoteurVocodeur& m) { return m.seuilFermeture; }
    static float tempsAttaquePorte(const CMoteurVocodeur& m) { return m.tempsAttaquePorte; }
    static float compensationCible(const CMoteurVocodeur& m) { return m.compensation.getCible(); }
    static float facteurBandeBasse(const CMoteurVocodeur& m) { return m.facteurBandeBasse; }
    static float facteurBandeHaute(const CMoteurVocodeur& m) { return m.facteurBandeHaute; }
    static int remplissageFile(const CMoteurVocodeur& m) { return m.remplissageFile; }
    static int positionFile(const CMoteurVocodeur& m) { return m.positionFile; }
    static int remplissageHistorique(const CMoteurVocodeur& m) { return m.remplissageHistorique; }
    static int ecritureHistorique(const CMoteurVocodeur& m) { return m.ecritureHistorique; }
    static const float* historique(const CMoteurVocodeur& m, int c) { return m.historique[c]; }
    static const float* fileExcitation(const CMoteurVocodeur& m, int c) { return m.fileExcitation[c]; }
    static int usagersHistorique(const CMoteurVocodeur& m) { return m.etatHistorique.nombreUtilisateurs(); }
    static const SortieDescripteur* entreeClavier(const CMoteurVocodeur& m) { return m.entreeClavier; }
    static const SortieDescripteur* entreeGel2(const CMoteurVocodeur& m) { return m.entreeGel2; }
    static int sourceGel2(const CMoteurVocodeur& m) { return m.sourceGel2; }
    static int sourceDecalage(const CMoteurVocodeur& m) { return m.sourceDecalage; }
    static int etatVoise(const CMoteurVocodeur& m) { return m.etatVoise; }
    static void setEtatVoise(CMoteurVocodeur& m, int v) { m.etatVoise = v; }
    static float niveauEntree(const CMoteurVocodeur& m) { return m.niveauEntree; }
    static float niveauBas(const CMoteurVocodeur& m) { return m.niveauBas; }
    static float niveauHaut(const CMoteurVocodeur& m) { return m.niveauHaut; }
    static float seuilVoisement(const CMoteurVocodeur& m) { return m.seuilVoisement; }
    static float seuilDevoisement(const CMoteurVocodeur& m) { return m.seuilDevoisement; }
    static float seuilAbsolu(const CMoteurVocodeur& m) { return m.seuilAbsolu; }
    static AnneauNotes& anneau(CMoteurVocodeur& m) { return m.anneauNotes; }
    static CGestionVoix& gestion(CMoteurVocodeur& m) { return m.gestionVoix; }
    static const float* sortieCouleur(const CMoteurVocodeur& m, int c)
    {
        return m.couleurBruit[c].getSortie();
    }
    static float gainEntree(const CMoteurVocodeur& m) { return m.gainEntree.getValeur(); }
    static CVoix& voix(CMoteurVocodeur& m, int c, int v) { return m.voix[c][v]; }
    static CGenerateurBruit& bruit(CMoteurVocodeur& m, int c) { return m.bruit[c]; }
    static CModuleFiltre& couleur(CMoteurVocodeur& m, int c) { return m.couleurBruit[c]; }
    static CExtracteurPitch& extracteur(CMoteurVocodeur& m) { return m.extracteurPitch; }
    static CDecaleurFrequence& decaleur(CMoteurVocodeur& m) { return m.decaleur; }
    static const SortieDescripteur* portVoise(const CMoteurVocodeur& m) { return &m.portVoise; }
    static const SortieDescripteur* portNonVoise(const CMoteurVocodeur& m) { return &m.portNonVoise; }
    static const SortieDescripteur* portHistorique(const CMoteurVocodeur& m) { return &m.portHistorique; }
    static const SortieDescripteur* entreeGel1(const CMoteurVocodeur& m) { return m.entreeGel1; }
};

// The engine is large: the tests keep it on the heap, and free its buffers
// before destroying it, as its owner does.
struct LibereMoteur
{
    void operator()(CMoteurVocodeur* m) const
    {
        m->libere();
        delete m;
    }
};
using MoteurEssai = std::unique_ptr<CMoteurVocodeur, LibereMoteur>;

inline MoteurEssai moteurPret(float fs = 44100.0f)
{
    MoteurEssai m(new CMoteurVocodeur);
    m->prepare(fs);
    return m;
}

// The settings under which the vocoder layer alone is heard: speech and
// excitation layers off, the vocoder layer and every band at 0 dB, the gate
// open and the input at 0 dB, a moderate slew.
inline void reglageVocodeur(CMoteurVocodeur& m)
{
    m.setNiveauEntree(0.0f);
    m.setPorteEntree(-90.0f, -5.0f, -6.0f, 1.0f, 10.0f);
    m.setNiveauParole(-100.0f);
    m.setNiveauExcitation(-100.0f);
    m.setNiveauVocodeur(0.0f);
    m.setNiveauSortie(0.0f);
    for (int i = 0; i < CMoteurVocodeur::kNombreBandes; ++i)
        m.setNiveauBande(i, 0.0f);
    m.setGlissementBandes(5.0f, 11, 0.0f);
    m.setDetecteurVoise(10.0f, 10.0f, 0.0f, 1000.0f, -10.0f, 3.0f, -3.0f, 0, 1);
}

// The coloured noise as the carrier, through the voices, with a held note.
inline void porteurBruit(CMoteurVocodeur& m, int note = 57)
{
    m.setNiveauVco(0, -100.0f, 1);
    m.setNiveauVco(1, -100.0f, 1);
    m.setNiveauBruit(0.0f, 0);
    m.ajouteNote(note, 1, 127);
}

// One saw oscillator at the keyboard's pitch: VCO1 at 261.62 Hz for middle
// C, no drift, the others off; `note` is played when given.
inline void porteurScie(CMoteurVocodeur& m, int note = 57)
{
    m.setNiveauVco(0, 0.0f, 0);
    m.setNiveauVco(1, -100.0f, 1);
    m.setNiveauBruit(-100.0f, 1);
    m.setDesaccord(0.0f);
    m.setGammeVco(0, 3);
    m.setAccordVco(0, 1.0f);
    m.setModeClavierVco(0, 1);
    if (note > 0)
        m.ajouteNote(note, 1, 127);
}

// Runs a mono input through the engine in chunks of `morceau`, into two
// outputs when `stereo`; returns the left output (and the right in *droite).
inline std::vector<float> rend(CMoteurVocodeur& m, const std::vector<float>& entree, int morceau = 44,
                               std::vector<float>* droite = nullptr,
                               const std::vector<float>* entreeDroite = nullptr)
{
    std::vector<float> g(entree.size()), d(entree.size());
    for (size_t p = 0; p < entree.size(); p += static_cast<size_t>(morceau))
    {
        const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(morceau), entree.size() - p));
        const float* inR = entreeDroite ? entreeDroite->data() + p : nullptr;
        m.traite(entree.data() + p, inR, g.data() + p, droite ? d.data() + p : nullptr, n, inR ? 2 : 1,
                 droite ? 2 : 1);
    }
    if (droite)
        *droite = d;
    return g;
}
