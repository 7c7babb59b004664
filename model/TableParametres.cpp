/*
 * Describes the effect's parameters in one constant table, where a row's position is the
 * parameter's index. Small constexpr builders make the reading part of a row, which says how a
 * value becomes text: a plain kind, a breakpoint table, a link to another word or a list of
 * labels. The table is worked out at compile time and nothing writes to it afterwards. Outside
 * code reaches a row through descriptionParametre, which checks the index, and motParametre goes
 * through it to answer the word alone. The order of the rows is data: a row inserted in the middle
 * renumbers those after it.
 */
#include "model/TableParametres.h"

#include "model/TablesConversion.h"

namespace
{

using G = GroupeParametre;

// Makes a reading that is settled by its kind alone, with no table, link or labels; the seven
// named readings further down are made with it. It suits a new kind only when the kind and the
// control's value are enough to write the text. A kind that reads breakpoints has to start from
// table instead, as frequence and frequenceLfo do, because this builder leaves the table pointer
// and the size as the struct declares them.
constexpr LectureParametre lecture(Lecture type)
{
    // Only the type is set here, and the other fields keep the defaults that the struct declares.
    // The other builders rely on the same rule for the fields they do not touch. The rows are
    // constants, and copying a field that was never given a value is not a constant expression, so
    // a field added to LectureParametre without an initialiser would stop kTable from compiling.
    // Its default must also suit the existing rows, which know nothing of the new field.
    LectureParametre l;
    l.type = type;
    return l;
}

// A reading that depends on another word.
constexpr LectureParametre lie(Lecture type, int motLie)
{
    // The link is a word number, not a parameter index, and the two are easily confused. Parameter
    // 8, a resonance, passes 24: that is the word of Vco1 Filter Type, which is parameter 111,
    // whereas parameter 24 is Speech Output Level. In the same way parameters 17 and 22 pass 46
    // and 53, the words of parameters 120 and 122. The compiler does not compare the link with the
    // row it points at, so a filter type that moves to another word must be followed by the
    // resonance row that names it.
    LectureParametre l;
    l.type = type;
    l.motLie = motLie;
    return l;
}

// The array is taken by reference, so N is deduced from its type and the stored size follows the
// table when entries are added or removed. A plain pointer is refused by the compiler, since it
// carries no length. The format is for rows whose text needs more than two decimals: parameters
// 100 and 101 leave their unit empty and carry "Hz" in the format, and parameter 56 passes a
// format with "mS". Each format used in the table holds exactly one floating-point conversion, and
// a new one should keep to that.
template <int N>
constexpr LectureParametre table(const float (&t)[N], const char* format = "%.2f")
{
    // Only the address of the array is kept, not a copy, so a corrected entry in a conversion
    // table reaches the rows that use it with no change here. It also means that the array must
    // have static storage: the address of a local array would dangle, and could not appear in a
    // constant such as kTable. The size is the number of points, not of segments, which makes
    // table and size the same pair that interpoleTable takes as its table and n.
    LectureParametre l;
    l.type = Lecture::table;
    l.table = t;
    l.taille = N;
    l.format = format;
    return l;
}

// Marks a table as holding frequencies that are read in their own way, and not as plain numbers.
// The kind belongs to the row and not to the array, since the same arrays appear under both kinds:
// tableFrequencesBasses is read as a frequency by parameter 59 but as a plain table by 61 and 101,
// and tableFrequencesHautes as a frequency by 60 but as a plain table by 94 and 100. Changing the
// builder in one row therefore leaves the other users of the array as they are.
template <int N>
constexpr LectureParametre frequence(const float (&t)[N])
{
    // The call to table comes first because it sets the type to Lecture::table as well as filling
    // in the pointer, the size and the format; the line after it then replaces the type alone. In
    // the opposite order the frequency kind would be lost. The format stays at the "%.2f" default,
    // as this builder offers no way to pass another.
    LectureParametre l = table(t);
    l.type = Lecture::frequence;
    return l;
}

// An LFO rate: the table while free, a tempo ratio while synced.
template <int N>
constexpr LectureParametre frequenceLfo(const float (&t)[N], int motSynchro)
{
    // As in lie, motSynchro is a word number. Parameter 76 passes 125 and parameter 81 passes 133,
    // the words of Lfo1 Tempo Sync and Lfo2 Tempo Sync, which are parameters 132 and 134. Read as
    // an index, 133 would be Lfo1 Keyb Trigg, a wrong row that raises no error. Both oscillators
    // share tableFrequenceLfo, so the link is what tells their readings apart. The table is filled
    // in even though a synced rate does not use it, because the choice depends on a word that can
    // change while the program runs.
    LectureParametre l = table(t);
    l.type = Lecture::frequenceLfo;
    l.motLie = motSynchro;
    return l;
}

// Makes the reading of a switch from its labels, given in the order of its states, first state
// first. That order belongs to each row and cannot be taken from the parameter's name: General
// On/Off lists "Off" then "On", while Freeze On/Off lists "On" then "Off", and Vco1 Keyb/Off/Trans
// starts with "trans". Swapping two labels changes what the user reads, not what the switch does.
// The labels are kept as pointers, which works because the rows pass string literals, and these
// last as long as the program.
constexpr LectureParametre etats(const char* a, const char* b, const char* c = nullptr,
                                 const char* d = nullptr)
{
    // The number of states is worked out from which optional labels are present, with the last one
    // tested first. Two labels give 2, "On", "Off", "Gate" gives 3, and "Cal", "Off", "Var",
    // "Keyb" gives 4. Labels must be passed without a gap: a fourth one after a null third would
    // still count as 4 and leave a null pointer among the states. Slots past the count are null,
    // so code that walks the labels has to stop at nombreEtats. A switch with more than four
    // states needs another kind of reading, as the ranges have.
    LectureParametre l;
    l.type = Lecture::etats;
    l.etats[0] = a;
    l.etats[1] = b;
    l.etats[2] = c;
    l.etats[3] = d;
    l.nombreEtats = d ? 4 : (c ? 3 : 2);
    return l;
}

// For level controls, which all start at 0.5. The unit "dB" does not by itself call for this
// reading: filter gains, gate thresholds and the voiced/unvoiced thresholds in dB read tables of
// their own. The 22 band levels are the longest run of rows that use it, and there the index, the
// word and the rank inside the group advance together: Band5 Level is parameter 31, word 67, rank
// 4, that is 27 + 4, 63 + 4 and 4. A band row that is moved or left out breaks that pattern for
// those after it.
constexpr LectureParametre kDecibels = lecture(Lecture::decibels);
// For amounts shown in percent. Here too the unit does not decide the reading: Noise Colour, Pitch
// Extr. Q-Factor and the two fine tunes also have "%" but are read in other ways. Within one group
// the readings can differ as well, as in the Vca envelope, where the sustain is a percentage and
// the three times read tableEnveloppe. Pitch Bend, parameter 98, uses this reading and is the one
// row with a TypeDefaut::usine default but no keyword, so code that compares keywords must test
// for null even on rows of that kind.
constexpr LectureParametre kPourcent = lecture(Lecture::pourcent);
// Used by Noise Colour alone, whose default of 0.5 is the middle of the control's travel. It is
// kept apart from kPourcent although the unit is the same "%", so the kind, and not the unit, has
// to be tested to tell the two apart.
constexpr LectureParametre kBipolaire = lecture(Lecture::bipolaire);
// For the two oscillator ranges and the pitch extractor's range. A range has six steps, more than
// the four labels etats can take, so the row carries the kind only and the labels stay with the
// converter, texteGammeVco. By its bounds the oscillators' default of 0.6 and the extractor's
// default of 0.5 both fall on step 3, "8": 0.5 is itself a bound and belongs to the step above it.
// A default moved slightly below 0.5 would fall on step 2, "16".
constexpr LectureParametre kGamme = lecture(Lecture::gamme);
// For the pan controls, parameters 66, 68, 70, 72 and 73. Their unit is empty because a balance
// text is complete in itself: texteBalance writes the side and the percent sign, so 0.25 becomes
// "L:50.00%". Their default is 0.5, a value a float holds exactly, which matters because the
// centre text " C " is chosen by an exact comparison; a default such as 0.501 would show "R:0.20%"
// instead.
constexpr LectureParametre kBalance = lecture(Lecture::balance);
// For the two coarse tunes and Pitch Extr. Zero, parameters 1, 10 and 58. All three have the unit
// "semi-tone" and start at the middle position, 0.5. No table goes with the kind, so the span in
// semitones is not set in these rows, and a change to it cannot be made here.
constexpr LectureParametre kDemiTons = lecture(Lecture::demiTons);
// For the two fine tunes, parameters 176 and 177, which stand near the end of the table while the
// coarse tunes are parameters 1 and 10. Their words, 3 and 25, nevertheless come just before the
// coarse tunes' words, 4 and 26, which shows that the index order and the word order are
// independent. Their defaults differ, 0.5 for the first and 0.55 for the second, so the rows are
// not copies of each other. Their group is left as empty braces and takes the struct's default.
constexpr LectureParametre kAccordFin = lecture(Lecture::accordFin);

// clang-format off
// Several names end in a blank that belongs to the name. Each row: the name,
// unit, word, keyword, default and its kind; then the group and the reading.
constexpr DescriptionParametre kTable[kNombreParametres] = {
    {"Output Level", "dB", 1, "VOLUME_GENERAL", 0.5f, TypeDefaut::usine,
     {G::niveauSortie}, kDecibels},                                                                  // 0
    {"Vco1 Coarse Tune", "semi-tone", 4, "COARSE_TUNE_OSCILLATEUR1", 0.5f, TypeDefaut::usine,
     {G::accordVco}, kDemiTons},                                                                     // 1
    {"Vco1 Level", "dB", 6, "LEVEL_OSCILLATEUR1", 0.5f, TypeDefaut::usine,
     {G::niveauVco}, kDecibels},                                                                     // 2
    {"Vco1 Width", "%", 7, "WIDTH_OSCILLATEUR1", 0.5f, TypeDefaut::usine,
     {G::largeurVco}, kPourcent},                                                                    // 3
    {"Vco1 PWM Amount", "%", 8, "PWM_OSCILLATEUR1", 0.0f, TypeDefaut::usine,
     {G::modulationLargeur}, kPourcent},                                                             // 4
    {"Vco1 FM Amount", "%", 9, "FM_OSCILLATEUR1", 0.0f, TypeDefaut::usine,
     {G::modulationFrequence}, kPourcent},                                                           // 5
    {"Vco1 Tracker", "%", 13, "SUIVI_TRACKER_OSCILLATEUR1", 0.5f, TypeDefaut::usine,
     {G::suiviVco}, kPourcent},                                                                      // 6
    {"Vco1 Filter Freq.", "Hz", 21, "FREQ_FILTRE_OSCILLATEUR1", 0.5f, TypeDefaut::usine,
     {G::filtreVco}, table(tableFrequenceFiltre)},                                                   // 7
    {"Vco1 Filter Res.", "", 22, "RES_FILTRE_OSCILLATEUR1", 0.5f, TypeDefaut::usine,
     {G::filtreVco}, lie(Lecture::resonance, 24)},                                                   // 8
    {"Vco1 Filter Gain", "dB", 23, "GAIN_FILTRE_OSCILLATEUR1", 0.5f, TypeDefaut::usine,
     {G::filtreVco}, table(tableGainFiltre)},                                                        // 9
    {"Vco2 Coarse Tune", "semi-tone", 26, "COARSE_TUNE_OSCILLATEUR2", 0.5f, TypeDefaut::usine,
     {G::accordVco, 1}, kDemiTons},                                                                  // 10
    {"Vco2 Level", "dB", 28, "LEVEL_OSCILLATEUR2", 0.5f, TypeDefaut::usine,
     {G::niveauVco, 1}, kDecibels},                                                                  // 11
    {"Vco2 Width", "%", 29, "WIDTH_OSCILLATEUR2", 0.5f, TypeDefaut::usine,
     {G::largeurVco, 1}, kPourcent},                                                                 // 12
    {"Vco2 PWM Amount", "%", 30, "PWM_OSCILLATEUR2", 0.0f, TypeDefaut::usine,
     {G::modulationLargeur, 1}, kPourcent},                                                          // 13
    {"Vco2 FM Amount", "%", 31, "FM_OSCILLATEUR2", 0.0f, TypeDefaut::usine,
     {G::modulationFrequence, 1}, kPourcent},                                                        // 14
    {"Vco2 Tracker", "%", 35, "SUIVI_TRACKER_OSCILLATEUR2", 0.5f, TypeDefaut::usine,
     {G::suiviVco, 1}, kPourcent},                                                                   // 15
    {"Vco2 Filter Freq.", "Hz", 43, "FREQ_FILTRE_OSCILLATEUR2", 0.5f, TypeDefaut::usine,
     {G::filtreVco, 1}, table(tableFrequenceFiltre)},                                                // 16
    {"Vco2 Filter Res.", "", 44, "RES_FILTRE_OSCILLATEUR2", 0.5f, TypeDefaut::usine,
     {G::filtreVco, 1}, lie(Lecture::resonance, 46)},                                                // 17
    {"Vco2 Filter Gain", "dB", 45, "GAIN_FILTRE_OSCILLATEUR2", 0.5f, TypeDefaut::usine,
     {G::filtreVco, 1}, table(tableGainFiltre)},                                                     // 18
    {"Noise Colour", "%", 47, "COULEUR_NOISE", 0.5f, TypeDefaut::usine,
     {G::couleurBruit}, kBipolaire},                                                                 // 19
    {"Noise Level", "dB", 48, "LEVEL_NOISE", 0.5f, TypeDefaut::usine,
     {G::niveauBruit}, kDecibels},                                                                   // 20
    {"Noise Filter Freq.", "Hz", 50, "FREQ_FILTRE_NOISE", 0.5f, TypeDefaut::usine,
     {G::filtreBruit}, table(tableFrequenceFiltre)},                                                 // 21
    {"Noise Filter Res.", "", 51, "RES_FILTRE_NOISE", 0.5f, TypeDefaut::usine,
     {G::filtreBruit}, lie(Lecture::resonance, 53)},                                                 // 22
    {"Noise Filter Gain", "dB", 52, "GAIN_FILTRE_NOISE", 0.5f, TypeDefaut::usine,
     {G::filtreBruit}, table(tableGainFiltre)},                                                      // 23
    {"Speech Output Level", "dB", 60, "LEVEL_VOIE", 0.5f, TypeDefaut::usine,
     {G::niveauParole}, kDecibels},                                                                  // 24
    {"Exitation Output Level", "dB", 61, "LEVEL_EXCITATION", 0.5f, TypeDefaut::usine,
     {G::niveauExcitation}, kDecibels},                                                              // 25
    {"Vocoder Output Level", "dB", 62, "LEVEL_VOCODEUR", 0.5f, TypeDefaut::usine,
     {G::niveauVocodeur}, kDecibels},                                                                // 26
    {"Band1 Level", "dB", 63, "LEVEL_BANDE1", 0.5f, TypeDefaut::usine,
     {G::niveauBande}, kDecibels},                                                                   // 27
    {"Band2 Level", "dB", 64, "LEVEL_BANDE2", 0.5f, TypeDefaut::usine,
     {G::niveauBande, 1}, kDecibels},                                                                // 28
    {"Band3 Level", "dB", 65, "LEVEL_BANDE3", 0.5f, TypeDefaut::usine,
     {G::niveauBande, 2}, kDecibels},                                                                // 29
    {"Band4 Level", "dB", 66, "LEVEL_BANDE4", 0.5f, TypeDefaut::usine,
     {G::niveauBande, 3}, kDecibels},                                                                // 30
    {"Band5 Level", "dB", 67, "LEVEL_BANDE5", 0.5f, TypeDefaut::usine,
     {G::niveauBande, 4}, kDecibels},                                                                // 31
    {"Band6 Level", "dB", 68, "LEVEL_BANDE6", 0.5f, TypeDefaut::usine,
     {G::niveauBande, 5}, kDecibels},                                                                // 32
    {"Band7 Level", "dB", 69, "LEVEL_BANDE7", 0.5f, TypeDefaut::usine,
     {G::niveauBande, 6}, kDecibels},                                                                // 33
    {"Band8 Level", "dB", 70, "LEVEL_BANDE8", 0.5f, TypeDefaut::usine,
     {G::niveauBande, 7}, kDecibels},                                                                // 34
    {"Band9 Level", "dB", 71, "LEVEL_BANDE9", 0.5f, TypeDefaut::usine,
     {G::niveauBande, 8}, kDecibels},                                                                // 35
    {"Band10 Level", "dB", 72, "LEVEL_BANDE10", 0.5f, TypeDefaut::usine,
     {G::niveauBande, 9}, kDecibels},                                                                // 36
    {"Band11 Level", "dB", 73, "LEVEL_BANDE11", 0.5f, TypeDefaut::usine,
     {G::niveauBande, 10}, kDecibels},                                                               // 37
    {"Band12 Level", "dB", 74, "LEVEL_BANDE12", 0.5f, TypeDefaut::usine,
     {G::niveauBande, 11}, kDecibels},                                                               // 38
    {"Band13 Level", "dB", 75, "LEVEL_BANDE13", 0.5f, TypeDefaut::usine,
     {G::niveauBande, 12}, kDecibels},                                                               // 39
    {"Band14 Level", "dB", 76, "LEVEL_BANDE14", 0.5f, TypeDefaut::usine,
     {G::niveauBande, 13}, kDecibels},                                                               // 40
    {"Band15 Level", "dB", 77, "LEVEL_BANDE15", 0.5f, TypeDefaut::usine,
     {G::niveauBande, 14}, kDecibels},                                                               // 41
    {"Band16 Level", "dB", 78, "LEVEL_BANDE16", 0.5f, TypeDefaut::usine,
     {G::niveauBande, 15}, kDecibels},                                                               // 42
    {"Band17 Level", "dB", 79, "LEVEL_BANDE17", 0.5f, TypeDefaut::usine,
     {G::niveauBande, 16}, kDecibels},                                                               // 43
    {"Band18 Level", "dB", 80, "LEVEL_BANDE18", 0.5f, TypeDefaut::usine,
     {G::niveauBande, 17}, kDecibels},                                                               // 44
    {"Band19 Level", "dB", 81, "LEVEL_BANDE19", 0.5f, TypeDefaut::usine,
     {G::niveauBande, 18}, kDecibels},                                                               // 45
    {"Band20 Level", "dB", 82, "LEVEL_BANDE20", 0.5f, TypeDefaut::usine,
     {G::niveauBande, 19}, kDecibels},                                                               // 46
    {"Band21 Level", "dB", 83, "LEVEL_BANDE21", 0.5f, TypeDefaut::usine,
     {G::niveauBande, 20}, kDecibels},                                                               // 47
    {"Band22 Level", "dB", 84, "LEVEL_BANDE22", 0.5f, TypeDefaut::usine,
     {G::niveauBande, 21}, kDecibels},                                                               // 48
    {"Input Level", "dB", 59, "LEVEL_ENTREE_VOIE", 0.5f, TypeDefaut::usine,
     {G::entree}, kDecibels},                                                                        // 49
    {"Input Gate Level", "dB", 58, "LEVEL_GATE_ENTREE", 0.5f, TypeDefaut::usine,
     {G::entree}, kDecibels},                                                                        // 50
    {"Input Gate Opening", "dB", 56, "OPENING_GATE_ENTREE", 0.5f, TypeDefaut::usine,
     {G::entree}, table(tableSeuils)},                                                               // 51
    {"Input Gate Closing", "dB", 57, "CLOSING_GATE_ENTREE", 0.5f, TypeDefaut::usine,
     {G::entree}, table(tableSeuils)},                                                               // 52
    {"Input Gate Attack Time", "mS", 55, "ATTAQUE_GATE_ENTREE", 0.5f, TypeDefaut::usine,
     {G::entree}, table(tableAttaqueGate)},                                                          // 53
    {"Input Gate Release Time", "mS", 54, "RELEASE_GATE_ENTREE", 0.5f, TypeDefaut::usine,
     {G::entree}, table(tableRelachementGate)},                                                      // 54
    {"Slew", "mS", 85, "SLEW", 0.0f, TypeDefaut::usine,
     {G::glissement}, table(tableSlew)},                                                             // 55
    {"Slew Ponderation", "mS", 86, "PENTE_SLEW", 0.5f, TypeDefaut::usine,
     {G::glissement}, table(tablePenteSlew, "%.2f mS")},                                             // 56
    {"Pitch Extr. Q-Factor", "%", 93, "PITCH_QUALITY", 0.5f, TypeDefaut::usine,
     {G::extractionPitch}, table(tableQualitePitch)},                                                // 57
    {"Pitch Extr. Zero", "semi-tone", 94, "PITCH_SET_ZERO", 0.5f, TypeDefaut::usine,
     {G::extractionPitch}, kDemiTons},                                                               // 58
    {"Pitch Low Freq ", "Hz", 98, "PITCH_LOW_FREQ", 0.625f, TypeDefaut::usine,
     {G::limitesPitch}, frequence(tableFrequencesBasses)},                                           // 59
    {"Pitch High Freq ", "Hz", 99, "PITCH_HIGH_FREQ", 0.21425f, TypeDefaut::usine,
     {G::limitesPitch}, frequence(tableFrequencesHautes)},                                           // 60
    {"Shift Frequency", "Hz", 101, "SHIFT_FREQUENCY", 0.5f, TypeDefaut::usine,
     {G::frequenceDecalage}, table(tableFrequencesBasses)},                                          // 61
    {"Shift Pitch", "%", 102, "SHIFT_PITCH", 0.5f, TypeDefaut::usine,
     {G::decalage}, kPourcent},                                                                      // 62
    {"Shift Stereo", "%", 107, "SHIFT_OUTPUT_STEREO", 0.5f, TypeDefaut::usine,
     {G::mixageDecalage}, kPourcent},                                                                // 63
    {"Shift Dry Wet", "%", 108, "SHIFT_DRY_WET", 0.5f, TypeDefaut::usine,
     {G::mixageDecalage}, kPourcent},                                                                // 64
    {"Shift Up Gain", "dB", 109, "SHIFT_GAIN_UP", 0.5f, TypeDefaut::usine,
     {G::mixageDecalage}, kDecibels},                                                                // 65
    {"Shift Up Pan", "", 110, "SHIFT_PAN_UP", 0.5f, TypeDefaut::usine,
     {G::mixageDecalage}, kBalance},                                                                 // 66
    {"Shift Down Gain", "dB", 111, "SHIFT_GAIN_DOWN", 0.5f, TypeDefaut::usine,
     {G::mixageDecalage}, kDecibels},                                                                // 67
    {"Shift Down Pan", "", 112, "SHIFT_PAN_DOWN", 0.5f, TypeDefaut::usine,
     {G::mixageDecalage}, kBalance},                                                                 // 68
    {"Shift Dry Gain", "dB", 113, "SHIFT_GAIN_DRY", 0.5f, TypeDefaut::usine,
     {G::mixageDecalage}, kDecibels},                                                                // 69
    {"Shift Dry Pan", "", 114, "SHIFT_PAN_DRY", 0.5f, TypeDefaut::usine,
     {G::mixageDecalage}, kBalance},                                                                 // 70
    {"Detune ", "%", 115, "DETUNE", 0.5f, TypeDefaut::usine,
     {G::desaccord}, kPourcent},                                                                     // 71
    {"Pan Left ", "", 116, "PAN_LEFT", 0.5f, TypeDefaut::usine,
     {G::panoramique}, kBalance},                                                                    // 72
    {"Pan Right ", "", 117, "PAN_RIGHT", 0.5f, TypeDefaut::usine,
     {G::panoramique}, kBalance},                                                                    // 73
    {"Quality Ponderation ", "", 118, "PENTE_RESONNANCE", 0.0f, TypeDefaut::usine,
     {G::qualite}, table(tablePenteQualite)},                                                        // 74
    {"Quality ", "", 119, "RESONNANCE", 0.5f, TypeDefaut::usine,
     {G::qualite}, table(tableQualite)},                                                             // 75
    {"Lfo1 Frequency", "Hz", 120, "LFO1_FREQ", 0.5f, TypeDefaut::usine,
     {G::lfo}, frequenceLfo(tableFrequenceLfo, 125)},                                                // 76
    {"Lfo1 PitchTracker Amount", "%", 121, "LFO1_PITCH", 0.5f, TypeDefaut::usine,
     {G::lfo}, kPourcent},                                                                           // 77
    {"Lfo1 Initial Delay Time", "mS", 122, "LFO1_DELAY", 0.0f, TypeDefaut::usine,
     {G::lfo}, table(tableDelaiLfo)},                                                                // 78
    {"Lfo1 Fade In Time", "mS", 123, "LFO1_FADE_DELAY", 0.0f, TypeDefaut::usine,
     {G::lfo}, table(tableDelaiLfo)},                                                                // 79
    {"Lfo1 Width", "%", 127, "LFO1_WIDTH", 0.5f, TypeDefaut::usine,
     {G::lfo}, kPourcent},                                                                           // 80
    {"Lfo2 Frequency", "Hz", 128, "LFO2_FREQ", 0.5f, TypeDefaut::usine,
     {G::lfo, 1}, frequenceLfo(tableFrequenceLfo, 133)},                                             // 81
    {"Lfo2 PitchTracker Amount", "%", 129, "LFO2_PITCH", 0.5f, TypeDefaut::usine,
     {G::lfo, 1}, kPourcent},                                                                        // 82
    {"Lfo2 Initial Delay Time", "mS", 130, "LFO2_DELAY", 0.0f, TypeDefaut::usine,
     {G::lfo, 1}, table(tableDelaiLfo)},                                                             // 83
    {"Lfo2 Fade In Time", "mS", 131, "LFO2_FADE_DELAY", 0.0f, TypeDefaut::usine,
     {G::lfo, 1}, table(tableDelaiLfo)},                                                             // 84
    {"Lfo2 Width", "%", 135, "LFO2_WIDTH", 0.5f, TypeDefaut::usine,
     {G::lfo, 1}, kPourcent},                                                                        // 85
    {"Vca Envelop attack", "ms", 136, "ENV_VCA_ATTAQUE", 0.05f, TypeDefaut::usine,
     {G::enveloppeVca}, table(tableEnveloppe)},                                                      // 86
    {"Vca Envelop decay", "ms", 137, "ENV_VCA_DECAY", 0.0f, TypeDefaut::usine,
     {G::enveloppeVca}, table(tableEnveloppe)},                                                      // 87
    {"Vca Envelop sustain", "%", 138, "ENV_VCA_SUSTAIN", 1.0f, TypeDefaut::usine,
     {G::enveloppeVca}, kPourcent},                                                                  // 88
    {"Vca Envelop release", "ms", 139, "ENV_VCA_RELEASE", 0.2f, TypeDefaut::usine,
     {G::enveloppeVca}, table(tableEnveloppe)},                                                      // 89
    {"Voiced/Unvoiced attack", "mS", 149, "VOISEMENT_ATTAQUE", 0.5f, TypeDefaut::usine,
     {G::detecteurVoise}, table(tableSlew)},                                                         // 90
    {"Voiced/Unvoiced release", "mS", 150, "VOISEMENT_RELEASE", 0.5f, TypeDefaut::usine,
     {G::detecteurVoise}, table(tableSlew)},                                                         // 91
    {"Voiced/Unvoiced Abs Level Threshold", "dB", 151, "VOISEMENT_SEUIL_ABS", 0.5f, TypeDefaut::usine,
     {G::detecteurVoise}, table(tableSeuils)},                                                       // 92
    {"Voiced/Unvoiced Level Threshold", "dB", 152, "VOISEMENT_SEUIL", 0.5f, TypeDefaut::usine,
     {G::detecteurVoise}, table(tableSeuilNiveau)},                                                  // 93
    {"Voiced/Unvoiced Frequency Threshold", "Hz", 154, "VOISEMENT_FREQUENCE", 0.5f, TypeDefaut::usine,
     {G::detecteurVoise}, table(tableFrequencesHautes)},                                             // 94
    {"Voiced/Unvoiced Opening", "dB", 155, "VOISEMENT_OPENING", 0.5f, TypeDefaut::usine,
     {G::detecteurVoise}, table(tableOuvertureFermeture)},                                           // 95
    {"Voiced/Unvoiced Closing", "dB", 156, "VOISEMENT_CLOSING", 0.5f, TypeDefaut::usine,
     {G::detecteurVoise}, table(tableOuvertureFermeture)},                                           // 96
    {"Glide", "mS", 657, "GLIDE", 0.5f, TypeDefaut::usine,
     {G::modeJeu}, table(tableEnveloppe)},                                                           // 97
    {"Pitch Bend", "%", 649, nullptr, 0.5f, TypeDefaut::usine,
     {G::pitchBend}, kPourcent},                                                                     // 98
    {"Modulation Wheel", "%", 650, "MOLETTE", 0.0f, TypeDefaut::usine,
     {G::molette}, kPourcent},                                                                       // 99
    {"HighPass Frequency ", "", 740, "FREQUENCE_PASSE_HAUT", 0.85725f, TypeDefaut::usine,
     {G::frequencesExtremes}, table(tableFrequencesHautes, "%.2f Hz")},                              // 100
    {"LowPass Frequency ", "", 739, "FREQUENCE_PASSE_BAS", 0.783f, TypeDefaut::usine,
     {G::frequencesExtremes}, table(tableFrequencesBasses, "%.2f Hz")},                              // 101
    {"General On/Off", "", 2, "ACTIF_GENERAL", 1.0f, TypeDefaut::usine,
     {G::contourne}, etats("Off", "On")},                                                            // 102
    {"Vco1 On/Off/Voice", "", 10, "ON_OFF_VOICE_OSCILLATEUR1", 1.0f, TypeDefaut::usine,
     {G::niveauVco}, etats("On", "Off", "Gate")},                                                    // 103
    {"Vco1 Cal/Off/Var", "", 11, "CAL_OFF_VAR_OSCILLATEUR1", 0.5f, TypeDefaut::usine,
     {G::suiviVco}, etats("Cal", "Off", "Var")},                                                     // 104
    {"Vco1 Keyb/Off/Trans", "", 12, "KEYB_OFF_OSCILLATEUR1", 0.0f, TypeDefaut::usine,
     {G::modeClavierVco}, etats("trans", "Off", "keyb")},                                            // 105
    {"Vco1 Pwm On/Off", "", 15, "PWM_ON_OSCILLATEUR1", 0.0f, TypeDefaut::usine,
     {G::modulationLargeur}, etats("On", "Off")},                                                    // 106
    {"Vco1 PWM Mono/Poly", "", 16, "PWM_MONO_OSCILLATEUR1", 0.0f, TypeDefaut::usine,
     {G::modulationLargeur}, etats("Poly", "Mono")},                                                 // 107
    {"Vco1 Fm On/Low/Off", "", 18, "FM_ON_OSCILLATEUR1", 0.0f, TypeDefaut::usine,
     {G::modulationFrequence}, etats("On", "Low", "Off")},                                           // 108
    {"Vco1 Fm Mono/Poly", "", 19, "FM_MONO_OSCILLATEUR1", 0.0f, TypeDefaut::usine,
     {G::modulationFrequence}, etats("Poly", "Mono")},                                               // 109
    {"Vco1 Range Osc1", "", 20, "RANGE_OSCILLATEUR1", 0.6f, TypeDefaut::usine,
     {G::gammeVco}, kGamme},                                                                         // 110
    {"Vco1 Filter Type", "", 24, "TYPE_FILTRE_OSCILLATEUR1", 0.5f, TypeDefaut::usine,
     {G::filtreVco}, etats("LowPass", "Off", "HighShelf")},                                          // 111
    {"Vco2 On/Off/Voice", "", 32, "ON_OFF_VOICE_OSCILLATEUR2", 0.5f, TypeDefaut::usine,
     {G::niveauVco, 1}, etats("On", "Off", "Gate")},                                                 // 112
    {"Vco2 Cal/Off/Var", "", 33, "CAL_OFF_VAR_OSCILLATEUR2", 0.5f, TypeDefaut::usine,
     {G::suiviVco, 1}, etats("Cal", "Off", "Var")},                                                  // 113
    {"Vco2 Keyb/Off/Trans", "", 34, "KEYB_OFF_OSCILLATEUR2", 0.0f, TypeDefaut::usine,
     {G::modeClavierVco, 1}, etats("trans", "Off", "keyb")},                                         // 114
    {"Vco2 Pwm On/Off", "", 37, "PWM_ON_OSCILLATEUR2", 0.0f, TypeDefaut::usine,
     {G::modulationLargeur, 1}, etats("On", "Off")},                                                 // 115
    {"Vco2 PWM Mono/Poly", "", 38, "PWM_MONO_OSCILLATEUR2", 0.0f, TypeDefaut::usine,
     {G::modulationLargeur, 1}, etats("Poly", "Mono")},                                              // 116
    {"Vco2 Fm On/Low/Off", "", 40, "FM_ON_OSCILLATEUR2", 0.0f, TypeDefaut::usine,
     {G::modulationFrequence, 1}, etats("On", "Low", "Off")},                                        // 117
    {"Vco2 Fm Mono/Poly", "", 41, "FM_MONO_OSCILLATEUR2", 0.0f, TypeDefaut::usine,
     {G::modulationFrequence, 1}, etats("Poly", "Mono")},                                            // 118
    {"Vco2 Range", "", 42, "RANGE_OSCILLATEUR2", 0.6f, TypeDefaut::usine,
     {G::gammeVco, 1}, kGamme},                                                                      // 119
    {"Vco2 Filter Type", "", 46, "TYPE_FILTRE_OSCILLATEUR2", 0.5f, TypeDefaut::usine,
     {G::filtreVco, 1}, etats("LowPass", "Off", "HighShelf")},                                       // 120
    {"Noise On/Off/Unvoice", "", 49, "ON_OFF_UNVOICE_NOISE", 0.5f, TypeDefaut::usine,
     {G::niveauBruit}, etats("On", "Off", "Gate")},                                                  // 121
    {"Noise Filter Type", "", 53, "TYPE_FILTRE_NOISE", 0.5f, TypeDefaut::usine,
     {G::filtreBruit}, etats("LowPass", "Off", "HighShelf")},                                        // 122
    {"Freeze On/Off", "", 87, "FREEZE_ON_OFF", 1.0f, TypeDefaut::usine,
     {G::glissement}, etats("On", "Off")},                                                           // 123
    {"Freeze Filter", "", 88, "FREEZE_SELECT_FILTRE", 0.0f, TypeDefaut::usine,
     {G::glissement}, etats("On", "Off")},                                                           // 124
    {"Freeze Pitch", "", 89, "FREEZE_SELECT_PITCH", 0.0f, TypeDefaut::usine,
     {G::glissement}, etats("On", "Off")},                                                           // 125
    {"Freeze V/UV", "", 90, "FREEZE_SELECT_VUV", 0.0f, TypeDefaut::usine,
     {G::glissement}, etats("On", "Off")},                                                           // 126
    {"Shift FM Select", "", 103, "SHIFT_FM_SELECT", 0.2f, TypeDefaut::usine,
     {G::decalage}, etats("Cal", "Off", "Var", "Keyb")},                                             // 127
    {"Shift On/Off", "", 104, "SHIFT_ON_OFF", 0.0f, TypeDefaut::usine,
     {G::decalage}, etats("On", "Off")},                                                             // 128
    {"Shift Select", "", 106, "SHIFT_SELECT", 0.0f, TypeDefaut::usine,
     {G::decalage}, etats("Mix Output", "Vocoder", "Excitation", "Speech")},                         // 129
    {"Stereo Analysis", "", 160, "ANALYSE_STEREO", 0.0f, TypeDefaut::usine,
     {G::stereo}, etats("Stereo", "Mono")},                                                          // 130
    {"Stereo Synthesis", "", 161, "SYNTHESE_STEREO", 0.0f, TypeDefaut::usine,
     {G::stereo}, etats("Stereo", "Mono")},                                                          // 131
    {"Lfo1 Tempo Sync", "", 125, "LFO1_SYNCHRO", 0.0f, TypeDefaut::usine,
     {G::lfo}, etats("On", "Off")},                                                                  // 132
    {"Lfo1 Keyb Trigg", "", 126, "LFO1_KEYB_TRIGG", 0.0f, TypeDefaut::usine,
     {G::lfo}, etats("On", "Off")},                                                                  // 133
    {"Lfo2 Tempo Sync", "", 133, "LFO2_SYNCHRO", 0.0f, TypeDefaut::usine,
     {G::lfo, 1}, etats("On", "Off")},                                                               // 134
    {"Lfo2 Keyb Trigg", "", 134, "LFO2_KEYB_TRIGG", 0.0f, TypeDefaut::usine,
     {G::lfo, 1}, etats("On", "Off")},                                                               // 135
    {"Pitch Extr. Snap", "", 95, "PITCH_SNAP_FREQ", 0.5f, TypeDefaut::usine,
     {G::extractionPitch}, etats("On", "Off")},                                                      // 136
    {"Pitch Extr. Range", "", 96, "PITCH_RANGE", 0.5f, TypeDefaut::usine,
     {G::extractionPitch}, kGamme},                                                                  // 137
    {"Legato On/Off", "", 659, "LEGATO_ON", 0.5f, TypeDefaut::usine,
     {G::modeJeu}, etats("On", "Off")},                                                              // 138
    {"Portamento On/Off", "", 658, "PORTAMENTO_ON", 0.5f, TypeDefaut::usine,
     {G::modeJeu}, etats("On", "Off")},                                                              // 139
    {"Glissendo On/Off", "", 660, "GLISSENDO_ON", 0.5f, TypeDefaut::usine,
     {G::modeJeu}, etats("On", "Off")},                                                              // 140
    {"Note On On/Off", "", 661, "C4_DEFAUT_ON", 0.5f, TypeDefaut::usine,
     {G::modeJeu}, etats("On", "Off")},                                                              // 141
    {"Pitch Voice Only ", "", 97, "PITCH_VOICE_ONLY", 1.0f, TypeDefaut::usine,
     {G::limitesPitch}, etats("On", "Off")},                                                         // 142
    {"", "", -1, nullptr, 0.0f, TypeDefaut::aucun,
     {}, {}},                                                                                        // 143
    {"Vco1 Wave Form", "", 5, "WAVE_OSCILLATEUR1", 0.0f, TypeDefaut::usine,
     {G::formeOndeVco}, {}},                                                                         // 144
    {"Vco1 Pwm Source", "", 14, "PWM_SOURCE_OSCILLATEUR1", 0.0f, TypeDefaut::usine,
     {G::modulationLargeur}, {}},                                                                    // 145
    {"Vco1 Fm Source", "", 17, "FM_SOURCE_OSCILLATEUR1", 0.0f, TypeDefaut::usine,
     {G::modulationFrequence}, {}},                                                                  // 146
    {"Vco2 Wave Form ", "", 27, "WAVE_OSCILLATEUR2", 0.0f, TypeDefaut::usine,
     {G::formeOndeVco, 1}, {}},                                                                      // 147
    {"Vco2 Pwm Source", "", 36, "PWM_SOURCE_OSCILLATEUR2", 0.0f, TypeDefaut::usine,
     {G::modulationLargeur, 1}, {}},                                                                 // 148
    {"Vco2 Fm Source", "", 39, "FM_SOURCE_OSCILLATEUR2", 0.0f, TypeDefaut::usine,
     {G::modulationFrequence, 1}, {}},                                                               // 149
    {"Lfo1 Wave", "", 124, "LFO1_WAVE", 0.0f, TypeDefaut::usine,
     {G::lfo}, {}},                                                                                  // 150
    {"Lfo2 Wave", "", 132, "LFO2_WAVE", 0.0f, TypeDefaut::usine,
     {G::lfo, 1}, {}},                                                                               // 151
    {"", "", 656, "MODE_JEUX", 0.0f, TypeDefaut::usine,
     {G::polyphonie}, {}},                                                                           // 152
    {"", "", 651, "AFFECT_FOOT_SWITCH", 0.0f, TypeDefaut::usine,
     {G::affectationPedale}, {}},                                                                    // 153
    {"", "", 652, "AFFECT_MOLETTE", 0.0f, TypeDefaut::usine,
     {}, {}},                                                                                        // 154
    {"", "", 653, "AFFECT_AFTER_TOUCH", 0.0f, TypeDefaut::usine,
     {}, {}},                                                                                        // 155
    {"", "", 655, "AFFECT_FOOT_EXP", 0.0f, TypeDefaut::usine,
     {}, {}},                                                                                        // 156
    {"", "", 654, "AFFECT_VELOCITE", 0.0f, TypeDefaut::usine,
     {G::affectationVelocite}, {}},                                                                  // 157
    {"", "", 741, nullptr, 0.0f, TypeDefaut::reinitialisation,
     {}, {}},                                                                                        // 158
    {"", "", 742, nullptr, 0.0f, TypeDefaut::reinitialisation,
     {}, {}},                                                                                        // 159
    {"", "", 743, nullptr, 0.0f, TypeDefaut::reinitialisation,
     {}, {}},                                                                                        // 160
    {"", "", 744, nullptr, 0.0f, TypeDefaut::reinitialisation,
     {}, {}},                                                                                        // 161
    {"", "", 745, nullptr, 0.0f, TypeDefaut::reinitialisation,
     {}, {}},                                                                                        // 162
    {"", "", 746, nullptr, 1.0f, TypeDefaut::reinitialisation,
     {G::popUp}, {}},                                                                                // 163
    {"", "", 747, nullptr, 1.0f, TypeDefaut::reinitialisation,
     {G::nomPopUp}, {}},                                                                             // 164
    {"", "", 748, nullptr, 0.0f, TypeDefaut::reinitialisation,
     {}, {}},                                                                                        // 165
    {"Voiced/Unvoiced HighPass select", "", 158, "VOISEMENT_SELECT_PASSE_HAUT", 1.0f, TypeDefaut::usine,
     {G::detecteurVoise}, etats("On", "Off")},                                                       // 166
    {"", "", 159, "VOISEMENT_TYPE_FILTRE", 0.0f, TypeDefaut::usine,
     {G::detecteurVoise}, {}},                                                                       // 167
    {"", "", 91, "FREEZE_SOURCE_INTERNAL", 0.0f, TypeDefaut::usine,
     {G::glissement}, {}},                                                                           // 168
    {"", "", 92, "FREEZE_SOURCE_MIDI", 0.0f, TypeDefaut::usine,
     {G::glissement}, {}},                                                                           // 169
    {"", "", 648, "CHOIX_DETECTION_NIVEAU", 0.0f, TypeDefaut::usine,
     {G::glissement}, {}},                                                                           // 170
    {"", "", 646, "CHOIX_FILTRAGE", 0.0f, TypeDefaut::usine,
     {G::qualite}, {}},                                                                              // 171
    {"", "", 647, "CHOIX_NBR_BANDES", 0.0f, TypeDefaut::usine,
     {}, {}},                                                                                        // 172
    {"", "", -1, nullptr, 0.0f, TypeDefaut::aucun,
     {}, {}},                                                                                        // 173
    {"", "", 157, "CHOIX_DETECTION_VOICE", 0.0f, TypeDefaut::usine,
     {}, {}},                                                                                        // 174
    {"", "", 100, "CHOIX_DETECTION_PITCH_TRACK", 0.0f, TypeDefaut::usine,
     {}, {}},                                                                                        // 175
    {"Vco1 Fine Tune", "%", 3, "FINE_TUNE_OSCILLATEUR1", 0.5f, TypeDefaut::usine,
     {}, kAccordFin},                                                                                // 176
    {"Vco2 Fine Tune", "%", 25, "FINE_TUNE_OSCILLATEUR2", 0.55f, TypeDefaut::usine,
     {}, kAccordFin},                                                                                // 177
    {"", "", -1, nullptr, 0.0f, TypeDefaut::aucun,
     {G::rejeuNotes}, {}},                                                                           // 178
};
// clang-format on

} // namespace

