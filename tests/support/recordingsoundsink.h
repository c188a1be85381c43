#pragma once

#include <QStringList>

#include "ui/common/soundsink.h"

// Records the names of the sounds played while it lives, instead of playing.
class RecordingSoundSink : public SoundSink
{
public:
    RecordingSoundSink() { setSoundSink(this); }
    ~RecordingSoundSink() override { setSoundSink(nullptr); }

    RecordingSoundSink(const RecordingSoundSink &) = delete;
    RecordingSoundSink &operator=(const RecordingSoundSink &) = delete;

    void play(const QString &fileName) override { played << fileName; }

    QStringList played;
};
