// Stores a picture as a raw picture (see platform/RawPicture.h), so that the
// program shows it without decoding it at start-up. Run by the build.
// Usage: prepare_picture <picture file> <raw picture file>

#include "pictures/RawPicture.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: prepare_picture <picture file> <raw picture file>\n");
        return 2;
    }
    const QString In = QString::fromLocal8Bit(argv[1]);
    const QString OutName = QString::fromLocal8Bit(argv[2]);
    const QImage Image(In);
    if (Image.isNull()) {
        std::fprintf(stderr, "prepare_picture: cannot read %s\n", argv[1]);
        return 1;
    }
    const QByteArray Raw = EncodeRawPicture(Image);
    QFile Out(OutName);
    if (!Out.open(QIODevice::WriteOnly) || Out.write(Raw) != Raw.size() || !Out.flush()) {
        std::fprintf(stderr, "prepare_picture: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
