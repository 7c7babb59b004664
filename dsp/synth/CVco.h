#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "dsp/blocks/CTableSinus.h"
#include "dsp/blocks/EtatSortie.h"
#include "dsp/blocks/ListeEntrees.h"
#include "dsp/blocks/SortieDescripteur.h"

// Band-limited oscillator of a synth voice. Saw, pulse (with optional pulse
// trains), triangle and sine are rendered at once, each with a gliding
// level, and summed into one audio output per block. Every edge of the saw,
// the pulse and the square behind the triangle is placed at its exact
// sub-sample time by adding a tabulated band-limited step into rings that run
// ahead of the output. Each cycle carries a small random jitter of its period
// and pulse height that fades out towards high pitches. A second output gives
// the position within the cycle, per sample.
class CVco
{
public:
    static constexpr int sortieAudio = 0;
    static constexpr int sortiePositions = 1;
    static constexpr int entreeSynchro = 2;
    static constexpr int entreeHauteur = 3;
    static constexpr int entreeLargeur = 4;
    // Step position of an output that nothing renders.
    static constexpr int positionVide = -300000;
    static constexpr float frequenceMax = 16000.0f;

    CVco();
    ~CVco();
    CVco(const CVco&) = delete;
    CVco& operator=(const CVco&) = delete;

    // Returns 0, or 1 when memory runs out (nothing stays allocated then).
    int prepare(float fs, int numero, const DescripteurTableSinus* sinus);
    void setFrequenceEchantillonnage(float fs);
    // Values that are not finite are ignored: they would poison the glides.
    void setFrequenceBase(float hz);
    void setLargeur(float largeur);
    void setDerive(float profondeur, float lissage);
    void setActif(int valeur) { actif.store(valeur ? 1 : 0, std::memory_order_relaxed); }
    void setFormeOnde(int scie, int impulsion, int triangle, int sinus, int trains);
    int estActif() const { return etat.estActive() ? 1 : 0; }
    int getTailleBloc() const { return tailleBloc; }

    SortieDescripteur* acquiertSource(int sortie);
    void relacheSource(int sortie);
    int connecteDestination(int entree, SortieDescripteur* source, int sourceId);
    void deconnecteDestination(int entree, int sourceId);
    void setQuantiteModulation(int sourceId, int entree, int inutilise, float quantite);

    void traite();
    void libere();

    // Observed state, for the owner's and the tests' checks.
    int64_t getPeriodePoints() const { return periodePoints; }
    int64_t getLongueurHaute() const { return longueurHaute; }
    int getPointsParEchantillon() const { return pointsParEchantillon; }
    float getFrequenceCourante() const { return frequenceCourante; }
    float getFrequenceBase() const { return frequenceBase; }
    float getFrequenceMin() const { return frequenceMin; }
    const SortieDescripteur* getSynchro() const { return synchro.load(); }
    const float* getSortie() const { return audio.empty() ? nullptr : audio.data(); }

    static int nombreInstances();
    // Puts the process-wide drift generator back to its start value.
    static void reinitialiseGenerateurDerive();
    static double valeurGenerateurDerive();

public:
    // Longest step in slots.
    static constexpr int kEchelonMax = 128;

private:
    friend struct AccesCablage;
    void choisitTableBlep();
    void reinitialise();
    void calculeFormes();
    void mixeEntrees();
    bool metAJourHauteur();
    void calculeGeometrie();
    void tireEtatDepart();
    int traitePas();
    int suitEchantillons(int disponibles);
    int suitJusquAuPas(int disponibles);
    template <bool S, bool I, bool T, bool N>
    int suitJusquAuPasAvec(int disponibles);
    void metAJourGigue(float& saut, float& hauteur);
    void prepareEchelon(int64_t decalage);
    void insereEchelons(float saut, float hauteur, float hauteurCarre);
    template <bool Ajoute>
    void ajouteNaifs(int debut, const float* scie, int n);
    int64_t pointsDepuisPhase();
    void echantillonTriangle();
    void echantillonSinus();
    void mixeSorties();
    bool mixeForme(float* anneau, float& niveau, float cible, bool premier, bool effaceDerriere);
    // Zeroes one block of slots of a ring from `debut` (taken modulo the ring).
    void effaceBloc(float* anneau, int debut) const;
    void effaceAnneaux();
    void appliqueFrequence();

    // Identity and rate.
    int numero = -1;
    int tailleBloc = 44;
    float frequenceEchantillonnage = 44100.0f;
    float fsMs = 44.1f;
    float inverseFs = 1.0f / 44100.0f;
    float rapportFs = 1.0f;
    const float* tableBlep = nullptr;
    // The same table laid out by sub-sample phase, rows of largeurParPhase.
    const float* tableParPhase = nullptr;
    int64_t largeurParPhase = 0;
    int pointsParEchantillon = 512;
    // log2 of the points per sample.
    int decalagePoints = 9;
    int longueurTable = 16384;
    int moitieTable = 8192;
    int etendue = 32;
    int quart = 8;
    float frequenceMin = 0.1f;

    // Smoothing.
    float coefNiveau = 1.0f;
    float coefNiveauTriangle = 1.0f;
    float coefBase = 1.0f;
    float coefLargeur = 1.0f;
    float coefEntrees = 1.0f;
    float poleDcTriangle = 0.0f;
    float unMoinsPoleDcTriangle = 1.0f;

