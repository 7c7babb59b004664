// The effect object the host creates and drives: it answers the host's
// dispatcher calls, owns the state record, the engine, the editor and the
// MIDI queue, reads its install folder, keeps an instance number for the
// shared instance file, and runs the audio and MIDI callbacks.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "dsp/engine/CMoteurVocodeur.h"
#include "effect/CAnneauEchos.h"
#include "effect/CChunkEtat.h"
#include "model/CEtatPreset.h"
#include "effect/CFileEvenementsMidi.h"
#include "model/CInfoPreset.h"
#include "model/CNorvaFonctions.h"
#include "effect/ObservateurMoteur.h"
#include "model/TableParametres.h"
#include "platform/vst/AudioEffectX.h"
#include "presets/CBibliothequePresets.h"

class NorvaEdit;

class CNorva : public AudioEffectX, public CNorvaFonctions
{
public:
    static constexpr const char* kProduit = "Tarvo Vocoder";
    static constexpr const char* kFabricant = "Quenor";
    // Longest install folder whose files are used.
    static constexpr int kLongueurRepertoireMax = 200;
    // Room for the registry value, its terminator and the appended separator.
    static constexpr int kTailleValeurRegistre = 1000;
    // Highest sample rate the engine is given, in Hz.
    static constexpr float kFrequenceMaximale = 1.0e6f;

    // `avecEditeur` false builds the effect without its editor object, as
    // when it could not be made; the host then sees no editor.
    explicit CNorva(audioMasterCallback audioMaster, bool avecEditeur = true);
    ~CNorva() override;

