/*
 * Low-frequency oscillator that works out one value per block for each waveform and fills the
 * whole block with it. The sine reads a table with its own phase, while sawtooth, square and
 * triangle share one two-segment ramp moved by avanceRampe. Flags and user counts decide which
 * waves calcule works out and which buffers it fills. The rate and width setters only store values
 * and mark them changed; calcule turns them into a rate and slopes on the next block. prepare
 * comes first, as it allocates the buffers and resets settings, flags and user counts.
 */
#include "dsp/synth/CLfo.h"

#include <cmath>
#include <new>

#include "dsp/blocks/LecturePort.h"
#include "dsp/synth/CGenerateurLogistique.h"

namespace
{
std::atomic<int> instances{0};
// Spreads rate and start phase across instances.
CGenerateurLogistique generateurLfo(0.2);

// Close to the twelfth root of two, so a frequency input sum of 12 about doubles the rate.
constexpr double demiTon = 1.0594631433486938;
constexpr float frequenceMin = 0.00001f;
} // namespace

// Draws a number between 0 and 1 that sets the start phases and the detuning. The first instance
// gets 3.996 * 0.2 * 0.8 = 0.63936.
CLfo::CLfo()
{
    instances.fetch_add(1, std::memory_order_relaxed);
    aleatoire = generateurLfo.avance(3.996, true);
    for (auto& u : utilisateurs)
        u.store(0, std::memory_order_relaxed);
}

CLfo::~CLfo()
{
    int n = instances.load(std::memory_order_relaxed);
    // A failed swap reloads n, and the loop stops at zero, so the count cannot go negative.
    while (n > 0 && !instances.compare_exchange_weak(n, n - 1, std::memory_order_relaxed))
    {
    }
}

int CLfo::nombreInstances()
{
    return instances.load(std::memory_order_relaxed);
}

// The next LFO built draws the same number as the first of the process; existing ones keep theirs.
void CLfo::reinitialiseGenerateur()
{
    generateurLfo.reinitialise();
}

int CLfo::prepare(float fs, const DescripteurTableSinus* sinus, int bloc)
{
    tailleBloc = bloc > 0 ? bloc : 44;
    // A null descriptor keeps whatever table was set before; calcule skips the sine while table is
    // null.
    if (sinus != nullptr)
    {
        table = sinus->table;
        tailleTable = sinus->size;
        masqueTable = sinus->mask;
    }
    phaseSinus = static_cast<float>(tailleTable * aleatoire * 0.25);
    phase = aleatoire;
    triangle = 0.0;
    segment = 0;
    carre = 1.0;
    direction = 1.0;

    frequenceBase = 0.1f;
    ratio = 1.0f;
    synchro = false;
    tempo = 120.0f;
    largeur = 0.5f;
    delaiMs = 0.0f;
    fonduMs = 1.0f;
    frequence = frequenceBase;
    inverseFrequence = 1.0f / frequence;
    reglagesChanges = true;
    largeurChangee = false;
    moduleDernierBloc = false;
    amplitude = 0.0f;
    gainFondu = 1.0f;
    porteOuverte = false;
    blocsDepuisPorte = 0;
    // Relies on tailleBloc, delaiMs and fonduMs set above. The two lines after it replace its
    // delay and fade results: no delay, and a fade that completes in one step.
    setFrequenceEchantillonnage(fs);
    delaiBlocs = 0;
    coefFondu = 1.0f;

    drapeauSinus.store(0);
    drapeauScie.store(0);
    drapeauCarre.store(0);
    drapeauTriangle.store(0);
    drapeauRampe.store(0);

    try
    {
        for (auto& t : tampons)
            t.assign(static_cast<size_t>(tailleBloc), 0.0f);
    }
    catch (const std::bad_alloc&)
    {
        // Leaves the buffers empty, which traite and acquiertSource take as the sign to do
        // nothing.
        libere();
        return 1;
    }
    // The addresses are taken only now, since assign may have moved the buffers.
    for (int i = 0; i < 5; ++i)
    {
        descripteurs[i] = SortieDescripteur{
            TypeSortie::Flottants, CadenceSortie::ParBloc, tampons[i].data(), nullptr, 1.0f, 1.0f};
        utilisateurs[i].store(0, std::memory_order_relaxed);
    }
    etat.reinitialise();
    for (auto& l : listes)
        l.reinitialiseEntrees();
    calculePentes();
    return 0;
}