// Answers the row of a parameter, or null when the index is outside the table, so a caller that
// has not checked its index must test the result. The pointer refers to constant data that lives
// as long as the program: it can be kept, must not be freed, and needs no lock, since no thread
// writes to it. A non-null answer does not mean that a value stands behind the parameter: 143, 173
// and 178 are rows with the word -1, no keyword and the kind TypeDefaut::aucun, which keep the
// later indices in place.
const DescriptionParametre* descriptionParametre(int index)
{
    // Both ends are tested because the index is signed: a negative one would address memory before
    // the table, and kNombreParametres itself is already one past the last row. With the 179 rows
    // listed, numbered 0 to 178, index 178 is answered and 179 gets null.
    if (index < 0 || index >= kNombreParametres)
        return nullptr;
    // The row does not hold its own index; its position is the only link between the two. The
    // numbers in the comments at the ends of the rows are therefore the reader's only guide and
    // have to be kept in step by hand when rows are added.
    return &kTable[index];
}

// Gives the number of the word that belongs to a parameter, or -1. The number has to be looked up,
// as it cannot be computed from the index: parameter 0 has word 1, 49 has 59, 100 and 101 have 740
// and 739, and 156 and 157 have 655 and 654. Some runs do advance together, such as 158 to 165
// with the words 741 to 748, but that holds inside the run only.
int motParametre(int index)
{
    // Going through descriptionParametre keeps the bounds test in one place, so both functions
    // accept exactly the same indices and follow kNombreParametres together.
    const DescriptionParametre* d = descriptionParametre(index);
    // The answer -1 covers two cases, an index outside the table and a row that has no word:
    // motParametre(-5) and motParametre(143) both give it. A caller that needs to tell them apart
    // has to ask descriptionParametre, which is null in the first case only. Since -1 is not a
    // valid subscript, the result must be tested before it is used to reach a word; the words
    // listed in the table run from 1 to 748, so a test for a negative number is enough.
    return d ? d->mot : -1;
}
