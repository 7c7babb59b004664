/*
 * Builds the keyword table once, on first use, from the parameter descriptions, and keeps it in
 * two orders. Access by rank uses the index order; lookups by name, and the storing of values that
 * relies on them, search the sorted copy.
 */
#include "presets/TableMotsCles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "model/TableParametres.h"

namespace
{

struct Table
{
    std::vector<EntreeMotCle> parIndex;
    // The same entries sorted by keyword, for the lookups of file reading.
    std::vector<EntreeMotCle> triees;
};

bool avant(const EntreeMotCle& a, const EntreeMotCle& b)
{
    return std::strcmp(a.motCle, b.motCle) < 0;
}

const Table& table()
{
    static const Table t = []
    {
        Table r;
        for (int i = 0; i < kNombreParametres; ++i)
        {
            const DescriptionParametre* d = descriptionParametre(i);
            // Parameters without a keyword or word are left out, so a rank can be lower than its
            // parameter index.
            if (d->motCle && d->mot >= 0)
                r.parIndex.push_back({d->motCle, d->mot});
        }
        r.triees = r.parIndex;
        std::sort(r.triees.begin(), r.triees.end(), avant);
        return r;
    }();
    return t;
}

} // namespace

int nombreMotsCles()
{
    return static_cast<int>(table().parIndex.size());
}

const EntreeMotCle& entreeMotCle(int rang)
{
    // The rank is not checked: it must lie between 0 and nombreMotsCles() - 1.
    return table().parIndex[static_cast<size_t>(rang)];
}

int motDuMotCle(const char* motCle)
{
    if (!motCle)
        return -1;
    const std::vector<EntreeMotCle>& t = table().triees;
    const EntreeMotCle cherche{motCle, -1};
    auto it = std::lower_bound(t.begin(), t.end(), cherche, avant);
    // lower_bound gives the first keyword not below the one sought, possibly a longer one such as
    // "ABC" for "AB", hence the equality test.
    if (it == t.end() || std::strcmp(it->motCle, motCle) != 0)
        return -1;
    return it->mot;
}

int appliquerMotCle(CEtatPreset& etat, const char* motCle, float valeur)
{
    const int mot = motDuMotCle(motCle);
    if (mot < 0)
        return 0;
    if (std::isfinite(valeur))
        etat.setReel(mot, valeur);
    return 1;
}
