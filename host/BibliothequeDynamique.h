// A dynamic library opened by path, with its exported symbols looked up by
// name: dlopen on POSIX systems, LoadLibrary on Windows.
#pragma once

#include <string>

class BibliothequeDynamique
{
public:
    BibliothequeDynamique() = default;
    ~BibliothequeDynamique();
    BibliothequeDynamique(const BibliothequeDynamique&) = delete;
    BibliothequeDynamique& operator=(const BibliothequeDynamique&) = delete;

    // Opens the library; on failure returns false and erreur() tells why.
    bool ouvre(const std::string& chemin);
    void ferme();
    bool estOuverte() const { return poignee != nullptr; }

    // The address of a symbol that this library itself exports, or null. A
    // symbol that the lookup finds in another module (the host's own `main`,
    // say) does not count.
    void* symbole(const char* nom) const;

    const std::string& erreur() const { return message; }

private:
    void* poignee = nullptr;
    std::string message;
};
