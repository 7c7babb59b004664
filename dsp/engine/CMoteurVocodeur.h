// The vocoder engine: owns every DSP module of the plug-in and runs them in
// internal blocks of 44 samples. The speech passes an input gate and a DC
// blocker, is split by a bank of 22 band filters whose envelopes are
// followed, and those envelopes shape the carrier through a second bank; a
// voiced/unvoiced detector, a pitch tracker and a frequency shifter join in,
// and the speech, the carrier and the vocoded signal are mixed as three
// layers.
//
// Threads. The engine takes no lock and has one writer, the audio thread:
// prepare, setFrequenceEchantillonnage, libere, traite and every setter and
// routing operation must run on the audio thread (or while the audio thread
// is kept away from the engine, as the effect does around a rate change).
// Only three kinds of call are safe from any thread at any time:
// ajouteNote (the note ring takes several producers), and the meter getters
// getEtatVoise, getCreteEntree and copieNiveauxBandes, which read values the
// block publishes for them.
#pragma once

#include <atomic>
#include <cstdint>

#include "dsp/blocks/CFiltre.h"
#include "dsp/blocks/CModuleFiltre.h"
#include "dsp/blocks/CTableSinus.h"
#include "dsp/blocks/EtatSortie.h"
#include "dsp/blocks/Lisseur.h"
#include "dsp/blocks/SortieDescripteur.h"
#include "dsp/engine/CDecaleurFrequence.h"
#include "dsp/engine/CExtracteurPitch.h"
#include "dsp/engine/CGenerateurBruit.h"
#include "dsp/synth/CGestionVoix.h"
#include "dsp/synth/CVoix.h"

// Notes on their way to the voice manager. Any thread may write; the audio
// thread alone reads. Each entry carries a sequence word that tells the
// reader whether it has been written and the writers whether it has been
// read, so two writers never share an entry and the reader never sees half
// of one. A note-off that finds the ring full is not lost: it raises the
// all-notes-off request, which the reader carries out after the entries
// still waiting, so no note can stick.
class AnneauNotes
{
public:
    static constexpr int taille = 256;

    // Event codes: 21..127 note-on, -21..-127 note-off, -1 all notes off.
    struct Evenement
    {
        int note;
        int velocite;
    };

    AnneauNotes();

    // Empties the ring; only while nobody writes or reads.
    void vide();

    // Returns false when the event found no room (a note-off then turned
    // into an all-notes-off request).
    bool ecrit(int code, int velocite);

    // The oldest waiting event, if any; the reader calls it until it
    // returns false, then asks for a pending all-notes-off.
    bool lit(Evenement& e);
    bool prendToutesNotesOff();

    // True while an event or an all-notes-off waits.
    bool enAttente() const;

private:
    struct Entree
    {
        std::atomic<uint32_t> sequence{0};
        int note = -1;
        int velocite = 0;
    };

    Entree entrees[taille];
    std::atomic<uint32_t> indexEcriture{0};
    std::atomic<uint32_t> indexLecture{0};
    std::atomic<int> toutesNotesOff{0};
};

class CMoteurVocodeur
{
public:
    static constexpr int kTailleBloc = 44;
    static constexpr int kNombreBandes = 22;
    static constexpr int kNombreVoix = 16;
    static constexpr int kNombreCanaux = 2;

    CMoteurVocodeur();
    ~CMoteurVocodeur();
    CMoteurVocodeur(const CMoteurVocodeur&) = delete;
    CMoteurVocodeur& operator=(const CMoteurVocodeur&) = delete;

    // Allocates every buffer, sets every default and wires the modules.
    // Returns 0, or 1 when a buffer cannot be had (the engine then stays
    // unready and outputs nothing).
    int prepare(float frequenceEchantillonnage);
    void setFrequenceEchantillonnage(float frequenceEchantillonnage);
    void reinitialiseEtat();
    void libere();

