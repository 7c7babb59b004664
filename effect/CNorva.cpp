/*
 * Builds and dismantles the effect, answers the host's calls and tracks the shared Modif file.
 * Construction fills the install folder, editor, state record and engine in that order, then loads
 * the first preset found, and pret turns true only if all of it succeeds. Sample-rate changes pass
 * between setSampleRate, suspend and resume through enCours and frequenceEnAttente, so the engine
 * is reconfigured directly only while processing is stopped. File access in the install folder
 * goes through cheminFichier, which refuses an unusable folder.
 */
#include "effect/CNorva.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "gui/NorvaEdit.h"
#include "platform/os/ServicesSysteme.h"
#include "presets/LecteurJetons.h"

namespace
{

constexpr int32_t kOpcodeDessinerRect = -1;
constexpr int32_t kOpcodeEvenementSouris = -2;

// Copies into a host buffer of `taille` bytes, always terminated.
void copierBorne(char* destination, const char* source, size_t taille)
{
    if (!destination || taille == 0)
        return;
    // Passing the text through "%s" keeps a percent sign in it from being read as a format. A
    // 30-character text for a 24-byte buffer keeps 23 characters and the terminator.
    std::snprintf(destination, taille, "%s", source);
}

} // namespace

CNorva::CNorva(audioMasterCallback maitre, bool avecEditeur)
    : AudioEffectX(maitre, 1, 0)
{
    pret = false;
    // The array has no initialiser in the class, so every mark is set to 0, meaning nothing waits,
    // before a parameter change can store one.
    for (auto& attente : changementsEnAttente)
        attente.store(0, std::memory_order_relaxed);
    compteurTicks = compteurVumetre = 0;
    // The folder must be read before the number is drawn, because tirerNumeroInstance builds the
    // path of Modif from it.
    lireRepertoireInstallation();
    numeroInstance = tirerNumeroInstance();

    if (avecEditeur)
    {
        // A failed allocation leaves a null pointer instead of throwing out of the constructor;
        // the effect then runs without a window, as dispatcher and vendorSpecific allow for.
        editeur = new (std::nothrow) NorvaEdit(this);
        if (editeur)
            editeur->setKnobMode(2);
        annoncerEditeur();
    }
    etat.reset(new (std::nothrow) CEtatPreset);

    nombreSorties = nombreEntrees = sortiesAffichees = entreesAffichees = 2;
    if (maitre)
    {
        setNumInputs(2);
        setNumOutputs(2);
        canProcessReplacing();
        programsAreChunks();
        setUniqueID(codeQuatreCaracteres('K', 'w', 'M', 'x'));
    }
    initialiserMoteur();
    curProgram = 0;
    reinitialiserEtat();
    lireInitSettings();
    lireOptions();

    // The library finds its files in the install folder when that is usable.
    const bool repertoireUtilisable =
        !repertoireIllisible && std::strlen(repertoireInstallation) <= kLongueurRepertoireMax;
    bibliotheque.setRepertoire(repertoireUtilisable ? repertoireInstallation : nullptr);
    if (!editeur || !etat)
        return;
    if (std::strlen(repertoireInstallation) > kLongueurRepertoireMax)
        return;
    bibliotheque.scanner();
    if (bibliotheque.getNombreTrouves() > 0)
        bibliotheque.reconstruireListe(etat.get());
    if (bibliotheque.getNombreTrouves() == 0)
        return;

    bibliotheque.setSelection(0, 0);
    bibliotheque.localiserPreset(0);
    if (chargerFichierPreset(0) != 0)
    {
        // Slot 0 holds no preset: the reset state in the record is what the
        // window shows, so the engine gets it too.
        curProgram = -1;
        // With curProgram still 0 this call would return at once; the -1 makes the numbers differ,
        // so the parameters really are sent again.
        setProgram(0);
    }
    updateDisplay();
    pret = true;
}

CNorva::~CNorva()
{
    // The window goes first, while everything its controls may still call
    // (a text field committing on focus loss, a last drag's end) is whole;
    // the base, which would delete the editor after the effect's parts are
    // gone, is left none to delete.
    fermerEditeur();
    etat.reset();
    moteur.libere();
}

void CNorva::fermerEditeur()
{
    // The member is emptied before the window closes, so a dispatcher call arriving meanwhile
    // already answers as if there were no editor, and a second fermerEditeur returns at once.
    NorvaEdit* e = editeur;
    editeur = nullptr;
    if (!e)
        return;
    if (e->estOuvert())
        e->close();
    // Cleared before the delete: nothing reached during it finds the editor
    // through the effect.
    editor = nullptr;
    delete e;
}

