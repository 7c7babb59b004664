// The audio callback and MIDI input of the effect object: the host block is
// cut into engine chunks of at most 44 samples, and queued notes reach the
// engine at chunk starts.
#include <cmath>
#include <cstring>

#include "effect/CNorva.h"
#include "effect/FilAudio.h"
#include "gui/NorvaEdit.h"

namespace
{

void silence(float** outputs, int32_t sampleFrames, int32_t sorties)
{
    if (!outputs || sampleFrames <= 0)
        return;
    for (int32_t c = 0; c < sorties; ++c)
        if (outputs[c])
            std::memset(outputs[c], 0, sizeof(float) * static_cast<size_t>(sampleFrames));
}

constexpr int kTagClavier = 223;
constexpr int kTagNomPreset = 185;

} // namespace

int32_t CNorva::processEvents(VstEvents* events)
{
    const GardeFilAudio filAudio;
    if (!events)
        return 1;
    // The host allocates as many pointers as it announces, past the two
    // that the structure declares.
    VstEvent* const* liste = events->events;
    for (int32_t i = 0; i < events->numEvents; ++i)
    {
        const VstEvent* e = liste[i];
        if (!e || e->type != kVstMidiType)
            continue;
        const VstMidiEvent* m = reinterpret_cast<const VstMidiEvent*>(e);
        const int s = static_cast<unsigned char>(m->midiData[0]);
        const int d1 = static_cast<unsigned char>(m->midiData[1]) & 0x7F;
        const int d2 = static_cast<unsigned char>(m->midiData[2]) & 0x7F;
        const int canal = s & 0x0F;
        if (s == 0xF8)
            continue;
        switch (s & 0xF0)
        {
        case 0x90:
            fileMidi.ajouter(d1, d2, m->deltaFrames);
            break;
        case 0x80:
            fileMidi.ajouter(d1, 0, m->deltaFrames);
            break;
        case 0xB0:
            if (d1 == 1)
            {
                setParameter(99, static_cast<float>(d2) * (1.0f / 127.0f));
                traiterControleur(d1, d2, canal);
            }
            else if (d1 == 123)
            {
            }
            else if (d1 >= 124)
            {
                fileMidi.ajouter(-1, 0, m->deltaFrames);
            }
            else
            {
                traiterControleur(d1, d2, canal);
            }
            break;
        case 0xE0:
            setParameter(98, static_cast<float>(d2 * 128 + d1) / 16384.0f);
            break;
        default:
            break;
        }
    }
    return 1;
}

void CNorva::traiterControleur(int controleur, int valeur, int canal)
{
    if (controleur == 64)
        moteur.setPedale(valeur >= 64 ? 1 : 0, canal);
}

int CNorva::jouerNote(int note, int velocite)
{
    return traiterNote(note, velocite > 0 ? 1 : 0, velocite);
}

int CNorva::traiterNote(int note, int on, int velocite)
{
    moteur.ajouteNote(note, on, velocite);
    echoNote(kTagClavier, note, on);
    if (!etat)
        return 0;

    const int premier = CEtatPreset::kPremiereNoteTenue;
    int resultat = 0;
    if (on == 1 && modeFin != 0)
    {
        // The keyboard latch: the note is held until its note off. The
        // window's keyboard and MIDI may latch at once, so an entry is
        // claimed only while it is still free.
        for (int i = 0; i < CEtatPreset::kNombreNotesTenues; ++i)
        {
            const int32_t v = etat->entier(premier + i);
            if (v < 0 && etat->remplacerEntier(premier + i, v, note))
                break;
        }
        etat->setEntier(CEtatPreset::kMotModifie, 1);
        for (int i = 0; i < CEtatPreset::kNombreNotesTenues; ++i)
            if (etat->entier(premier + i) == note)
                resultat = 1;
    }
    else if (on == 0 && note >= 0)
    {
        bool trouvee = false;
        for (int i = 0; i < CEtatPreset::kNombreNotesTenues; ++i)
        {
            if (etat->remplacerEntier(premier + i, note, -1))
                trouvee = true;
        }
        if (trouvee)
            etat->setEntier(CEtatPreset::kMotModifie, 1);
    }
    if (etat->annoncerModifie())
        echoValeur(kTagNomPreset, 0.0f);
    return resultat;
}