    int getTailleBloc() const { return tailleBloc; }
    float getFrequenceEchantillonnage() const { return frequenceEchantillonnage; }
    int estPret() const { return pret; }

    // One chunk of at most 44 samples; absent right buffers are null. An
    // output may be the same buffer as an input.
    int traite(const float* entreeGauche, const float* entreeDroite, float* sortieGauche, float* sortieDroite,
               int taille, int nombreEntrees, int nombreSorties);

    // Routing by endpoint number.
    SortieDescripteur* acquiertSource(int source, int indexVoix, int canal);
    void relacheSource(int source, int indexVoix, int canal);
    void connecteDestination(int destination, int source, SortieDescripteur* descripteur, int indexVoix,
                             int canal);
    void deconnecteDestination(int destination, int source, int indexVoix, int canal);
    void setQuantiteModulation(int destination, int source, int decalageSource, float quantite, int reserve1,
                               int reserve2, int indexVoix, int canal);

    // Notes and the play controls of the voice manager.
    void ajouteNote(int note, int on, int velocite);
    void setPedale(int enfoncee, int canal);
    void setPitchBend(float valeur, int canal);
    void setModeJeu(float glissement, int portamento, int legato, int glissando, int bourdon, int partie);
    void setPolyphonie(int mode, int partie, int nombreVoix);

    // Levels and mix.
    void setNiveauEntree(float dB);
    void setPorteEntree(float niveauDb, float ouvertureDb, float fermetureDb, float attaqueMs,
                        float relachementMs);
    void setNiveauParole(float dB);
    void setNiveauExcitation(float dB);
    void setNiveauVocodeur(float dB);
    void setPanoramique(float p1, float p2);
    void setContourne(int on);
    void setNiveauSortie(float dB);
    void setStereo(int analyse, int synthese);

    // Bands.
    void setQualite(int code, float qDebutBandes, float qPenteBandes, float compensationDbBandes);
    void setFrequencesExtremes(float basseHz, float hauteHz);
    void setNiveauBande(int bande, float dB);
    void calculeGainsBandes();
    void setGlissementBandes(float glissementMs, int mode, float ponderationMs);

    // Detector, freeze, shifter, tracker, noise colour.
    void setDetecteurVoise(float monteeMs, float descenteMs, float niveauDb, float separationHz,
                           float absoluDb, float decalageOuvertureDb, float decalageFermetureDb,
                           int moniteurActif, int selectionFiltres);
    void setGel(int manuel, int filtres, int pitch, int voisement, int declencheur1, int declencheur2);
    void setDecalage(int on, int modePitch, int placement, float quantite);
    void setMixageDecalage(float largeur, float secMouille, float secDb, float secPan, float basDb,
                           float basPan, float hautDb, float hautPan);
    void setFrequenceDecalage(float hz);
    void setLimitesPitch(float basseHz, float hauteHz, int voixSeule);
    void setExtractionPitch(float lissage, float facteurReference, int gamme, int accroche);
    void setCouleurBruit(float couleur, float plateauDb);

    // Modulation of the oscillators and LFOs of every voice.
    void setModulationLargeur(int vco, int code, float quantite, int mono);
    void setModulationFrequence(int vco, int code, float quantite, int mono, int bas);
    void setModeClavierVco(int vco, int mode);
    void setSuiviVco(int vco, int mode, float quantite);
    void setLfo(int lfo, float frequenceHz, float ratio, float quantiteSuivi, int forme, int synchro,
                int redeclenchement, float tempo, float delai, float fondu, float largeur);

    // Carrier levels, their filters and the assignments.
    void setNiveauVco(int vco, float dB, int mode);
    void setNiveauBruit(float dB, int mode);
    void setFiltreVco(int vco, int on, int plateau, float hz, float q, float dB);
    void setFiltreBruit(int on, int plateau, float hz, float q, float dB);
    void setFiltreModule(int porteur, int on, int plateau, float hz, float q, float dB);
    void routeNiveau(int source, int entreeModule, int sortieModule, int bus, int on, int avecFiltre,
                     int& route, int& parFiltre, float quantite);
    void setAffectationPedale(int on);
    void setAffectationVelocite(int mode);