    // Host operations.
    intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) override;
    void setProgram(int32_t program) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(int32_t category, int32_t index, char* text) override;
    void getParameterName(int32_t index, char* text) override;
    bool getParameterProperties(int32_t index, VstParameterProperties* p) override;
    bool setBypass(bool onOff) override;
    bool getOutputProperties(int32_t index, VstPinProperties* properties) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    int32_t getVendorVersion() override { return 1; }
    int32_t getPlugCategory() override { return kPlugCategEffect; }
    intptr_t vendorSpecific(int32_t index, intptr_t value, void* ptr, float opt) override;
    int32_t canDo(char* text) override;
    void setSampleRate(float rate) override;
    void setBlockSize(int32_t size) override;
    void suspend() override;
    void resume() override;
    bool beginEdit(int32_t index) override;
    bool endEdit(int32_t index) override;
    bool sizeWindow(int32_t width, int32_t height) override;
    void processReplacing(float** inputs, float** outputs, int32_t sampleFrames) override;
    int32_t processEvents(VstEvents* events) override;
    void setParameter(int32_t index, float value) override;
    float getParameter(int32_t index) override;
    void setParameterAutomated(int32_t index, float value) override;
    // The state a host keeps in its project: the answered buffer is the
    // effect's and stays valid until the next call or the effect's end. A
    // chunk that fails any check is refused (0) and changes nothing; one that
    // passes is applied as a preset load would be, without reading a file.
    int32_t getChunk(void** data, bool isPreset) override;
    int32_t setChunk(void* data, int32_t byteSize, bool isPreset) override;

    // Own operations.
    virtual float getValeurNeutre() { return 0.5f; }
    virtual bool estAutomatisable(int) { return true; }
    virtual bool estHoteProTools();
    virtual bool estHoteImageLine();
    virtual bool estHoteLogic();
    virtual void setChangementExterne(int valeur) { changementExterne = valeur; }

    // Services.
    void setParametre(int index, float valeur) override;
    void setParametreAutomatise(int index, float valeur) override;
    float getParametre(int index) override;
    void etatSouris(int boutons, int tag) override;
    float getPasMolette() override;
    float getEtatLed(int tag) override;
    void clicLed(int tag, float valeur) override;
    int getNombreCanaux(int sorties) override;
    void setValeursMatrice(int tag, const float* valeurs, int n) override;
    void getValeursMatrice(int tag, float* sortie, int n) override;
    int jouerNote(int note, int velocite) override;
    void initSettingsDepuisCourant() override;
    void setValeurDefaut(int index, float valeur) override;
    float getValeurDefaut(int index) override;
    int sauverOptions() override;
    void lireOptions() override;
    void lireInitSettings() override;
    void sauverInitSettings() override;
    int getApparence(int tag) override;
    int getUtiliseFactory() override { return bibliotheque.getUtiliseFactory(); }
    int getModeTri() override { return bibliotheque.getModeTri(); }
    int getBanqueCourante() override { return bibliotheque.getGroupeCourant(); }
    int getPresetCourant() override { return bibliotheque.getIndexCourant(); }
    int getNombreBanques() override { return bibliotheque.getNombreGroupes(); }
    int getNombrePresets(int groupe) override;
    void getNomPreset(char* etiquette, char* nom, int groupe, int index) override;
    void getNomBanque(char* sortie, int groupe) override;
    void setModeTri(int mode) override;
    void basculerFactory() override;
    int banqueExiste(const char* nom) override;
    void setBanque(const char* banque) override;
    void renommerPreset(const char* nom) override;
    void chargerPreset(int index) override;
    void chargerPresetBanque(int groupe, int index) override;
    void setAuteur(const char* auteur) override;
    void setProjet(const char* projet) override;
    int estParametre(int index) override;
    void debutEdition(int tag) override;
    void finEdition(int tag) override;
    void redimensionnerFenetre(int largeur, int hauteur) override;
    void getNomFabricant(char* sortie) override;
    int getNombreBandes() override;
    void lireValeurTexte(int tag, const char* texte) override;

    // One idle tick of the open window, on the interface thread: the bend's
    // spring return, the value pop-up, the meters, and every 80 ticks the
    // instance-file check and the channel-dependent controls.
    void rafraichirInterface() override;

    // The default state and the reset of the state record.
    // Factory values into the default block.
    void initSettingsUsine();
    // The preset information of the state record: texts "default", numbers 0.
    void textesParDefaut();
    // Default block into the state record (program name, modified flags,
    // keyword words, pitch bend, matrix, held notes); nothing reaches the
    // engine or the editor, the caller applies the parameters.
    void appliquerInitSettings();
    // The state record and the default block from scratch; touches neither
    // the engine nor the editor.
    void reinitialiserEtat();
    const CEtatPreset& getEtatDefaut() const { return etatDefaut; }

    // Texts of a parameter or GUI-only tag, written into the shared buffer
    // `texte`; valid until the next text is asked for.
    const char* getNomParametre(int index) override;
    const char* getUniteParametre(int index) override;
    const char* getTexteParametre(int tag) override;

    // Converters that read the effect's state.
    // The frequency ratio of a -12..+12 semitone control; whole semitones
    // unless fine mode is on or `externe` is non-zero.
    float demiTons(float x, char* sortie, size_t taille, int externe) const;
    // The frequency ratio of a fine-tune control: one semitone down to one up.
    float textePourcent(float x, char* sortie, size_t taille) const;
    // The band quality of a quality control, by band layout and filtering.
    float valeurQualite(float x) const;

    void livrerEchos() override;
    void oublierEchos() override;
    void appliquerCanaux() override;
    uint32_t getEchosEnAttente() const { return echos.enAttente(); }
    uint32_t getEchosPerdus() const { return echos.perdus(); }

    int traiterNote(int note, int on, int velocite);
    void traiterControleur(int controleur, int valeur, int canal);
    void initialiserMoteur();
    void verifierFichierModif();

    // Builds "<install folder><name>" into `chemin`; false when the folder is
    // not usable (longer than 200 characters, or unreadable) or it does not fit.
    bool cheminFichier(const char* nom, char* chemin, size_t taille) const;

    const char* getRepertoireInstallation() const { return repertoireInstallation; }
    int getNumeroInstance() const { return numeroInstance; }
    bool estPret() const { return pret; }
    NorvaEdit* getNorvaEdit() const { return editeur; }
    CEtatPreset* getEtat() const { return etat.get(); }
    CMoteurVocodeur& getMoteur() { return moteur; }
    const CBibliothequePresets& getBibliotheque() const { return bibliotheque; }
    double getTempo() const { return tempo; }
    // Watches the calls that parameter changes make to the engine.
    void setObservateurMoteur(ObservateurMoteur* observateur) { observateurMoteur = observateur; }
    int getNombreSorties() const { return nombreSorties; }
    int getNombreEntrees() const { return nombreEntrees; }

