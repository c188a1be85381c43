// kestravion_messagedump [--from-station] [FILE]
//
// Prints every message of a captured byte stream of one connection (FILE, or
// standard input) as text. The stream is read with the cap of what the server
// sends, or with --from-station the smaller cap of what a station sends.
// Exit status: 0, 1 when the stream breaks, 2 for bad arguments or an
// unreadable file.

#include <cstdio>

#include <QByteArray>
#include <QFile>
#include <QStringList>

#include "messagetext.h"
#include "network/messagestream.h"

int main(int argc, char **argv)
{
    qint64 cap = MessageStream::SERVER_MESSAGE_CAP;
    QString path;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == "--from-station") {
            cap = MessageStream::STATION_MESSAGE_CAP;
        } else if (path.isEmpty() && (argument == "-" || !argument.startsWith('-'))) {
            path = argument;
        } else {
            std::fprintf(stderr, "usage: kestravion_messagedump [--from-station] [FILE]\n");
            return 2;
        }
    }

    QFile file;
    const bool opened = path.isEmpty() || path == "-" ? file.open(stdin, QIODevice::ReadOnly)
                                                      : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened) {
        std::fprintf(stderr, "cannot read %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return 2;
    }
    bool broken = false;
    const QByteArray text = streamText(file.readAll(), cap, &broken).toUtf8();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    return broken ? 1 : 0;
}
