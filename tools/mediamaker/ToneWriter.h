#pragma once
// Writes an Ogg Vorbis file holding a sine tone, for test fixtures and placeholder game sounds.

#include <string>
#include <vector>

struct ToneDesc {
    double seconds = 1.0;
    double frequency = 440.0; // Hz
    double amplitude = 0.5;   // peak, 0..1 of full scale
    int rate = 44100;         // samples per second
    int channels = 1;
    // When not empty, a melody instead of the one tone: each note is (frequency in Hz, seconds), frequency 0 a
    // rest; notes get a soft attack and release and a little of their octave, and `seconds` is ignored.
    std::vector<std::pair<double, double>> notes;
    // With notes: a track for the music, which loops. Each note holds to its end and rings on past it over its
    // release, under the next note, and what rings past the last note's end is added to the start, so the end
    // flows into the start at the level of the rest of the track and the loop has no pause.
    bool loop = false;
};

// Returns false (with a message on stderr) when the encoder refuses the settings or the file cannot be written.
bool WriteTone(const std::string& path, const ToneDesc& desc);