    // Voice settings passed to all 32 voices.
    void setAttaqueVca(int enveloppe, float ms);
    void setDecroissanceVca(int enveloppe, float ms);
    void setMaintienVca(int enveloppe, float niveau);
    void setRelachementVca(int enveloppe, float ms);
    void setDesaccord(float quantite);
    void setLargeurVco(int vco, float largeur);
    void setGammeVco(int vco, int gamme);
    void setAccordVco(int vco, float accord);
    void setFormeOndeVco(int vco, int scie, int impulsion, int triangle, int sinus, int trains);

    // What the window's meters and lamps read; safe from any thread.
    int getEtatVoise() const { return etatVoisePublie.load(std::memory_order_relaxed); }
    float getCreteEntree() const { return cretePubliee.load(std::memory_order_relaxed); }
    // Fills min(n, 22) band levels of a channel (0, or any other value for 1).
    void copieNiveauxBandes(float* sortie, int n, int canal) const;

    // Level in dB to gain: below -90 dB nothing.
    static float lineaire(float dB);

private:
    friend struct AccesMoteur;

    struct SuiviBandes
    {
        float* enveloppe[kNombreBandes];
        float niveau[kNombreBandes];
    };

    // How many channels each stage of a block runs: the analysis, the
    // synthesis and the excitation, and whether a stereo input is summed.
    struct Canaux
    {
        int analyse = 1;
        int synthese = 1;
        int excitation = 1;
        bool somme = false;
    };

    // Preparation, in the order prepare takes the steps; each returns true
    // when a buffer or a module could not be had.
    void regleTempsEtGel(float fs);
    bool prepareVoix(float fs, const DescripteurTableSinus* sinus);
    bool prepareModules(float fs, const DescripteurTableSinus* sinus, int N);
    bool prepareDetecteur(float fs, int N);
    bool prepareSortiesVoisement(int N);
    bool prepareBandes(float fs, int N);
    bool alloueTampons(int N);
    void reinitialiseFiles(int N);
    bool cableParDefaut();
    void regleVoixParDefaut();
    void reinitialiseDetecteur();
    void reinitialiseRoutage();

    // One block, in the order traiteBloc takes the steps.
    void traiteBloc(const float* inL, const float* inR, float* outL, float* outR, int count);
    Canaux canauxDuBloc(const float* inR, const float* outR) const;
    // Where the block's gated input is written in a channel's history.
    float* entreeDuBloc(int canal) const;
    void porteEtCorrecteurEntree(const float* inL, const float* inR, const Canaux& k, int count);
    void appliqueGainEntree(const Canaux& k, int count);
    void analyseBandes(const Canaux& k, int count);
    void detecteVoisement(const Canaux& k, int count);
    void avanceHistorique(const Canaux& k, int count);
    void prendExcitation(const Canaux& k, int count);
    const float* enveloppeSynthese(int bande, int canalAnalyse, int count);
    void synthetiseBandes(const Canaux& k, int count);
    void mixeBandes(const Canaux& k, int count);
    void appliqueCouches(const Canaux& k, int count);
    void mixeCouchesEtDecale(float* outL, float* outR, const Canaux& k, int count);
    void ecouteDetecteur(float* outL, float* outR, int count);
    void corrigeEtCompenseSortie(float* outL, float* outR, int count);