void CLfo::setFrequenceEchantillonnage(float fs)
{
    frequenceEchantillonnage = fs;
    fsMs = fs / 1000.0f;
    inverseFs = 1.0f / fs;
    // Smoothing steps once per block, so the coefficient covers a whole block of an 8 ms time
    // constant: 44 samples at 44100 Hz give 1 - exp(-44 / 352.8), about 0.117.
    coefAmplitude = static_cast<float>(1.0 - std::exp(-static_cast<double>(tailleBloc) / (8.0 * fsMs)));
    coefFondu = static_cast<float>(
        1.0 - std::exp(-static_cast<double>(tailleBloc) / (static_cast<double>(fonduMs) * fsMs)));
    delaiBlocs = static_cast<int>(delaiMs * fsMs / static_cast<float>(tailleBloc));
}

void CLfo::setFrequence(float hz, float rapport)
{
    // The stored rate counts ramp periods, in which sine and sawtooth make two cycles, hence the
    // half. The draw then lowers it by up to 10 %: 2 Hz with aleatoire at 0.5 becomes 0.95.
    float r0 = static_cast<float>(hz * 0.5f * (1.0 - 0.1 * aleatoire));
    // Written as a negation so that NaN also ends at the minimum.
    if (!(r0 >= frequenceMin))
        r0 = frequenceMin;
    frequenceBase = r0;
    ratio = rapport;
    reglagesChanges = true;
}

void CLfo::setSynchro(int actif, float tempoHote)
{
    synchro = actif != 0;
    tempo = tempoHote;
    reglagesChanges = true;
}

void CLfo::setLargeur(float valeur)
{
    // NaN ends at largeurMin. The width must stay strictly between 0 and 1, as calculePentes
    // divides by it and by its complement.
    if (!(valeur >= largeurMin))
        valeur = largeurMin;
    else if (valeur > largeurMax)
        valeur = largeurMax;
    largeur = valeur;
    reglagesChanges = true;
    largeurChangee = true;
}

void CLfo::setDelai(float delai, float fondu)
{
    delaiMs = delai > 0.0f ? delai : 0.0f;
    // The floor keeps the divisor in coefFondu above zero.
    fonduMs = (fondu >= 0.01f) ? fondu : 0.01f;
    coefFondu = static_cast<float>(
        1.0 - std::exp(-static_cast<double>(tailleBloc) / (static_cast<double>(fonduMs) * fsMs)));
    // Whole blocks, rounded down: 100 ms at 44100 Hz in blocks of 44 is 4410 / 44 = 100.2, so 100.
    delaiBlocs = static_cast<int>(delaiMs * fsMs / static_cast<float>(tailleBloc));
}

void CLfo::setForme(int sinus, int scieDescendante, int scieMontante, int formeCarre, int formeTriangle)
{
    drapeauSinus.store(sinus);
    // The ramp itself falls, so a rising sawtooth is the same ramp negated through direction.
    // Rising wins when both are asked for.
    if (scieMontante)
    {
        drapeauScie.store(1);
        direction = -1.0;
    }
    else if (scieDescendante)
    {
        drapeauScie.store(1);
        direction = 1.0;
    }
    else
    {
        drapeauScie.store(0);
    }
    drapeauCarre.store(formeCarre);
    drapeauTriangle.store(formeTriangle);
    drapeauRampe.store((drapeauScie.load() || formeCarre || formeTriangle) ? 1 : 0);
}

int CLfo::connecteDestination(int entree, SortieDescripteur* source, int sourceId)
{
    if (entree < 0 || entree > 2)
        return ResultatConnexion::SourceRefusee;
    return listes[entree].connecte(source, sourceId);
}

void CLfo::deconnecteDestination(int entree, int sourceId)
{
    if (entree >= 0 && entree <= 2)
        listes[entree].deconnecte(sourceId);
}

void CLfo::setQuantiteModulation(int sourceId, int entree, int, float quantite)
{
    if (entree >= 0 && entree <= 2)
        listes[entree].setQuantite(sourceId, quantite);
}

// The release store pairs with the acquire load in calcule, so the processing thread sees what was
// written to the descriptor beforehand. Only the pointer is kept, so the descriptor must outlive
// the connection.
void CLfo::connecteDeclencheur(int entree, SortieDescripteur* source)
{
    if (entree == entreeRedeclenchement)
        redeclenchement.store(source, std::memory_order_release);
    else if (entree == entreePorte)
        porte.store(source, std::memory_order_release);
}