void CNorva::initialiserMoteur()
{
    moteur.prepare(44100.0f);
    popUpActif = nomPopUpActif = true;
    changementExterne = 1;
    modeFin = 0;
    boutonEnfonce = false;
    tagPopUp = -1;
    popUpAffiche = false;
    reconfiguration.store(false, std::memory_order_relaxed);
    fileMidi.vider(true);
    rapportDemiTon = std::pow(2.0, 1.0 / 12.0);
    tempo = 120.0;
}

void CNorva::processReplacing(float** inputs, float** outputs, int32_t sampleFrames)
{
    const GardeFilAudio filAudio;
    // A rate that the interface thread set while audio ran is applied here,
    // between two blocks, where no chunk of the engine is running.
    const float attente = frequenceEnAttente.exchange(0.0f, std::memory_order_acq_rel);
    if (attente != 0.0f)
        appliquerFrequence(attente);

    // While nothing is processed the host still gets silence, not whatever
    // its buffers held before. The engine is being reconfigured by the
    // interface thread: parameter changes keep waiting for a later block.
    if (reconfiguration.load(std::memory_order_acquire))
    {
        silence(outputs, sampleFrames, cEffect.numOutputs);
        return;
    }
    // The parameter changes made since the last block reach the engine
    // before it runs again, even while the effect is not ready, so that the
    // engine always holds what the state record holds.
    appliquerChangementsEnAttente();
    if (!pret)
    {
        fileMidi.vider();
        silence(outputs, sampleFrames, cEffect.numOutputs);
        return;
    }
    lireTempoHote();
    nombreEntrees = (inputs && inputs[1]) ? 2 : 1;
    nombreSorties = (outputs && outputs[1]) ? 2 : 1;
    decouperBloc(inputs, outputs, sampleFrames);
    fileMidi.vider();
}

void CNorva::lireTempoHote()
{
    const VstTimeInfo* info = getTimeInfo(kVstTempoValid | kVstPpqPosValid | kVstTransportPlaying);
    if (!info || !(info->flags & kVstTempoValid))
        return;
    const double t = info->tempo;
    if (!std::isfinite(t) || t == tempo)
        return;
    tempo = t < 1.0 ? 1.0 : (t > 350.0 ? 350.0 : t);
    // The tempo-synced LFO rates follow the new tempo.
    setParameter(132, getParameter(132));
    setParameter(134, getParameter(134));
}

void CNorva::decouperBloc(float** inputs, float** outputs, int32_t sampleFrames)
{
    fileMidi.lecture = 0;
    const int bloc = moteur.getTailleBloc();
    int debut = 0;
    int reste = sampleFrames;
    const float* entreeG = inputs ? inputs[0] : nullptr;
    const float* entreeD = (inputs && nombreEntrees == 2) ? inputs[1] : nullptr;
    float* sortieG = outputs ? outputs[0] : nullptr;
    float* sortieD = (outputs && nombreSorties == 2) ? outputs[1] : nullptr;
    while (reste > 0)
    {
        while (fileMidi.lecture < fileMidi.nombre && fileMidi.position[fileMidi.lecture] <= debut)
        {
            jouerNote(fileMidi.note[fileMidi.lecture], fileMidi.velocite[fileMidi.lecture]);
            ++fileMidi.lecture;
        }
        int morceau = bloc;
        if (reste <= bloc)
        {
            while (fileMidi.lecture < fileMidi.nombre)
            {
                jouerNote(fileMidi.note[fileMidi.lecture], fileMidi.velocite[fileMidi.lecture]);
                ++fileMidi.lecture;
            }
            morceau = reste;
        }
        traiterMorceau(entreeG ? entreeG + debut : nullptr, entreeD ? entreeD + debut : nullptr,
                       sortieG ? sortieG + debut : nullptr, sortieD ? sortieD + debut : nullptr, morceau);
        debut += morceau;
        reste -= morceau;
    }
}

void CNorva::traiterMorceau(const float* entreeGauche, const float* entreeDroite, float* sortieGauche,
                            float* sortieDroite, int taille)
{
    moteur.traite(entreeGauche, entreeDroite, sortieGauche, sortieDroite, taille, nombreEntrees,
                  nombreSorties);
}
