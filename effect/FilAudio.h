// Tells whether the running thread is inside one of the host's audio
// callbacks (the replacing process or the event handler). Work that must not
// reach GUI objects from the audio thread asks it.
#pragma once

// Marks the running thread as the audio thread for its lifetime.
class GardeFilAudio
{
public:
    GardeFilAudio();
    ~GardeFilAudio();
    GardeFilAudio(const GardeFilAudio&) = delete;
    GardeFilAudio& operator=(const GardeFilAudio&) = delete;

private:
    bool precedent;
};

bool estFilAudio();
