// Writes the seed corpus of fuzz_messages: the hand-written frames of the
// network tests, each whole and cut inside its header, and all of them in
// one stream cut at several places.

#include <cstdio>

#include <QByteArray>
#include <QDir>
#include <QFile>

#include "handwrittenframes.h"

namespace {

// k, then k little-endian 16-bit cut offsets, then the stream.
QByteArray seed(const QByteArray &stream, const QList<int> &cuts)
{
    QByteArray bytes(1, char(cuts.size()));
    for (int cut : cuts) {
        bytes.append(char(cut & 0xff));
        bytes.append(char((cut >> 8) & 0xff));
    }
    return bytes + stream;
}

bool save(const QDir &dir, int number, const QByteArray &bytes)
{
    QFile file(dir.filePath(QString("seed-%1").arg(number, 2, 10, QChar('0'))));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <corpus folder>\n");
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(".")) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    QList<QByteArray> seeds;
    for (const QByteArray &frame : frames::all()) {
        seeds.append(seed(frame, {}));
        seeds.append(seed(frame, {1, 40, 41}));
    }
    const QByteArray all = frames::all().join();
    seeds.append(seed(all, {39, 45, 100, 101, 300, 301, 302}));
    for (int i = 0; i < seeds.size(); ++i) {
        if (!save(dir, i, seeds[i])) {
            std::fprintf(stderr, "cannot write a seed into %s\n", argv[1]);
            return 1;
        }
    }
    return 0;
}
