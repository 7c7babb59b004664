// A state record as the reset leaves it, for tests that need one before the
// reset itself exists: every parameter at its table default, no held note,
// the preset not modified.
#pragma once

#include "model/CEtatPreset.h"
#include "model/TableParametres.h"

inline void remplirEtatInitial(CEtatPreset& etat)
{
    etat.effacer();
    etat.setReel(CEtatPreset::kMotUnite, 1.0f);
    for (int i = 0; i < kNombreParametres; ++i)
    {
        const DescriptionParametre* d = descriptionParametre(i);
        if (d->mot >= 0)
            etat.setReel(d->mot, d->defaut);
    }
    for (int i = 0; i < CEtatPreset::kNombreNotesTenues; ++i)
        etat.setEntier(CEtatPreset::kPremiereNoteTenue + i, -1);
}