protected:
    // The preset library's effect side: a slot's parameters loaded into the
    // state record and applied (0 when done), the selection found again for
    // the current preset, and the selectors refreshed in the editor.
    int chargerFichierPreset(int slot);
    void rafraichirSelecteurs();
    int numeroCourant() const;

    // The channel-dependent controls, shown or hidden for the channel counts
    // last measured.
    void majCanauxAffiches();

    // Closes a window that is open and deletes the editor; the effect has
    // none from then on.
    void fermerEditeur();

    void lireRepertoireInstallation();
    int tirerNumeroInstance();

    // The audio callback's steps once the effect processes: the host tempo,
    // the channel counts, then the cut into engine chunks with the hand-over
    // of queued events at chunk starts.
    void lireTempoHote();
    void decouperBloc(float** inputs, float** outputs, int32_t sampleFrames);
    // One engine chunk; a seam so that the schedule can be observed.
    virtual void traiterMorceau(const float* entreeGauche, const float* entreeDroite, float* sortieGauche,
                                float* sortieDroite, int taille);

    void appliquerFrequence(float rate);

    // A checked chunk's words into the state record, then every parameter
    // re-applied and the editor brought up to date.
    void appliquerChunk(const CEtatPreset& lu, bool avecOptions);

    // On the audio thread, at the start of a host block: the parameter
    // changes that other threads left for the engine, in index order, each
    // index once however often it changed.
    void appliquerChangementsEnAttente();

    // Editor echoes: straight to the editor on the interface thread, through
    // the ring from the audio thread; nothing without an editor.
    void echoValeur(int tag, float valeur);
    void echoVisibilite(int tag, bool visible);
    void echoNote(int tag, int note, int etat);
    void echoRafraichir();
    void deposerEcho(const EchoEditeur& echo);
    void livrerEcho(const EchoEditeur& echo);

    // Written by the editor's mouse reports, read by the audio thread's notes.
    std::atomic<int> modeFin{0};
    bool boutonEnfonce = false;
    int tagPopUp = -1;
    bool popUpAffiche = false;
    bool popUpActif = true;
    bool nomPopUpActif = true;
    CBibliothequePresets bibliotheque;
    char texte[256] = {};
    float niveauxBandes[22] = {};
    std::unique_ptr<CEtatPreset> etat;
    int numeroInstance = 0;
    int compteurTicks = 0;
    int compteurVumetre = 0;
    // Measured by the audio thread, read by the interface thread.
    std::atomic<int> nombreSorties{2};
    std::atomic<int> nombreEntrees{2};
    int sortiesAffichees = 2;
    int entreesAffichees = 2;
    bool pret = false;
    // Read by both threads' parameter changes.
    std::atomic<int> changementExterne{1};
    double rapportDemiTon = 1.0;
    double tempo = 120.0;
    // The user default state, in the state record's word layout.
    CEtatPreset etatDefaut;
    std::atomic<bool> reconfiguration{false};
    CMoteurVocodeur moteur;
    CFileEvenementsMidi fileMidi;

    char repertoireInstallation[kTailleValeurRegistre + 2] = {};
    // The registry value could not be read: the folder left ("\" or "/") is
    // the file system's root, which is no place for our files.
    bool repertoireIllisible = false;
    NorvaEdit* editeur = nullptr;
    CAnneauEchos echos;
    // The buffer of the last chunk answered to the host.
    CChunkEtat chunk;

    // Sample-rate changes while audio runs wait here for the audio thread.
    std::atomic<bool> enCours{false};
    std::atomic<float> frequenceEnAttente{0.0f};

    // Per parameter index, a change made off the audio thread that the
    // engine has not received yet: 0 none, else one of the codes of the
    // application.
    std::atomic<int> changementsEnAttente[kNombreParametres];
    ObservateurMoteur* observateurMoteur = nullptr;

private:
    // The steps of a parameter change, in their order.
    void stockerParametre(int index, float& valeur);
    void marquerModifie(int index);
    void appliquerAuMoteur(int index);
    // Converts the words of the index's group and calls the engine; only on
    // the audio thread. With `demiTonsEntiers` a tune is taken in whole
    // semitones, as for a drag of the user's.
    void appliquerGroupe(int index, bool demiTonsEntiers);
    void appliquerMolette();
    void rejouerNotesTenues(bool eteindreDabord);
    // One engine call, shown to the observer first when there is one.
    template <typename... P, typename... A>
    void envoyer(const char* nom, void (CMoteurVocodeur::*operation)(P...), A... arguments);
    void echoParametre(int index, float valeur);
    void regleMacroDetecteur(float valeur);
    void regleMacroPlagePitch(float valeur);

    // The texts of the current preset's information tags.
    void texteInfoPreset(int tag, char* sortie, size_t taille);
};
