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
    void setActif(int actif) { actif_.store(actif ? 1 : 0, std::memory_order_relaxed); }
    void setFormeOnde(int scie, int impulsion, int triangle, int sinus, int trains);
    int estActif() const { return etat_.estActive() ? 1 : 0; }
    int getTailleBloc() const { return bloc_; }

    SortieDescripteur* acquiertSource(int sortie);
    void relacheSource(int sortie);
    int connecteDestination(int entree, SortieDescripteur* source, int sourceId);
    void deconnecteDestination(int entree, int sourceId);
    void setQuantiteModulation(int sourceId, int entree, int inutilise, float quantite);

    void traite();
    void libere();

    // Observed state, for the owner's and the tests' checks.
    int64_t getPeriodePoints() const { return periodePoints_; }
    int64_t getLongueurHaute() const { return longueurHaute_; }
    int getPointsParEchantillon() const { return pointsParEchantillon_; }
    float getFrequenceCourante() const { return frequenceCourante_; }
    float getFrequenceBase() const { return frequenceBase_; }
    float getFrequenceMin() const { return frequenceMin_; }
    const SortieDescripteur* getSynchro() const { return synchro_.load(); }
    const float* getSortie() const { return audio_.empty() ? nullptr : audio_.data(); }

    static int nombreInstances();
    // Puts the process-wide drift generator back to its start value.
    static void reinitialiseGenerateurDerive();
    static double valeurGenerateurDerive();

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
    void metAJourGigue(float& saut, float& hauteur);
    void insereEchelon(float* anneau, float hauteur, int64_t decalage);
    int64_t pointsDepuisPhase();
    void echantillonTriangle();
    void echantillonSinus();
    void mixeSorties();
    bool mixeForme(float* anneau, float& niveau, float cible, bool premier, bool effaceDerriere);
    void effaceAnneaux();
    void appliqueFrequence();

    // Identity and rate.
    int numero_ = -1;
    int bloc_ = 44;
    float fs_ = 44100.0f;
    float fsMs_ = 44.1f;
    float inverseFs_ = 1.0f / 44100.0f;
    float rapportFs_ = 1.0f;
    const float* tableBlep_ = nullptr;
    int pointsParEchantillon_ = 512;
    int longueurTable_ = 16384;
    int moitieTable_ = 8192;
    int etendue_ = 32;
    int quart_ = 8;
    float frequenceMin_ = 0.1f;

    // Smoothing.
    float coefNiveau_ = 1.0f;
    float coefNiveauTriangle_ = 1.0f;
    float coefBase_ = 1.0f;
    float coefLargeur_ = 1.0f;
    float coefEntrees_ = 1.0f;
    float poleDcTriangle_ = 0.0f;
    float unMoinsPoleDcTriangle_ = 1.0f;

    // Rings.
    int tailleAnneau_ = 256;
    int masque_ = 255;
    int anticipation_ = 88;
    std::vector<float> anneauScie_;
    std::vector<float> anneauImpulsion_;
    std::vector<float> anneauCarre_;
    std::vector<float> anneauTriangle_;
    std::vector<float> anneauSinus_;
    std::vector<int> anneauPositions_;
    std::vector<float> histPeriode_;
    std::vector<float> histLargeur_;
    std::vector<int> histPoints_;
    std::vector<int> histHaute_;
    int lecture_ = 0;
    int ecriture_ = 0;
    int lectureTriangle_ = 0;

    // Pitch.
    float frequenceBase_ = 1.0f;
    float baseLissee_ = 1.0f;
    float frequenceDerive_ = 1.0f;
    float frequenceCible_ = 1.0f;
    float frequenceCourante_ = 1.0f;
    float periodeCourante_ = 1.0f;
    int frequencePendante_ = 0;

    // Width.
    float largeurCible_ = 0.1f;
    float largeurLissee_ = 0.1f;
    float largeurPendante_ = 0.1f;
    int largeurEnAttente_ = 0;
    float largeurCourante_ = 0.1f;
    bool largeurGlisse_ = false;

    // Drift and jitter.
    float profondeurDerive_ = 0.002f;
    float lissageDerive_ = 0.01f;
    float etatDerive_ = 0.0f;
    double gigue_ = 0.2;
    int pointGigue_ = 0;
    int pointGigueSuivant_ = 1;
    float fractionGigue_ = 0.0f;

    // Cycle geometry, in table points.
    int64_t periodePoints_ = 0;
    int64_t longueurHaute_ = 0;
    double inverseLong_ = 0.0;
    double pasPhase_ = 0.0;
    double phase_ = 0.0;
    double seuilMontee_ = 0.0;
    double seuilDescente_ = 0.0;
    double rapportCourtLong_ = 1.0;
    int64_t points_ = 0;
    float niveauImpulsion_ = -0.5f;
    float niveauCarre_ = -0.5f;
    int haut_ = 0;
    int trainsDemandes_ = 0;
    int trainsUtilises_ = 0;
    int sousPas_ = 0;
    double seuilTrain_ = 1.0;
    double pasTrain_ = 1.0;
    int compteurCroisement_ = 0;
    int croisementPendant_ = 0;
    int slotDernierPas_ = -1;
    // Set once the start state of this run is drawn.
    int departTire_ = 0;
    // Render flags and train count the geometry was last computed for.
    int configGeometrie_ = -1;

    // Triangle.
    int attenteTriangle_ = 0;
    float integrateur_ = 0.0f;
    float echelle_ = 1.0f;
    float echellePrecedente_ = 1.0f;
    float largeurVue_ = 0.0f;
    float periodeVue_ = 1.0f;
    float etatDcTriangle_ = 0.0f;

    // Sine.
    const float* tableSinus_ = nullptr;
    int tailleSinus_ = 8192;
    int moitieSinus_ = 4096;
    int masqueSinus_ = 8191;
    float phaseSinus_ = 0.0f;
    float incrementSinus_ = 2048.0f;

    // Waveform levels and flags.
    float niveauSinus_ = 0.0f, cibleSinus_ = 0.0f;
    float niveauPulse_ = 0.0f, ciblePulse_ = 0.0f;
    float niveauScie_ = 0.0f, cibleScie_ = 0.0f;
    float niveauTriangle_ = 0.0f, cibleTriangle_ = 0.0f;
    int avecSinus_ = 0, avecPulse_ = 0, avecScie_ = 0, avecTriangle_ = 0;
    int pasNecessaires_ = 0, pasImpulsion_ = 0, pasScie_ = 0, rendTriangle_ = 0, rendSinus_ = 0;

    // Inputs.
    std::atomic<SortieDescripteur*> synchro_{nullptr};
    ListeEntrees<6> listeHauteur_;
    ListeEntrees<6> listeLargeur_;
    float sommeHauteur_ = 0.0f;
    float sommeLargeur_ = 0.0f;

    // Outputs.
    std::vector<float> audio_;
    std::vector<int> positions_;
    SortieDescripteur descripteurs_[2];
    std::atomic<int> utilisateurs_[2];
    EtatSortie etat_;
    std::atomic<int> actif_{0};
    // Clearing asked for by a release, done by the next block.
    std::atomic<int> effaceAudio_{0};
    std::atomic<int> effacePositions_{0};
    std::atomic<int> reinitialisation_{0};
    int premierBloc_ = 1;
    int renduDepuisReset_ = 0;
    int compteurEffacement_ = 0;
    int saleImpulsionCarre_ = 0, saleTriangle_ = 0, saleScie_ = 0, saleSinus_ = 0, salePositions_ = 0;
};