// ---------------------------------------------------------------------------
// Host operations

intptr_t CNorva::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    // Negative opcodes are the effect's own and go straight to the editor; the rest belong to the
    // library. A negative opcode that is not one of the two known here answers 0.
    if (opcode >= 0)
        return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
    if (!editeur)
        return 0;
    if (opcode == kOpcodeDessinerRect)
    {
        editeur->dessinerRect(static_cast<ERect*>(ptr));
        return 0;
    }
    if (opcode == kOpcodeEvenementSouris)
        return editeur->evenementSouris(index, static_cast<int>(value));
    return 0;
}

// Loads no other preset: a new number only makes parameters 0 to 178 be set again to the values
// they already hold. The number already current does nothing.
void CNorva::setProgram(int32_t program)
{
    if (program == curProgram)
        return;
    curProgram = program;
    for (int i = 0; i <= 178; ++i)
        setParameter(i, getParameter(i));
}

void CNorva::getProgramName(char* name)
{
    if (!name)
        return;
    if (!etat)
    {
        name[0] = 0;
        return;
    }
    // The buffer has four characters for each state word of the name; copierBorne then cuts the
    // result to the host's own limit.
    char nom[4 * CEtatPreset::kMotsNomProgramme];
    etat->lireTexte(CEtatPreset::kPremierMotNomProgramme, CEtatPreset::kMotsNomProgramme, nom);
    copierBorne(name, nom, kVstMaxProgNameLen);
}

bool CNorva::getProgramNameIndexed(int32_t, int32_t index, char* text)
{
    // Only one program is named, so index 0 or a negative one gives the current name and 1 or more
    // is refused.
    if (index < 1)
    {
        getProgramName(text);
        return true;
    }
    return false;
}

void CNorva::getParameterName(int32_t, char* text)
{
    copierBorne(text, "none", kVstMaxParamStrLen);
}

bool CNorva::getParameterProperties(int32_t, VstParameterProperties* p)
{
    if (p)
        copierBorne(p->label, "none", sizeof p->label);
    return false;
}

bool CNorva::setBypass(bool onOff)
{
    // The switch is inverted: bypass on sends 0.0 and off sends 1.0, like the engine switches that
    // read as on below 0.5.
    setParameter(102, onOff ? 0.0f : 1.0f);
    return true;
}

bool CNorva::getOutputProperties(int32_t index, VstPinProperties* properties)
{
    // The bound is the output count last measured by the audio thread, so the answer can change
    // with the host's routing. Labels count from 1: index 0 gives "Tarvo Vocoder 1".
    if (index < 0 || index >= nombreSorties || !properties)
        return false;
    std::snprintf(properties->label, sizeof properties->label, "%s %1d", kProduit, index + 1);
    properties->flags = kVstPinIsActive;
    if (index == 0 || index == 1)
        properties->flags |= kVstPinIsStereo;
    return true;
}

bool CNorva::getEffectName(char* name)
{
    copierBorne(name, kProduit, kVstMaxEffectNameLen);
    return true;
}

bool CNorva::getVendorString(char* text)
{
    copierBorne(text, kFabricant, kVstMaxVendorStrLen);
    return true;
}

bool CNorva::getProductString(char* text)
{
    if (text)
        std::snprintf(text, kVstMaxProductStrLen, "%s %s", kFabricant, kProduit);
    return true;
}

intptr_t CNorva::vendorSpecific(int32_t index, intptr_t value, void*, float opt)
{
    // Both codes must match before opt is taken as a wheel movement; a host that sends anything
    // else, or an effect without an editor, gets 0.
    if (index == codeQuatreCaracteres('s', 't', 'C', 'A') &&
        value == codeQuatreCaracteres('W', 'h', 'e', 'e') && editeur)
        return editeur->onWheel(opt) ? 1 : 0;
    return 0;
}

int32_t CNorva::canDo(char* text)
{
    static const char* const capacites[] = {"receiveVstEvents", "receiveVstMidiEvent", "2in2out", "1in1out",
                                            "1in2out"};
    if (!text)
        return -1;
    for (const char* c : capacites)
        if (std::strcmp(text, c) == 0)
            return 1;
    // In this interface -1 is a definite no, where 0 would mean "don't know". The comparison is
    // exact, so a different case also ends here.
    return -1;
}

