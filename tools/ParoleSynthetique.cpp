/*
 * Makes speech signals from a fixed list of phrases by running the espeak-ng command and
 * conditioning what it speaks. genere passes a phrase through a text file and a WAV file in the
 * caller's folder, brings the samples to the target rate, with doubleFrequence if they come at
 * half of it, then adds silence at both ends and sets the peak. It does not call disponible
 * itself, so a caller that would rather skip than fail asks that first.
 */
#include "tools/ParoleSynthetique.h"

#include "host/FichierAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace
{

constexpr double kPi = 3.14159265358979323846;
// Speaking rate, words per minute: a little slower than espeak-ng's 175, as
// one speaks into a vocoder.
constexpr int kMotsParMinute = 150;
constexpr double kCrete = 0.5; // -6 dBFS
constexpr double kSilenceBordS = 0.3;
// Half-length of the interpolator, in input samples.
constexpr int kDemiLongueur = 24;

// Inside single quotes a POSIX shell takes every character literally except the quote itself,
// which has to close the string, appear escaped and reopen it: it's becomes 'it'\''s'.
std::string entreGuillemets(const std::string& s)
{
    std::string r = "'";
    for (char c : s)
        r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

} // namespace

// Built on the first call and shared by later ones. genere puts nom into its file names, so
// entries used with the same folder need distinct names.
const std::vector<ParoleSynthetique::Enonce>& ParoleSynthetique::enonces()
{
    static const std::vector<Enonce> liste = {
        {"en-m", "en-us+m3",
         "Peter picked a peck of pickled peppers. Six thick thistle sticks, she said softly. "
         "Take the train to Boston, then catch the ferry at five."},
        {"en-f", "en-gb+f3",
         "The sharp chef chose fresh fish. Did the big dog dig a ditch? "
         "Please keep quiet; the baby is sleeping, so speak slowly and softly."},
        {"en-f2", "en-us+f4",
         "Kitty caught the kite, but the string snapped. Zebras zigzag past the fence. "
         "Shall we stop, or push on to the top?"},
        {"fr-m", "fr+m1",
         "Les chaussettes de l'archiduchesse sont-elles sèches? Un chasseur sachant chasser sait chasser "
         "sans son chien. Pourquoi partir trop tôt, quand tout le monde est là?"},
        {"fr-f", "fr+f2",
         "Six cents scies scient six cents saucisses. Ta tante t'attend. "
         "Bonjour, pouvez-vous parler plus fort, s'il vous plaît?"},
        {"de-m", "de+m4",
         "Fischers Fritz fischt frische Fische. Zwischen zwei Zwetschgenzweigen sitzen zwei zwitschernde "
         "Schwalben. Komm bitte pünktlich, ja?"},
        {"de-f", "de+f4",
         "Blaukraut bleibt Blaukraut und Brautkleid bleibt Brautkleid. "
         "Wir treffen uns morgen früh am Bahnhof, nicht später."},
        {"es-m", "es+m2",
         "Tres tristes tigres tragaban trigo en un trigal. ¿Quién compró chocolate? "
         "Pedro pasa por la plaza, despacio, sin prisa."},
    };
    return liste;
}

bool ParoleSynthetique::disponible()
{
#if defined(_WIN32)
    return false;
#else
    return std::system("command -v espeak-ng >/dev/null 2>&1") == 0;
#endif
}

bool ParoleSynthetique::genere(const Enonce& e, const std::string& dossier, std::vector<float>& echantillons,
                               std::string& erreur)
{
    // Steps: the text into a file (no shell quoting of the phrase itself),
    // espeak-ng into a WAV file, read back, to 44.1 kHz, silences, level.
    const std::string base = dossier + "/parole-" + e.nom;
    const std::string texte = base + ".txt", wav = base + ".wav";
    {
        // The enclosing block closes the stream, and so flushes the text, before espeak-ng opens
        // the file.
        std::ofstream f(texte, std::ios::binary);
        f << e.texte << "\n";
        if (!f)
        {
            erreur = "cannot write " + texte;
            return false;
        }
    }
    // The option -b 1 declares the text as UTF-8, which matters for the accented phrases.
    const std::string commande = "espeak-ng -b 1 -s " + std::to_string(kMotsParMinute) + " -v " +
                                 entreGuillemets(e.voix) + " -f " + entreGuillemets(texte) + " -w " +
                                 entreGuillemets(wav) + " >/dev/null 2>&1";
    if (std::system(commande.c_str()) != 0)
    {
        erreur = "espeak-ng failed for " + std::string(e.nom);
        return false;
    }
    SignalAudio signal;
    const bool lu = FichierAudio::cree()->lit(wav, signal, erreur);
    // Both files go before lu is tested, so that a failed read does not leave them behind.
    std::remove(texte.c_str());
    std::remove(wav.c_str());
    if (!lu)
        return false;
    if (signal.canaux.empty() || signal.trames() == 0)
    {
        erreur = "espeak-ng said nothing for " + std::string(e.nom);
        return false;
    }
    std::vector<float> s = signal.canaux[0];
    // Only half the target rate or the target rate itself is accepted, compared exactly; there is
    // no general resampler to fall back on.
    if (signal.frequence == kFrequence / 2.0)
        s = doubleFrequence(s);
    else if (signal.frequence != kFrequence)
    {
        erreur = "espeak-ng spoke at an unexpected rate for " + std::string(e.nom);
        return false;
    }

    const size_t bord = static_cast<size_t>(kSilenceBordS * kFrequence);
    echantillons.assign(bord, 0.0f);
    echantillons.insert(echantillons.end(), s.begin(), s.end());
    echantillons.resize(echantillons.size() + bord, 0.0f);
    // The peak is searched after the rate change because interpolated samples can rise above their
    // neighbours.
    float crete = 0.0f;
    for (float v : echantillons)
        crete = std::max(crete, std::fabs(v));
    // Guards the division below. By now echantillons has already been overwritten with zeros, so
    // the caller must go by the return value.
    if (crete <= 0.0f)
    {
        erreur = "espeak-ng gave silence for " + std::string(e.nom);
        return false;
    }
    // A peak of 0.8 gives a factor of 0.625 and lands on 0.5; quieter speech is raised in the same
    // way.
    for (float& v : echantillons)
        v = static_cast<float>(v * (kCrete / crete));
    return true;
}

std::vector<float> ParoleSynthetique::doubleFrequence(const std::vector<float>& s)
{
    // The output's odd samples fall between two input samples: a sinc at
    // half the new rate, Blackman-windowed over 2 x kDemiLongueur inputs.
    // The even ones are the input samples themselves.
    double noyau[2 * kDemiLongueur];
    for (int k = 0; k < 2 * kDemiLongueur; ++k)
    {
        // The half-sample offset means t is never 0, so the sinc needs no special case: the two
        // middle taps, k = 23 and 24, have t = -0.5 and 0.5.
        const double t = (k - kDemiLongueur) + 0.5; // input samples from the new point
        const double u = (k + 0.5) / (2.0 * kDemiLongueur);
        const double fenetre = 0.42 - 0.5 * std::cos(2.0 * kPi * u) + 0.08 * std::cos(4.0 * kPi * u);
        noyau[k] = std::sin(kPi * t) / (kPi * t) * fenetre;
    }
    const long n = static_cast<long>(s.size());
    std::vector<float> r(2 * s.size());
    for (long i = 0; i < n; ++i)
    {
        r[static_cast<size_t>(2 * i)] = s[static_cast<size_t>(i)];
        double somme = 0.0;
        for (int k = 0; k < 2 * kDemiLongueur; ++k)
        {
            // The new point lies at i + 0.5, so k = 23 reads input i and k = 24 reads i + 1, in
            // line with t above; the whole reach is i - 23 to i + 24. Inputs beyond either end
            // count as silence.
            const long j = i + 1 + (k - kDemiLongueur);
            if (j >= 0 && j < n)
                somme += noyau[k] * s[static_cast<size_t>(j)];
        }
        r[static_cast<size_t>(2 * i + 1)] = static_cast<float>(somme);
    }
    return r;
}
