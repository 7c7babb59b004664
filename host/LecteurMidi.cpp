/*
 * Turns a standard MIDI file, formats 0 and 1, into one list of channel messages stamped in
 * seconds from the start. litFichier loads the bytes and passes them to decode, which checks the
 * header, walks the tracks into raw events and tempo changes kept in ticks, sorts both lists, and
 * then converts ticks to seconds in a single pass. The conversion has to wait until the tracks are
 * read, since a tempo change found in one track governs the events of all of them. The result list
 * is emptied first and filled last, so a failed decode leaves it empty with the reason in message.
 */
#include "host/LecteurMidi.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{

constexpr uint32_t kTempoParDefaut = 500000; // microseconds per quarter note: 120 bpm

// A channel message still timed in ticks. The tick, track and order together form a unique sort
// key, so merging the tracks gives the same result on every run.
struct EvenementBrut
{
    uint64_t tic;
    size_t piste;
    size_t ordre; // position in its track, to keep the file's order at equal times
    uint8_t octets[3];
    uint8_t taille;
};

// Carries the same three sort keys as the channel messages, so both lists can be ordered by one
// comparison.
struct ChangementTempo
{
    uint64_t tic;
    size_t piste;
    size_t ordre;
    uint32_t microsParNoire;
};

// Big-endian read; the caller must have checked that four bytes are there. Each byte is widened
// before its shift so that a high bit in the first one cannot overflow a signed int.
uint32_t lit32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
}

// Variable-length quantity: at most four bytes of seven bits.
bool litQuantite(const uint8_t* donnees, size_t fin, size_t& pos, uint32_t& valeur)
{
    // The high bit of a byte says another follows. For example 0x81 0x48 gives 1 * 128 + 72 = 200.
    // A fourth byte that still has the high bit set makes the read fail.
    valeur = 0;
    for (int i = 0; i < 4; ++i)
    {
        if (pos >= fin)
            return false;
        const uint8_t octet = donnees[pos++];
        valeur = (valeur << 7) | (octet & 0x7Fu);
        if ((octet & 0x80u) == 0)
            return true;
    }
    return false;
}

// Data bytes that follow a channel status byte.
size_t longueurDonnees(uint8_t statut)
{
    // Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other channel
    // messages two. The low four bits are the channel and play no part.
    const uint8_t type = statut & 0xF0u;
    return (type == 0xC0u || type == 0xD0u) ? 1 : 2;
}

} // namespace

bool LecteurMidi::litFichier(const std::string& chemin)
{
    std::FILE* fichier = std::fopen(chemin.c_str(), "rb");
    if (!fichier)
    {
        message = "cannot open " + chemin;
        liste.clear();
        return false;
    }
    std::vector<uint8_t> octets;
    uint8_t tampon[65536];
    size_t n;
    while ((n = std::fread(tampon, 1, sizeof(tampon), fichier)) > 0)
        octets.insert(octets.end(), tampon, tampon + n);
    std::fclose(fichier);
    if (!decode(octets))
    {
        // decode leaves only the reason in message, so the path is put in front of it here.
        message = chemin + ": " + message;
        return false;
    }
    return true;
}