    // A new block of carrier, in the order genereExcitation takes the steps.
    void genereExcitation(float* exc0, float* exc1);
    void suitClavier();
    void suitEnveloppesVoisement();
    void traiteModulesPorteur(bool stereo, int gelDuPitch);
    void sommeVoix(float* exc0, float* exc1);
    void croiseCanaux(float* exc0, float* exc1);
    float mesureNiveau(const float* x, float niveau, int n) const;
    float suitEnveloppe(const float* bande, float* enveloppe, float niveau, float gain, float coefficient,
                        int n) const;
    // Every band follower of analysis channel c over the block.
    void suitEnveloppes(int c, int count);
    // The RMS followers of 2 x R bands from `premiere` on, side by side.
    template <int R>
    void suitEnveloppesRms(SuiviBandes& s, int premiere, int n);
    void mixeSorties(float* out, const float* a, const float* b, const float* c, int n) const;

    // The chunk passed through unchanged.
    void contourneBloc(const float* inL, const float* inR, float* outL, float* outR, int n, int nIn,
                       int nOut);
    // Counts the quiet chunks after a block; enough of them in a row put the
    // engine to sleep.
    void suitSilence(const float* outL, const float* outR, int n);
    void videAnneauNotes();
    bool doitReveiller(const float* inL, const float* inR, int n, int nIn);
    bool gelActif() const;
    void calculeCoefsGlissement();
    void concoitDetecteur();
    void publieMesures();

    // Links over all voices; the voice for the source is v, or 0 with mono.
    void lieTout(int destination, int source, int mono = 0);
    void delieTout(int destination, int source, int mono = 0);
    void quantiteTout(int destination, int source, float quantite);
    void relieModulation(int destination, int source, float quantite, int mono, int& memoire,
                         int& memoireMono);
    bool voixSonnent() const;

    AnneauNotes anneauNotes;
    float frequenceEchantillonnage = 44100.0f;
    float echantillonsParMs = 44.1f;
    std::atomic<int> contourne{0};
    int tailleBloc = kTailleBloc;
    int pret = 0;

    float seuilFermeture = 0.0f;
    float seuilOuverture = 0.0f;
    float tempsAttaquePorte = 1.0f;
    float tempsRelachementPorte = 1.0f;
    float coefAttaquePorte = 1.0f;
    float coefRelachementPorte = 1.0f;
    float coefPorte = 1.0f;
    bool porteOuverte = false;
    float gainPorte = 0.0f;

    float etatCorrecteurEntree[kNombreCanaux] = {};
    float etatCorrecteurSortie[kNombreCanaux] = {};
    float poleCorrecteur = 0.99168f;
    float complementPole = 1.0f - 0.99168f;

    Lisseur gainEntree{0.0f};
    Lisseur gainParole{0.0f};
    Lisseur gainExcitation{0.0f};
    Lisseur gainVocodeur{0.0f};
    Lisseur croisementGauche{0.0f};
    Lisseur croisementDroit{1.0f};
    Lisseur gainSortie{1.0f};
    float coefGainSortie = 0.28293f;

    float frequenceHaute = 10000.0f;
    float frequenceBasse = 100.0f;
    int nombreBandes = kNombreBandes;
    int codeQualite = 5;
    float qDebut = 4.0f, qPente = 0.0f;
    float compensationDb = 0.0f;
    Lisseur compensation{1.0f};
    float facteurBandeBasse = 0.15f, facteurBandeHaute = 0.25f;

    CFiltre bancAnalyse[kNombreCanaux][kNombreBandes];
    bool bandeActive[kNombreCanaux][kNombreBandes] = {};
    CFiltre bancSynthese[kNombreCanaux][kNombreBandes];
    float niveauBande[kNombreBandes] = {};
    float gainBandeCible[kNombreBandes] = {};
    Lisseur gainBande[kNombreCanaux][kNombreBandes];
    int matrice[kNombreBandes][kNombreBandes] = {};
    int bandeSource[kNombreBandes] = {};
    float* tamponTravail = nullptr;

    bool gelAnalyse = false;
    bool gelFiltres = false;
    int gelPitch = 0;
    bool gelVoisement = false;
    bool gelManuel = false;
    int modeSuivi = 11;
    int sourceGel1 = -1, sourceGel2 = -1;

