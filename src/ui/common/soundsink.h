#pragma once

#include <QString>

// Where the program's sounds go. The product's sink plays a file of the
// working folder, and stays silent when the file or the audio device is
// missing; tests install a sink that records what would have been played.
class SoundSink
{
public:
    virtual ~SoundSink() = default;
    // fileName is a bare name in the working folder.
    virtual void play(const QString &fileName) = 0;
};

// Installs sink in place of the product's; null goes back to it. The sink is
// not owned and must outlive its installation.
void setSoundSink(SoundSink *sink);
SoundSink &soundSink();

// A translated sound name is taken only as a bare file name; a translation
// that names a path (or nothing) falls back to the built-in name.
QString bareSoundName(const QString &translatedName, const QString &builtInName);

// Plays the sound when the PlaySound setting is on; nothing otherwise.
void playSettingSound(const QString &translatedName, const QString &builtInName);
