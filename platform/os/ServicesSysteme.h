// The operating-system services the effect relies on: the install folder's
// registry value, the "Alert" message box, the wall clock and the runtime's
// pseudo-random generator. One implementation per platform; tests replace the
// whole set with recording fakes.
#pragma once

#include <cstddef>
#include <cstdint>

enum class ResultatRegistre
{
    ok,
    cleAbsente,      // the key cannot be opened
    valeurIllisible, // the key opens but the value cannot be read
};

class ServicesSysteme
{
public:
    virtual ~ServicesSysteme() = default;

    // Reads the string value `nomValeur` of the local-machine key `cle` into
    // `texte` (room for `capacite` bytes, terminator included). A value that
    // does not fit is unreadable. On success `texte` is terminated.
    virtual ResultatRegistre lireRegistre(const char* cle, const char* nomValeur, char* texte,
                                          size_t capacite) = 0;

    // Shows a message with the title "Alert" and an OK button. Never blocks a
    // process that has nobody to answer it.
    virtual void afficherAlerte(const char* message) = 0;

    // Wall-clock milliseconds: seconds x 1000 + milliseconds.
    virtual int64_t tempsMs() = 0;

    // The runtime's generator: 0..32767, never seeded, the same sequence in
    // every process.
    virtual int aleatoire() = 0;

    // The character that separates folders in a path.
    virtual char separateurDossier() const = 0;
};

// The services in use; the platform's own unless a test put others in place.
ServicesSysteme& servicesSysteme();

// Puts `services` in place (null restores the platform's own). For tests.
void remplacerServicesSysteme(ServicesSysteme* services);

// The platform's own services.
ServicesSysteme& servicesPlateforme();
