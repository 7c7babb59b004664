#pragma once

#include <atomic>
#include <cmath>

#include "dsp/blocks/EntreeModulation.h"
#include "dsp/blocks/OperationsTampon.h"
#include "dsp/blocks/SortieDescripteur.h"

// Results of a connection attempt.
namespace ResultatConnexion
{
constexpr int Acceptee = 0;
constexpr int ListePleine = 1;
// A null source, or one that offers no float buffer, is never linked.
constexpr int SourceRefusee = 2;
} // namespace ResultatConnexion

// Appends an entry when fewer than slots - 1 are in use. The entry is written
// before the count is raised, so a reader on another thread sees either the
// old list or the new one.
int ajouteEntree(EntreeModulation entree, EntreeModulation* entries, std::atomic<int>* count, int slots);

// Removes every entry in use whose sourceId matches, keeping the others in
// order. Later entries move down before the count is lowered.
void retireEntree(EntreeModulation* entries, std::atomic<int>* count, int sourceId);

// Fixed-size input list of a module: at most N - 1 connections, in the order
// they were made.
template <int N>
class ListeEntrees
{
    static_assert(N >= 2, "an input list needs room for one connection");

public:
    static constexpr int slots = N;
    static constexpr int capacite = N - 1;

    void reinitialise() { count.store(0, std::memory_order_release); }

    // Empties the list and marks every slot unconnected.
    void reinitialiseEntrees()
    {
        count.store(0, std::memory_order_release);
        for (EntreeModulation& e : entries)
            e = EntreeModulation{-1, nullptr, 0.0f, 0.0f};
    }

    int connecte(SortieDescripteur* source, int sourceId)
    {
        if (source == nullptr || source->fdata == nullptr)
            return ResultatConnexion::SourceRefusee;
        return ajouteEntree(EntreeModulation{sourceId, source, 0.0f, 0.0f}, entries, &count, N);
    }

    void deconnecte(int sourceId) { retireEntree(entries, &count, sourceId); }

    void setQuantite(int sourceId, float amount)
    {
        const int n = nombre();
        for (int i = 0; i < n; ++i)
            if (entries[i].sourceId == sourceId)
                entries[i].amount = amount;
    }

    int nombre() const { return count.load(std::memory_order_acquire); }
    const EntreeModulation& entree(int i) const { return entries[i]; }

    // Gliding buffer sum: each connection's buffer times its gliding gain.
    // The first connection writes out, later ones add to it; an empty list
    // leaves out as it was. k is the reader's per-sample glide coefficient.
    // Returns the number of connections read.
    int sommeGlissante(float* out, int n, float k) { return somme<false>(out, n, k, nullptr); }

    // The same sum then multiplied by `facteur` sample by sample, in the last
    // connection's pass; a null factor multiplies by nothing.
    int sommeGlissante(float* out, int n, float k, const float* facteur)
    {
        return facteur != nullptr ? somme<true>(out, n, k, facteur) : somme<false>(out, n, k, nullptr);
    }

    // Scalar sum of amount times the block value of each connection.
    float sommeScalaire() const
    {
        float s = 0.0f;
        const int c = nombre();
        for (int i = 0; i < c; ++i)
            s += entries[i].amount * entries[i].source->fdata[0];
        return s;
    }

private:
    template <bool pondere>
    int somme(float* out, int n, float k, const float* facteur)
    {
        const int c = nombre();
        for (int i = 0; i < c; ++i)
        {
            EntreeModulation& e = entries[i];
            const float* src = e.source->fdata;
            const float cible = e.amount;
            const bool derniere = pondere && i == c - 1;
            if (std::fabs(e.current - cible) > 0.0001f)
            {
                float g = e.current;
                for (int j = 0; j < n; ++j)
                {
                    g = g + (cible - g) * k;
                    const float v = src[j] * g;
                    const float s = (i == 0) ? v : out[j] + v;
                    out[j] = derniere ? s * facteur[j] : s;
                }
                e.current = g;
            }
            else
            {
                e.current = cible;
                if (!derniere && i == 0)
                    OperationsTampon::produit(out, src, cible, n);
                else if (!derniere)
                    OperationsTampon::ajouteProduit(out, src, cible, n);
                else if (i == 0)
                    OperationsTampon::produitPondere(out, src, cible, facteur, n);
                else
                    OperationsTampon::ajouteProduitPondere(out, src, cible, facteur, n);
            }
        }
        return c;
    }

    std::atomic<int> count{0};
    EntreeModulation entries[N];
};