    // Rings.
    int tailleAnneau = 256;
    int masque = 255;
    int anticipation = 88;
    std::vector<float> anneauScie;
    std::vector<float> anneauImpulsion;
    std::vector<float> anneauCarre;
    std::vector<float> anneauTriangle;
    std::vector<float> anneauSinus;
    std::vector<int> anneauPositions;
    // What each slot was rendered with (period, width, points and high
    // length), read by the triangle a few slots later; side by side, so the
    // run of samples writes it through one pointer.
    struct Historique
    {
        float periode;
        float largeur;
        int points;
        int haute;
    };
    std::vector<Historique> historique;
    int lecture = 0;
    int ecriture = 0;
    int lectureTriangle = 0;

    // Pitch.
    float frequenceBase = 1.0f;
    float baseLissee = 1.0f;
    float frequenceDerive = 1.0f;
    float frequenceCible = 1.0f;
    float frequenceCourante = 1.0f;
    float periodeCourante = 1.0f;
    bool frequencePendante = false;

    // Width.
    float largeurCible = 0.1f;
    float largeurLissee = 0.1f;
    float largeurPendante = 0.1f;
    bool largeurEnAttente = false;
    float largeurCourante = 0.1f;
    bool largeurGlisse = false;

    // Drift and jitter.
    float profondeurDerive = 0.002f;
    float lissageDerive = 0.01f;
    float etatDerive = 0.0f;
    double gigue = 0.2;
    int pointGigue = 0;
    int pointGigueSuivant = 1;
    float fractionGigue = 0.0f;
    // The depths at the jitter point and fraction they were worked out for.
    int pointGigueVu = -1;
    int pointGigueSuivantVu = -1;
    float fractionGigueVue = -1.0f;
    float profondeurPeriodeGigue = 0.0f;
    float profondeurAmplitudeGigue = 0.0f;

    // Cycle geometry, in table points.
    int64_t periodePoints = 0;
    int64_t longueurHaute = 0;
    double inverseLong = 0.0;
    double pasPhase = 0.0;
    double phase = 0.0;
    double seuilMontee = 0.0;
    double seuilDescente = 0.0;
    double rapportCourtLong = 1.0;
    int64_t points = 0;
    float niveauImpulsion = -0.5f;
    float niveauCarre = -0.5f;
    bool haut = false;
    int trainsDemandes = 0;
    int trainsUtilises = 0;
    int sousPas = 0;
    double seuilTrain = 1.0;
    double pasTrain = 1.0;
    // The high length cut into 2n + 1 sub-pulses, for the length and count
    // it was last cut for.
    int64_t longueurSousPulse = 0;
    int64_t hauteDecoupee = -1;
    int trainsDecoupes = -1;
    int compteurCroisement = 0;
    bool croisementPendant = false;
    int slotDernierPas = -1;
    // The step being inserted: its table values in slot order, the first
    // slot and how many slots lie before the current one (the rise) and
    // from it on. The three rings share them.
    // The saw's naive values of the samples waiting for a step's
    // confirmation, added to the rings when it is confirmed (while the flag
    // is set).
    static constexpr int kFenetreMax = 16;
    float scieFenetre[kFenetreMax] = {};
    bool fenetreDifferee = false;
    // With room for four values past the step's end.
    float echelon[kEchelonMax + 4] = {};
    const float* valeursEchelon = echelon;
    int slotEchelon = 0;
    int avantEchelon = 0;
    int apresEchelon = 0;
    // Set once the start state of this run is drawn.
    bool departTire = false;
    // Render flags and train count the geometry was last computed for.
    int configGeometrie = -1;

    // Triangle.
    int attenteTriangle = 0;
    float integrateur = 0.0f;
    float echelle = 1.0f;
    float echellePrecedente = 1.0f;
    float largeurVue = 0.0f;
    float periodeVue = 1.0f;
    float etatDcTriangle = 0.0f;

    // Sine.
    const float* tableSinus = nullptr;
    int tailleSinus = 8192;
    int moitieSinus = 4096;
    int masqueSinus = 8191;
    float phaseSinus = 0.0f;
    float incrementSinus = 2048.0f;

    // Waveform levels and flags.
    float niveauSinus = 0.0f, cibleSinus = 0.0f;
    float niveauPulse = 0.0f, ciblePulse = 0.0f;
    float niveauScie = 0.0f, cibleScie = 0.0f;
    float niveauTriangle = 0.0f, cibleTriangle = 0.0f;
    int avecSinus = 0, avecPulse = 0, avecScie = 0, avecTriangle = 0;
    int pasNecessaires = 0, pasImpulsion = 0, pasScie = 0, rendTriangle = 0, rendSinus = 0;

    // Inputs.
    std::atomic<SortieDescripteur*> synchro{nullptr};
    ListeEntrees<6> listeHauteur;
    ListeEntrees<6> listeLargeur;
    float sommeHauteur = 0.0f;
    float sommeLargeur = 0.0f;

    // Outputs.
    std::vector<float> audio;
    std::vector<int> positions;
    SortieDescripteur descripteurs[2];
    std::atomic<int> utilisateurs[2];
    EtatSortie etat;
    std::atomic<int> actif{0};
    // Clearing asked for by a release, done by the next block.
    std::atomic<int> effaceAudio{0};
    std::atomic<int> effacePositions{0};
    std::atomic<int> reinitialisation{0};
    bool premierBloc = true;
    bool renduDepuisReset = false;
    int compteurEffacement = 0;
    int saleImpulsionCarre = 0, saleTriangle = 0, saleScie = 0, saleSinus = 0, salePositions = 0;
};