    float* tamponBande[kNombreCanaux][kNombreBandes] = {};
    SuiviBandes suivi[kNombreCanaux] = {};
    float coefGlissement[kNombreBandes] = {};
    float coefLissage = 0.0011331f;
    float tempsLissage = 20.0f;
    float glissement = 0.3f;
    float ponderationGlissement = 0.0f;
    float coefAttaqueSuivi = 0.022421f;

    CTableSinus tableSinus;
    CGestionVoix gestionVoix;
    CVoix voix[kNombreCanaux][kNombreVoix];
    CDecaleurFrequence decaleur;
    int placementDecalage = -1;
    CExtracteurPitch extracteurPitch;
    CGenerateurBruit bruit[kNombreCanaux];
    CModuleFiltre couleurBruit[kNombreCanaux];
    CFiltre filtreHaut, filtreBas, filtreHaut2, filtreBas2;

    int etatVoise = 0;
    int etatVoiseApplique = 0;
    bool moniteur = false;
    bool secondsEtages = false;
    float enveloppeVoisee = 0.0f, enveloppeNonVoisee = 0.0f;
    float coefMontee = 1.0f, coefDescente = 1.0f;
    // Until the detector's setter runs, both envelopes follow in 10 ms.
    float tempsMontee = 10.0f, tempsDescente = 10.0f;
    float seuilVoisement = 1.0f;
    float seuilDevoisement = 1.0f;
    float seuilAbsolu = 0.1f;
    float frequenceSeparation = 1000.0f;
    float coefRms = 0.0075301f;
    float niveauEntree = 0.0f, niveauBas = 0.0f, niveauHaut = 0.0f;
    float* tamponDetecteur = nullptr;
    float* tamponBas = nullptr;
    float crete = 0.0f;
    float coefCrete = 0.0049762f;

    int sourceLargeur[2] = {-1, -1}, largeurMono[2] = {};
    int sourceFrequence[2] = {-1, -1}, frequenceMono[2] = {};
    bool suiviVcoConnecte[2] = {};
    bool suiviLfoConnecte[2] = {};
    int sourceDecalage = -1;
    float niveauPorteur[3] = {};
    int porteurRoute[3] = {}, porteurParFiltre[3] = {}, porteurActif[3] = {}, filtrePorteur[3] = {};
    int redeclenchementLfo[2] = {};
    int modeClavierVco[2] = {};
    float quantiteClavierVco[2] = {}, quantiteSuiviVco[2] = {};
    int destinationPedale = -1;
    int destinationVelocite = -1;
    float* sortieVoix[kNombreCanaux][kNombreVoix] = {};
    bool bourdon = false;

    float* fileExcitation[kNombreCanaux] = {};
    float* lectureExcitation[kNombreCanaux] = {};
    int remplissageFile = 0, positionFile = 0;
    float* historique[kNombreCanaux] = {};
    // Where the current block is written, the same offset in both channels.
    int ecritureHistorique = 0;
    int tailleHistorique = 4 * kTailleBloc;
    int remplissageHistorique = 0;
    SortieDescripteur portHistorique;
    EtatSortie etatHistorique;
    SortieDescripteur portVoise;
    float* tamponVoise = nullptr;
    SortieDescripteur portNonVoise;
    float* tamponNonVoise = nullptr;
    SortieDescripteur* entreeClavier = nullptr;
    SortieDescripteur* entreeGel1 = nullptr;
    SortieDescripteur* entreeGel2 = nullptr;
    float* sortieVocodeur[kNombreCanaux] = {};
    float* sortieParole[kNombreCanaux] = {};
    bool analyseStereo = false, syntheseStereo = false;
    bool silence = false;
    int blocsSilencieux = 0;

    // What the meters read from other threads.
    std::atomic<int> etatVoisePublie{0};
    std::atomic<float> cretePubliee{0.0f};
    std::atomic<float> niveauxPublies[kNombreCanaux][kNombreBandes];
};
