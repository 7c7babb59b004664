#include "dsp/engine/CMoteurVocodeur.h"

#include <cstring>

int CMoteurVocodeur::prepare(float frequenceEchantillonnage)
{
    frequence = frequenceEchantillonnage;
    return 0;
}

void CMoteurVocodeur::setFrequenceEchantillonnage(float frequenceEchantillonnage)
{
    frequence = frequenceEchantillonnage;
}

void CMoteurVocodeur::libere() {}

void CMoteurVocodeur::traite(const float*, const float*, float* sortieGauche, float* sortieDroite,
                             int taille, int, int)
{
    if (taille <= 0)
        return;
    if (sortieGauche)
        std::memset(sortieGauche, 0, sizeof(float) * static_cast<size_t>(taille));
    if (sortieDroite)
        std::memset(sortieDroite, 0, sizeof(float) * static_cast<size_t>(taille));
}

void CMoteurVocodeur::ajouteNote(int, int, int) {}

void CMoteurVocodeur::setPedale(int, int) {}

void CMoteurVocodeur::copieNiveauxBandes(float* sortie, int n, int) const
{
    if (!sortie)
        return;
    for (int i = 0; i < n && i < 22; ++i)
        sortie[i] = 0.0f;
}
