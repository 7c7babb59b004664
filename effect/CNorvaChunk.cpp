// The effect's state in the host's project: the chunk answered to the host,
// and a chunk taken back, checked and applied as a preset load is.
#include "effect/CNorva.h"
#include "gui/NorvaEdit.h"

namespace
{

constexpr int kTagUsine = 183;
constexpr int kTagGroupe = 184;
constexpr int kTagNomPreset = 185;

} // namespace

int32_t CNorva::getChunk(void** data, bool)
{
    if (!data)
        return 0;
    *data = nullptr;
    if (!etat)
        return 0;
    const int32_t taille = chunk.construire(*etat);
    *data = const_cast<uint8_t*>(chunk.donnees());
    return taille;
}

int32_t CNorva::setChunk(void* data, int32_t byteSize, bool)
{
    if (!etat)
        return 0;
    // The chunk is read into a scratch record: the effect's own changes only
    // once every word has passed.
    CEtatPreset lu;
    bool avecOptions = false;
    if (!CChunkEtat::lire(data, byteSize, lu, avecOptions))
        return 0;
    appliquerChunk(lu, avecOptions);
    return 1;
}

void CNorva::appliquerChunk(const CEtatPreset& lu, bool avecOptions)
{
    // As a preset load: the notes off, the words in, then every parameter
    // re-applied, which hands each to the audio thread and echoes it to the
    // editor. The chunk carries every word the defaults would have set.
    traiterNote(-1, 0, 0);
    CChunkEtat::copierMots(lu, *etat, avecOptions);
    curProgram = -1;
    setProgram(0);

    CInfoPreset info;
    etat->lireInfo(info);
    bibliotheque.localiserPreset(info.numero);
    // The modified mark came with the chunk; the editor hears it if it
    // differs from what it shows.
    if (etat->annoncerModifie())
        echoValeur(kTagNomPreset, 0.0f);
    if (editeur)
    {
        editeur->majApparence(kTagUsine, info.usine == 1 ? 1 : 0);
        editeur->majValeur(kTagGroupe, 0.0f);
        editeur->majValeur(kTagNomPreset, 0.0f);
        editeur->demanderMajMenus();
    }
    updateDisplay();
}
