// tarvo-apercu-editeur: the plug-in's window as its headless backend draws
// it while the effect plays. The effect is built as a host builds it (its
// install folder from the configuration, the default preset loaded), its
// window opened without a parent, notes held on its keyboard, and a speech
// file processed in host blocks with the window's idle between them; the
// picture kept is the window at the block where the meters showed the most.
//
// usage: tarvo-apercu-editeur SPEECH.wav OUT.png [NOTE...]
#include "effect/CNorva.h"
#include "gui/CVuMetre.h"
#include "gui/CVuMetreAiguille.h"
#include "gui/NorvaEdit.h"
#include "host/FichierWav.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/EcriturePng.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr int kTailleBloc = 512;
constexpr int kVelocite = 100;
constexpr int kPremierTagBande = 224;
constexpr int kNombreBandes = 22;
constexpr int kTagAiguille = 246;
// More than the 2 ms the window's tick waits for between two ticks.
constexpr int kAttenteTickMs = 3;

intptr_t VST_APPEL hote(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

// Every control of the kind in the container and the ones inside it.
template <typename T>
void trouver(CViewContainer* conteneur, std::vector<T*>& trouves)
{
    for (int i = 0; i < conteneur->getNbViews(); ++i)
    {
        CView* v = conteneur->getView(i);
        if (auto* c = dynamic_cast<T*>(v))
            trouves.push_back(c);
        else if (v && v->estConteneur())
            trouver(static_cast<CViewContainer*>(v), trouves);
    }
}

// The sum of what the meters show: the needle and the band meters.
float vie(CFrame& frame)
{
    std::vector<CVuMetre*> bandes;
    std::vector<CVuMetreAiguille*> aiguilles;
    trouver(&frame, bandes);
    trouver(&frame, aiguilles);
    float somme = 0.0f;
    for (CVuMetre* m : bandes)
        if (m->getTag() >= kPremierTagBande && m->getTag() < kPremierTagBande + kNombreBandes)
            somme += m->getNiveau();
    for (CVuMetreAiguille* a : aiguilles)
        if (a->getTag() == kTagAiguille)
            somme += 4.0f * a->getNiveau();
    return somme;
}

void notes(CNorva& effet, const std::vector<int>& numeros, bool marche)
{
    std::vector<VstMidiEvent> midi(numeros.size());
    std::vector<VstEvent*> pointeurs;
    for (size_t i = 0; i < numeros.size(); ++i)
    {
        VstMidiEvent& e = midi[i];
        e.type = kVstMidiType;
        e.byteSize = sizeof e;
        e.midiData[0] = static_cast<char>(marche ? 0x90 : 0x80);
        e.midiData[1] = static_cast<char>(numeros[i]);
        e.midiData[2] = static_cast<char>(marche ? kVelocite : 0);
        pointeurs.push_back(reinterpret_cast<VstEvent*>(&e));
    }
    // VstEvents ends in an array of two pointers; room for more follows it.
    std::vector<char> tampon(sizeof(VstEvents) + pointeurs.size() * sizeof(VstEvent*));
    auto* liste = reinterpret_cast<VstEvents*>(tampon.data());
    liste->numEvents = static_cast<int32_t>(pointeurs.size());
    for (size_t i = 0; i < pointeurs.size(); ++i)
        liste->events[i] = pointeurs[i];
    effet.processEvents(liste);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s SPEECH.wav OUT.png [NOTE...]\n", argv[0]);
        return 2;
    }
    SignalAudio parole;
    std::string erreur;
    FichierWav wav;
    if (!wav.lit(argv[1], parole, erreur) || parole.trames() == 0)
    {
        std::fprintf(stderr, "tarvo-apercu-editeur: %s\n", erreur.empty() ? "no samples" : erreur.c_str());
        return 1;
    }
    std::vector<int> numeros;
    for (int i = 3; i < argc; ++i)
        numeros.push_back(std::atoi(argv[i]));

    CNorva effet(&hote);
    if (!effet.estPret())
    {
        std::fprintf(stderr, "tarvo-apercu-editeur: the effect found no presets in its install folder\n");
        return 1;
    }
    AEffect* descripteur = effet.getAeffect();
    descripteur->dispatcher(descripteur, effSetSampleRate, 0, 0, nullptr,
                            static_cast<float>(parole.frequence));
    descripteur->dispatcher(descripteur, effMainsChanged, 0, 1, nullptr, 0.0f);
    NorvaEdit* editeur = effet.getNorvaEdit();
    if (!editeur || !editeur->open(nullptr) || !editeur->getFrame())
    {
        std::fprintf(stderr, "tarvo-apercu-editeur: the window did not open\n");
        return 1;
    }
    CFrame& frame = *editeur->getFrame();
    editeur->idle(); // the menus filled

    notes(effet, numeros, true);
    const std::vector<float>& gauche = parole.canaux.front();
    const std::vector<float>& droite = parole.canaux.size() > 1 ? parole.canaux[1] : gauche;
    std::vector<float> eg(kTailleBloc), ed(kTailleBloc), sg(kTailleBloc), sd(kTailleBloc);
    std::vector<uint32_t> meilleure;
    float meilleureVie = -1.0f;
    for (size_t debut = 0; debut < parole.trames(); debut += kTailleBloc)
    {
        const size_t n = std::min<size_t>(kTailleBloc, parole.trames() - debut);
        std::copy(gauche.begin() + static_cast<long>(debut), gauche.begin() + static_cast<long>(debut + n),
                  eg.begin());
        std::copy(droite.begin() + static_cast<long>(debut), droite.begin() + static_cast<long>(debut + n),
                  ed.begin());
        float* entrees[2] = {eg.data(), ed.data()};
        float* sorties[2] = {sg.data(), sd.data()};
        effet.processReplacing(entrees, sorties, static_cast<int32_t>(n));
        std::this_thread::sleep_for(std::chrono::milliseconds(kAttenteTickMs));
        editeur->idle();
        const float v = vie(frame);
        if (v > meilleureVie)
        {
            meilleureVie = v;
            const Surface& s = frame.getSurface();
            meilleure.assign(s.pixels,
                             s.pixels + static_cast<size_t>(s.pas) * static_cast<size_t>(s.hauteur));
        }
    }
    notes(effet, numeros, false);

    Surface image = frame.getSurface();
    image.pixels = meilleure.data();
    const bool ecrit = !meilleure.empty() && ecrireSurfacePng(image, argv[2]);
    editeur->close();
    if (!ecrit)
    {
        std::fprintf(stderr, "tarvo-apercu-editeur: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%s: the window at the loudest block of %s\n", argv[2], argv[1]);
    return 0;
}