void CLfo::deconnecteDeclencheur(int entree)
{
    connecteDeclencheur(entree, nullptr);
}

SortieDescripteur* CLfo::acquiertSource(int sortie)
{
    if (sortie < sortieSomme || sortie > sortieDentDeScie || tampons[0].empty())
        return nullptr;
    utilisateurs[indice(sortie)].fetch_add(1);
    // Square, triangle and sawtooth also raise drapeauRampe, without which the ramp would stand
    // still. The sum raises no flag: it adds the waves that are enabled by other means.
    switch (sortie)
    {
    case sortieSinus:
        drapeauSinus.fetch_add(1);
        break;
    case sortieCarre:
        drapeauCarre.fetch_add(1);
        drapeauRampe.fetch_add(1);
        break;
    case sortieTriangle:
        drapeauTriangle.fetch_add(1);
        drapeauRampe.fetch_add(1);
        break;
    case sortieDentDeScie:
        drapeauScie.fetch_add(1);
        drapeauRampe.fetch_add(1);
        break;
    default:
        break;
    }
    etat.acquiert();
    return &descripteurs[indice(sortie)];
}

namespace
{
void decremente(std::atomic<int>& compte)
{
    int n = compte.load();
    while (n > 0 && !compte.compare_exchange_weak(n, n - 1))
    {
    }
}
} // namespace

void CLfo::relacheSource(int sortie)
{
    if (sortie < sortieSomme || sortie > sortieDentDeScie)
        return;
    // Stops a release that has no matching acquisition; it would otherwise lower flags and the
    // overall count that other users rely on.
    if (utilisateurs[indice(sortie)].load() <= 0)
        return;
    decremente(utilisateurs[indice(sortie)]);
    switch (sortie)
    {
    case sortieSinus:
        decremente(drapeauSinus);
        break;
    case sortieCarre:
        decremente(drapeauCarre);
        decremente(drapeauRampe);
        break;
    case sortieTriangle:
        decremente(drapeauTriangle);
        decremente(drapeauRampe);
        break;
    case sortieDentDeScie:
        decremente(drapeauScie);
        decremente(drapeauRampe);
        break;
    default:
        break;
    }
    etat.relache();
}

void CLfo::traite()
{
    if (tampons[0].empty())
        return;
    if (etat.estActive())
    {
        calcule();
    }
    else if (etat.doitEffacer())
    {
        for (auto& t : tampons)
            for (float& v : t)
                v = 0.0f;
    }
}

void CLfo::libere()
{
    for (int i = 0; i < 5; ++i)
    {
        tampons[i].clear();
        tampons[i].shrink_to_fit();
        // Descriptors already handed out would otherwise point at freed memory.
        descripteurs[i].fdata = nullptr;
    }
}

// The first segment lasts (1 - largeur) / frequence and falls by 2. The second lasts largeur /
// frequence, falling at the same slope while the triangle climbs by 2. With frequence 1 and
// largeur 0.25, pente1 is 2.667, pente2 is 8 and fin2 is 0.333.
void CLfo::calculePentes()
{
    pente1 = 2.0 * frequence / (1.0 - largeur);
    pente2 = 2.0 * frequence / largeur;
    fin1 = -1.0;
    fin2 = 1.0 - largeur * static_cast<double>(static_cast<float>(pente1)) / frequence;
}

void CLfo::remplit(int sortie, float valeur)
{
    std::vector<float>& t = tampons[indice(sortie)];
    for (float& v : t)
        v = valeur;
}