bool LecteurMidi::decode(const std::vector<uint8_t>& octets)
{
    liste.clear();
    message.clear();
    formatFichier = 0;
    pistes = 0;
    const uint8_t* d = octets.data();
    const size_t taille = octets.size();
    // The size test comes first: it keeps memcmp off an empty buffer, and makes the fixed header
    // reads and taille - 8 below valid.
    if (taille < 14 || std::memcmp(d, "MThd", 4) != 0)
    {
        message = "not a standard MIDI file";
        return false;
    }
    const uint32_t tailleEntete = lit32(d + 4);
    if (tailleEntete < 6 || tailleEntete > taille - 8)
    {
        message = "bad header length";
        return false;
    }
    const int format = (d[8] << 8) | d[9];
    const int pistesAnnoncees = (d[10] << 8) | d[11];
    const uint16_t division = static_cast<uint16_t>((d[12] << 8) | d[13]);
    if (format != 0 && format != 1)
    {
        message = "MIDI file format " + std::to_string(format) + " is not supported (only 0 and 1)";
        return false;
    }
    // SMPTE division: frames per second in the high byte (as a negative
    // number, 29 meaning 29.97) and ticks per frame in the low byte.
    double secondesParTicSmpte = 0.0;
    int ticsParNoire = 0;
    if (division & 0x8000u)
    {
        // The high byte is a negated frame rate: a division of 0xE728 gives 25 frames per second
        // with 40 ticks each, so a tick lasts 1 ms.
        const int images = -static_cast<int8_t>(division >> 8);
        const int ticsParImage = division & 0xFF;
        if ((images != 24 && images != 25 && images != 29 && images != 30) || ticsParImage == 0)
        {
            message = "bad SMPTE time division";
            return false;
        }
        const double ips = images == 29 ? 30000.0 / 1001.0 : images;
        secondesParTicSmpte = 1.0 / (ips * ticsParImage);
    }
    else
    {
        ticsParNoire = division;
        if (ticsParNoire == 0)
        {
            message = "time division of 0 ticks per quarter note";
            return false;
        }
    }

    std::vector<EvenementBrut> bruts;
    std::vector<ChangementTempo> tempos;
    // The declared header length is used, not a fixed 6, so a longer header is skipped whole.
    size_t pos = 8 + tailleEntete;
    size_t piste = 0;
    // Only MTrk chunks advance piste, so other chunks do not use up the announced count. Reading
    // ends at that count or when no full chunk header remains.
    while (pos + 8 <= taille && static_cast<int>(piste) < pistesAnnoncees)
    {
        const uint32_t tailleBloc = lit32(d + pos + 4);
        const size_t debut = pos + 8;
        const bool estPiste = std::memcmp(d + pos, "MTrk", 4) == 0;
        if (tailleBloc > taille - debut)
        {
            if (!estPiste)
            {
                message = "chunk runs past the end of the file";
                return false;
            }
        }
        // A track cut short is read as far as it goes.
        const size_t fin = debut + std::min<size_t>(tailleBloc, taille - debut);
        // Set before the events are read, so the next chunk is found even when an end of track
        // event leaves the loop early.
        pos = fin;
        if (!estPiste)
            continue; // other chunks are for other readers

        uint64_t tic = 0;
        uint8_t statutCourant = 0; // running status, 0 = none
        size_t ordre = 0;
        size_t p = debut;
        while (p < fin)
        {
            uint32_t delta;
            if (!litQuantite(d, fin, p, delta))
            {
                message = "bad delta time in track " + std::to_string(piste + 1);
                return false;
            }
            // Deltas add up over every kind of event, including the meta and system exclusive ones
            // that are skipped.
            tic += delta;
            if (p >= fin)
            {
                message = "event missing in track " + std::to_string(piste + 1);
                return false;
            }
            uint8_t statut = d[p];
            if (statut == 0xFF)
            {
                if (p + 2 > fin)
                {
                    message = "meta event cut short in track " + std::to_string(piste + 1);
                    return false;
                }
                const uint8_t type = d[p + 1];
                p += 2;
                uint32_t longueur;
                // After a successful read p is at most fin, so fin - p cannot wrap, and comparing
                // this way avoids adding an untested length to p.
                if (!litQuantite(d, fin, p, longueur) || longueur > fin - p)
                {
                    message = "meta event cut short in track " + std::to_string(piste + 1);
                    return false;
                }
                if (type == 0x51 && longueur >= 3)
                {
                    const uint32_t micros =
                        static_cast<uint32_t>(d[p]) << 16 | static_cast<uint32_t>(d[p + 1]) << 8 | d[p + 2];
                    // A tempo of zero is dropped: it would make ticks last no time and pile the
                    // following events onto one instant.
                    if (micros > 0)
                        tempos.push_back({tic, piste, ordre++, micros});
                }
                p += longueur;
                // Meta and system exclusive events cancel running status, so the next channel
                // message must bring its own status byte.
                statutCourant = 0;
                if (type == 0x2F)
                    break; // end of track
                continue;
            }
            if (statut == 0xF0 || statut == 0xF7)
            {
                ++p;
                uint32_t longueur;
                if (!litQuantite(d, fin, p, longueur) || longueur > fin - p)
                {
                    message = "system exclusive cut short in track " + std::to_string(piste + 1);
                    return false;
                }
                p += longueur;
                statutCourant = 0;
                continue;
            }
            if (statut >= 0xF0)
            {
                message = "unexpected status byte in track " + std::to_string(piste + 1);
                return false;
            }
            if (statut & 0x80u)
            {
                statutCourant = statut;
                ++p;
            }
            else if (statutCourant == 0)
            {
                message = "data byte without status in track " + std::to_string(piste + 1);
                return false;
            }
            // With running status, p is still on the first data byte here; with a new status byte
            // it has just moved past it. Both cases read on alike.
            statut = statutCourant;
            const size_t nbDonnees = longueurDonnees(statut);
            if (p + nbDonnees > fin)
            {
                message = "channel message cut short in track " + std::to_string(piste + 1);
                return false;
            }
            EvenementBrut e{tic, piste, ordre++, {statut, 0, 0}, static_cast<uint8_t>(1 + nbDonnees)};
            for (size_t i = 0; i < nbDonnees; ++i)
            {
                if (d[p + i] & 0x80u)
                {
                    message = "bad data byte in track " + std::to_string(piste + 1);
                    return false;
                }
                e.octets[1 + i] = d[p + i];
            }
            p += nbDonnees;
            bruts.push_back(e);
        }
        ++piste;
    }
    if (piste == 0)
    {
        message = "no track";
        return false;
    }
    formatFichier = format;
    pistes = static_cast<int>(piste);

    auto avant = [](uint64_t ticA, size_t pisteA, size_t ordreA, uint64_t ticB, size_t pisteB, size_t ordreB)
    {
        if (ticA != ticB)
            return ticA < ticB;
        if (pisteA != pisteB)
            return pisteA < pisteB;
        return ordreA < ordreB;
    };
    // std::sort does not keep equal elements in order, hence the track and order tie-breaks.
    std::sort(bruts.begin(), bruts.end(),
              [&](const EvenementBrut& a, const EvenementBrut& b)
              { return avant(a.tic, a.piste, a.ordre, b.tic, b.piste, b.ordre); });
    std::sort(tempos.begin(), tempos.end(),
              [&](const ChangementTempo& a, const ChangementTempo& b)
              { return avant(a.tic, a.piste, a.ordre, b.tic, b.piste, b.ordre); });

    // Walk the tempo map alongside the events: seconds accumulate per segment
    // of constant tempo, so a tempo change acts from its own tick on.
    size_t prochainTempo = 0;
    uint64_t ticSegment = 0;
    double secondesSegment = 0.0;
    // In ticks per quarter note, 120 bpm holds until the first tempo change. With 480 ticks, one
    // lasts 0.5 / 480 s.
    double secondesParTic =
        secondesParTicSmpte > 0.0 ? secondesParTicSmpte : kTempoParDefaut * 1e-6 / ticsParNoire;
    liste.reserve(bruts.size());
    for (const EvenementBrut& e : bruts)
    {
        // SMPTE ticks have a fixed length, so tempo changes are ignored for them.
        if (secondesParTicSmpte == 0.0)
        {
            while (prochainTempo < tempos.size() && tempos[prochainTempo].tic <= e.tic)
            {
                const ChangementTempo& t = tempos[prochainTempo++];
                // Closes the segment at the old tempo before taking the new one. With 480 ticks
                // per quarter and a change to 1000000 at tick 480, the segment ends at 0.5 s, and
                // an event at tick 960 falls at 0.5 + 1.0 = 1.5 s.
                secondesSegment += static_cast<double>(t.tic - ticSegment) * secondesParTic;
                ticSegment = t.tic;
                secondesParTic = t.microsParNoire * 1e-6 / ticsParNoire;
            }
        }
        EvenementMidiFichier sortie;
        sortie.seconde = secondesSegment + static_cast<double>(e.tic - ticSegment) * secondesParTic;
        // All three bytes are copied; for a two-byte message the last is 0 and taille tells how
        // many count.
        std::memcpy(sortie.octets, e.octets, sizeof(sortie.octets));
        sortie.taille = e.taille;
        liste.push_back(sortie);
    }
    return true;
}