// Only one rate can wait: if 48000 and then 96000 arrive before the audio thread takes the first,
// only 96000 is applied.
void CNorva::setSampleRate(float rate)
{
    AudioEffect::setSampleRate(rate);
    // The engine must never be reconfigured under a running audio callback:
    // while processing runs the new rate waits for the audio thread, which
    // applies it before its next block.
    if (enCours.load(std::memory_order_acquire))
        frequenceEnAttente.store(rate, std::memory_order_release);
    else
        appliquerFrequence(rate);
}

void CNorva::appliquerFrequence(float rate)
{
    // While this flag is up, appliquerAuMoteur marks a change for later even on the audio thread,
    // so no setter runs in the middle of the reconfiguration.
    reconfiguration.store(true, std::memory_order_release);
    // Not finite or below 1 Hz: the engine still gets a rate it can work
    // with. Above any real interface's rate the engine's periods and sample
    // counts would overflow their integers, so the rate is bounded there too.
    float f = (std::isfinite(rate) && rate >= 1.0f) ? rate : 1.0f;
    // For example, NaN and 0.5 have both become 1 by now, 44100 passes unchanged and 2000000 is
    // brought down to 1000000.
    if (f > kFrequenceMaximale)
        f = kFrequenceMaximale;
    moteur.setFrequenceEchantillonnage(f);
    reconfiguration.store(false, std::memory_order_release);
}

void CNorva::setBlockSize(int32_t size)
{
    AudioEffect::setBlockSize(size);
}

void CNorva::suspend()
{
    // Lowered before the exchange, so a rate set from here on is applied directly, while one
    // already waiting is collected just below. The exchange leaves 0, meaning none, so a rate is
    // applied once.
    enCours.store(false, std::memory_order_release);
    // A rate that arrived while audio ran is applied now that it is stopped.
    float attente = frequenceEnAttente.exchange(0.0f, std::memory_order_acq_rel);
    if (attente != 0.0f)
        appliquerFrequence(attente);
}

void CNorva::resume()
{
    // The waiting rate goes in before enCours is raised, while this thread may still reconfigure
    // the engine.
    float attente = frequenceEnAttente.exchange(0.0f, std::memory_order_acq_rel);
    if (attente != 0.0f)
        appliquerFrequence(attente);
    enCours.store(true, std::memory_order_release);
    AudioEffectX::resume();
}

bool CNorva::beginEdit(int32_t index)
{
    return AudioEffectX::beginEdit(index);
}

bool CNorva::endEdit(int32_t index)
{
    return AudioEffectX::endEdit(index);
}

bool CNorva::sizeWindow(int32_t width, int32_t height)
{
    return AudioEffectX::sizeWindow(width, height);
}

bool CNorva::estHoteProTools()
{
    char hote[kVstMaxVendorStrLen + 1] = {};
    getHostVendorString(hote);
    return std::strcmp(hote, "ProTools") == 0;
}

bool CNorva::estHoteImageLine()
{
    char hote[kVstMaxVendorStrLen + 1] = {};
    getHostVendorString(hote);
    return std::strcmp(hote, "Image-Line") == 0;
}

bool CNorva::estHoteLogic()
{
    char hote[kVstMaxProductStrLen + 1] = {};
    getHostProductString(hote);
    // The buffer starts zeroed, so a host that gives no product name counts as Logic here, whereas
    // the two vendor tests answer false for an empty name. Five characters are compared, so "Logic
    // Pro" matches too.
    return hote[0] == 0 || std::strncmp(hote, "Logic", 5) == 0;
}

// ---------------------------------------------------------------------------
// Install folder, instance number and the shared instance file

