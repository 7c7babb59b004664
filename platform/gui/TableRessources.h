// The tables behind trouverRessource where the system keeps no resources in
// the module (everything but Windows): each table is generated from a
// manifest into a source file of its own, which registers it when the
// library or program holding it is loaded.
#pragma once

#include "platform/gui/Ressources.h"

#include <cstddef>
#include <cstdint>

struct EntreeRessource
{
    int id;
    TypeRessource type;
    const uint8_t* octets;
    size_t taille;
};

struct TableRessources
{
    const EntreeRessource* entrees;
    size_t nombre;
    TableRessources* suivante; // kept by enregistrerTableRessources
};

// Called while the module holding the table is initialised, before any
// lookup; the table lives as long as the module.
void enregistrerTableRessources(TableRessources& table);
