// The vocoder engine as the effect object drives it: preparation for a
// sample rate, the 44-sample block, notes, the sustain pedal and the
// per-chunk process. The signal flow itself (analysis, voices, synthesis,
// mix) is not built yet: until it is, the engine outputs silence and the
// effect never reports itself ready to process.
#pragma once

class CMoteurVocodeur {
public:
    CMoteurVocodeur() = default;
    ~CMoteurVocodeur() = default;
    CMoteurVocodeur(const CMoteurVocodeur&) = delete;
    CMoteurVocodeur& operator=(const CMoteurVocodeur&) = delete;

    // 0 done.
    int prepare(float frequenceEchantillonnage);
    void setFrequenceEchantillonnage(float frequenceEchantillonnage);
    void libere();

    int getTailleBloc() const { return kTailleBloc; }
    float getFrequenceEchantillonnage() const { return frequence; }

    // One chunk of at most 44 samples; absent right buffers are null.
    void traite(const float* entreeGauche, const float* entreeDroite, float* sortieGauche,
                float* sortieDroite, int taille, int nombreEntrees, int nombreSorties);

    void ajouteNote(int note, int on, int velocite);
    void setPedale(int enfoncee, int canal);

    // What the window's meters and lamps read. The analysis that measures
    // them arrives with the signal flow; until then they read the engine at
    // rest: no input peak, no band level, nothing voiced.
    int getEtatVoise() const { return 0; }
    float getCreteEntree() const { return 0.0f; }
    // Fills min(n, 22) band levels of a channel.
    void copieNiveauxBandes(float* sortie, int n, int canal) const;

    static constexpr int kTailleBloc = 44;

private:
    float frequence = 44100.0f;
};