void CNorva::lireRepertoireInstallation()
{
    ServicesSysteme& systeme = servicesSysteme();
    const char separateur = systeme.separateurDossier();
    char cle[128];
    std::snprintf(cle, sizeof cle, "software\\%s\\Tarvo Vocoder", kFabricant);
    char message[128];
    std::snprintf(message, sizeof message, "Wrong installation of your %s plugIn", kFabricant);

    repertoireInstallation[0] = 0;
    repertoireIllisible = false;
    // An absent key leaves the folder empty and returns without adding a separator. An unreadable
    // value goes on and gets one, but repertoireIllisible then makes cheminFichier refuse it.
    switch (systeme.lireRegistre(cle, "InstallDirectory", repertoireInstallation, kTailleValeurRegistre))
    {
    case ResultatRegistre::cleAbsente:
        repertoireInstallation[0] = 0;
        systeme.afficherAlerte(message);
        return;
    case ResultatRegistre::valeurIllisible:
        repertoireInstallation[0] = 0;
        repertoireIllisible = true;
        systeme.afficherAlerte(message);
        break;
    case ResultatRegistre::ok:
        break;
    }
    repertoireInstallation[kTailleValeurRegistre - 1] = 0;
    size_t n = std::strlen(repertoireInstallation);
    if (n == 0 || repertoireInstallation[n - 1] != separateur)
    {
        // The array has two bytes beyond the registry size for this case: a value of 999
        // characters puts the separator at 999 and the terminator at 1000.
        repertoireInstallation[n] = separateur;
        repertoireInstallation[n + 1] = 0;
    }
    // The length includes the separator: 200 characters without a trailing one become 201 and are
    // refused. The folder is kept, but cheminFichier builds no path from it.
    if (std::strlen(repertoireInstallation) > kLongueurRepertoireMax)
    {
        std::snprintf(message, sizeof message, "Wrong install's directory of your %s plugIn", kFabricant);
        systeme.afficherAlerte(message);
    }
}

bool CNorva::cheminFichier(const char* nom, char* chemin, size_t taille) const
{
    if (repertoireIllisible || std::strlen(repertoireInstallation) > kLongueurRepertoireMax)
        return false;
    int n = std::snprintf(chemin, taille, "%s%s", repertoireInstallation, nom);
    // snprintf returns the length the whole path needs, without its terminator: for 256 bytes, 255
    // fits and 256 means the last character was cut.
    return n >= 0 && static_cast<size_t>(n) < taille;
}

int CNorva::tirerNumeroInstance()
{
    ServicesSysteme& systeme = servicesSysteme();
    if (cheminFichier("Modif", texte, sizeof texte))
    {
        // Opening only tests that a Modif file is there; it is closed before the deletion because
        // some systems refuse to delete an open file.
        if (FILE* f = std::fopen(texte, "rb"))
        {
            std::fclose(f);
            supprimerFichier(texte);
        }
    }
    const int64_t t0 = systeme.tempsMs();
    // Waits for the clock to pass t0, so that an instance built next normally starts from a later
    // time. The bound on the reads keeps a stopped clock from blocking construction.
    for (int i = 0; i < 100000; ++i)
        if (systeme.tempsMs() > t0)
            break;
    return systeme.aleatoire() + static_cast<int>(t0 & 0xFFFF);
}

// Each instance that finds the file without its own number appends it, and one that finds its
// number deletes the file. With instances 7 and 9, both sign in turn, then whichever checks next
// removes it. An absent file is left absent.
void CNorva::verifierFichierModif()
{
    // A local buffer is used because texte may still hold a parameter text handed to the editor.
    char chemin[sizeof texte];
    if (!cheminFichier("Modif", chemin, sizeof chemin))
        return;
    FILE* f = std::fopen(chemin, "rb");
    if (!f)
        return;
    char jeton[kTailleJeton + 1];
    int fin = lireJeton(f, jeton);
    if (std::strcmp(jeton, "removed") == 0)
    {
        std::fclose(f);
        supprimerFichier(chemin);
        return;
    }
    bool vu = false;
    for (;;)
    {
        // The number is the token after the keyword, so a keyword at the very end of the file is
        // ignored.
        if (std::strcmp(jeton, "NUM_INSTANCE") == 0 && !fin)
        {
            int numero = 0;
            fin = lireJetonEntier(f, &numero);
            if (numero == numeroInstance)
                vu = true;
        }
        // The end is tested after the token is examined, so the last token read still counts.
        if (fin)
            break;
        fin = lireJeton(f, jeton);
    }
    // Closed here because both outcomes below need the file free, one to delete it and the other
    // to reopen it for appending.
    std::fclose(f);
    if (vu)
    {
        supprimerFichier(chemin);
        return;
    }
    if (FILE* ajout = std::fopen(chemin, "ab"))
    {
        // The number is padded to at least two digits, so 7 is written as "!NUM_INSTANCE#07#";
        // longer numbers are written whole.
        std::fprintf(ajout, "!NUM_INSTANCE#%.2d#\n", numeroInstance);
        std::fclose(ajout);
    }
}