// Moves the ramp on by a duration in seconds. The ramp falls at the first
// slope through both segments; the triangle falls with it in the first
// segment and climbs at the second slope in the second. Every segment end
// inside the duration is taken at its own time, so segments shorter than a
// block keep their length.
void CLfo::avanceRampe(double duree)
{
    const double periode = 1.0 / frequence;
    // Whole periods bring the ramp back to the same point, so only the remainder is walked.
    if (duree >= periode)
        duree = std::fmod(duree, periode);
    for (int garde = 0; garde < 16 && duree > 0.0; ++garde)
    {
        // With frequence 1, largeur 0.5 and phase 1, a duration of 0.6 s spends 0.5 here and 0.1
        // in the second segment, ending with phase at 0.6 and triangle at -0.6.
        if (segment == 0)
        {
            const double reste = (phase - fin1) / pente1;
            if (duree < reste)
            {
                phase -= duree * pente1;
                triangle = phase;
                duree = 0.0;
            }
            else
            {
                duree -= reste;
                segment = 1;
                // The ramp jumps from -1 up to 1 for its second tooth, while the triangle turns at
                // its lowest point.
                phase = fin1 + 2.0;
                triangle = -1.0;
                carre = 0.0;
                if (largeurChangee)
                {
                    calculePentes();
                    largeurChangee = false;
                }
            }
        }
        else
        {
            const double reste = (phase - fin2) / pente1;
            if (duree < reste)
            {
                phase -= duree * pente1;
                triangle += duree * pente2;
                // Rounding, or a slope changed in mid-segment, can carry the triangle past its
                // top.
                if (triangle > 1.0)
                    triangle = 1.0;
                duree = 0.0;
            }
            else
            {
                // reste is negative when a new width has raised fin2 above the current phase; the
                // segment then ends at once and no time is added back.
                duree -= (reste > 0.0) ? reste : 0.0;
                segment = 0;
                phase = 1.0;
                triangle = phase;
                carre = 1.0;
            }
        }
    }
}

