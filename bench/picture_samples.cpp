// Writes the pictures the start-up benchmark stores (bench/startup_picture.sh):
// the voucher picture (783 x 1108) as DIR/voucher.png, and a Windows metafile
// of that size as DIR/voucher.wmf.
// Usage: picture_samples DIR

#include "MetafileSamples.h"
#include "pictures/Picture.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication App(argc, argv);
    if (argc != 2)
        return 1;
    const QDir Dir(QString::fromLocal8Bit(argv[1]));
    TPicture Voucher;
    Voucher.LoadFromResource(QStringLiteral(":/voucher.raw"));
    QFile Wmf(Dir.filePath(QStringLiteral("voucher.wmf")));
    if (!Voucher.Image().save(Dir.filePath(QStringLiteral("voucher.png")), "png") ||
        !Wmf.open(QIODevice::WriteOnly) ||
        Wmf.write(MakeWindowsMetafile(Voucher.Width(), Voucher.Height(), Qt::blue)) < 0)
        return 1;
    return 0;
}