void CLfo::calcule()
{
    const float dt = static_cast<float>(tailleBloc) / frequenceEchantillonnage;

    // Tests a level, not an edge: the waves restart in each block where the input reads above the
    // threshold. The triangle needs no reset, since avanceRampe copies it from phase in the first
    // segment.
    if (LecturePort::estAuDessus(redeclenchement.load(std::memory_order_acquire),
                                 LecturePort::seuilDeclenchement))
    {
        segment = 0;
        phaseSinus = 0.0f;
        phase = 1.0;
        carre = 1.0;
    }

    const float sommeFrequence = listes[entreeFrequence].sommeScalaire();
    const float sommeAmplitude = listes[entreeAmplitude].sommeScalaire();
    (void)listes[entreeAuxiliaire].sommeScalaire();

    // A sum of exactly 0 counts as no modulation and gives full amplitude at once; other sums are
    // approached smoothly.
    if (sommeAmplitude == 0.0f)
    {
        amplitude = 1.0f;
    }
    else
    {
        amplitude = amplitude + (sommeAmplitude - amplitude) * coefAmplitude;
        if (std::fabs(amplitude) < 1e-20f)
            amplitude = 0.0f;
    }

    float base = frequenceBase;
    // A positive ratio multiplies the beat rate and a negative one divides it: at tempo 120, ratio
    // 2 gives 4 Hz and -2 gives 1 Hz.
    if (synchro)
    {
        if (ratio >= 0.0f)
            base = tempo * ratio / 60.0f;
        else
            base = -tempo / (ratio * 60.0f);
    }
    bool nouvelle = false;
    float r = frequence;
    if (sommeFrequence != 0.0f)
    {
        r = static_cast<float>(base * std::pow(demiTon, static_cast<double>(sommeFrequence)));
        reglagesChanges = true;
        nouvelle = true;
        // Remembered so that the first block without modulation goes back to the base rate.
        moduleDernierBloc = true;
    }
    else if (reglagesChanges || moduleDernierBloc)
    {
        r = base;
        nouvelle = true;
        moduleDernierBloc = false;
    }
    if (nouvelle)
    {
        // A rate of 0 (tempo ratio 0) or an absurd modulation would leave no
        // finite period: keep the rate between a very slow crawl and half
        // the sample rate.
        if (!(r >= frequenceMin))
            r = frequenceMin;
        else if (r > 0.5f * frequenceEchantillonnage)
            r = 0.5f * frequenceEchantillonnage;
        frequence = r;
        inverseFrequence = 1.0f / r;
    }

    // Comes after the rate is settled, because the slopes derive from frequence.
    if (reglagesChanges)
    {
        calculePentes();
        reglagesChanges = false;
    }

    float sinus = 0.0f;
    float scie = 0.0f;
    float valeurCarre = 0.0f;
    float valeurTriangle = 0.0f;
    const bool avecSinus = drapeauSinus.load(std::memory_order_relaxed) > 0;
    const bool avecScie = drapeauScie.load(std::memory_order_relaxed) > 0;
    const bool avecCarre = drapeauCarre.load(std::memory_order_relaxed) > 0;
    const bool avecTriangle = drapeauTriangle.load(std::memory_order_relaxed) > 0;

    if (avecSinus && table != nullptr)
    {
        const float taille = static_cast<float>(tailleTable);
        float ph = phaseSinus + 2.0f * taille * dt * frequence;
        // Wraps the phase, counted in table entries; the check below also catches NaN and a result
        // rounded onto the bound.
        ph -= taille * std::trunc(ph / taille);
        if (!(ph >= 0.0f && ph < taille))
            ph = 0.0f;
        phaseSinus = ph;
        const int i = static_cast<int>(ph);
        const float f = ph - static_cast<float>(i);
        // Interpolation reads table[i + 1], so the table needs one entry beyond tailleTable for
        // its last interval.
        sinus = ((1.0f - f) * table[i] + f * table[i + 1]) * gainFondu * amplitude;
        if (utilisateurs[indice(sortieSinus)].load(std::memory_order_relaxed) > 0)
            remplit(sortieSinus, sinus);
    }

    // Moved once, before the three waves read it, so they all show the same instant.
    if (drapeauRampe.load(std::memory_order_relaxed) > 0)
        avanceRampe(dt);

    if (avecScie)
    {
        // Past a width of one half the second tooth would fall below the
        // range; it holds at the bottom instead.
        double p = phase;
        if (p < -1.0)
            p = -1.0;
        else if (p > 1.0)
            p = 1.0;
        scie = static_cast<float>(gainFondu * p * amplitude * direction);
        if (utilisateurs[indice(sortieDentDeScie)].load(std::memory_order_relaxed) > 0)
            remplit(sortieDentDeScie, scie);
    }
    if (avecCarre)
    {
        // Turns 1 and 0 into 1 and -1. Fade and amplitude move only the upper level: at full fade
        // gain and amplitude 0.5 the wave runs between 0 and -1.
        valeurCarre = static_cast<float>((gainFondu * carre * amplitude - 0.5) * 2.0);
        if (utilisateurs[indice(sortieCarre)].load(std::memory_order_relaxed) > 0)
            remplit(sortieCarre, valeurCarre);
    }
    if (avecTriangle)
    {
        // Spans -0.4 to 1.2 at full gain and amplitude, and rests at 0.4 when either is 0.
        valeurTriangle = static_cast<float>(0.8 * (0.5 + gainFondu * triangle * amplitude));
        if (utilisateurs[indice(sortieTriangle)].load(std::memory_order_relaxed) > 0)
            remplit(sortieTriangle, valeurTriangle);
    }
    if (utilisateurs[indice(sortieSomme)].load(std::memory_order_relaxed) > 0)
    {
        float somme = 0.0f;
        if (avecSinus)
            somme += sinus;
        if (avecScie)
            somme += scie;
        if (avecCarre)
            somme += valeurCarre;
        if (avecTriangle)
            somme += valeurTriangle;
        remplit(sortieSomme, somme);
    }

    // The gate is read after the outputs are written, so a change of gain shows from the next
    // block on.
    const SortieDescripteur* sourcePorte = porte.load(std::memory_order_acquire);
    if (sourcePorte != nullptr)
    {
        const float g = LecturePort::valeurBloc(sourcePorte);
        // Between the two thresholds the gate keeps its state, so a wavering level does not
        // restart the fade.
        if (g > LecturePort::seuilDeclenchement)
        {
            if (!porteOuverte)
                gainFondu = 0.0f;
            porteOuverte = true;
        }
        else if (g < LecturePort::seuilRelachement)
        {
            porteOuverte = false;
        }
    }
    else
    {
        porteOuverte = false;
    }
    if (porteOuverte)
    {
        // The cap keeps a gate held open for very long from overflowing the counter.
        if (blocsDepuisPorte < (1 << 30))
            ++blocsDepuisPorte;
        // With delaiBlocs at 100 the gain stays at 0 for 100 blocks and starts to climb in the
        // 101st.
        if (blocsDepuisPorte > delaiBlocs)
            gainFondu = gainFondu + (1.0f - gainFondu) * coefFondu;
    }
    else
    {
        // A closed or unconnected gate gives full gain, so the LFO runs unfaded without one.
        blocsDepuisPorte = 0;
        gainFondu = 1.0f;
    }
}
