// Times loading a metafile picture the size of the voucher (783 x 1108) from
// a file, as a drop does: the first load of each kind and the median of the
// next ones. Usage: metafile_bench [runs] (default 20).

#include "MetafileSamples.h"
#include "Picture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <vector>

namespace {

double LoadMs(TPicture& Picture, const QString& FileName) {
    QElapsedTimer Timer;
    Timer.start();
    Picture.LoadFromFile(FileName);
    return double(Timer.nsecsElapsed()) / 1e6;
}

void Measure(const QString& Kind, const QString& FileName, int Runs) {
    TPicture Picture;
    const double First = LoadMs(Picture, FileName);
    std::vector<double> Times;
    for (int I = 0; I < Runs; ++I)
        Times.push_back(LoadMs(Picture, FileName));
    std::sort(Times.begin(), Times.end());
    QTextStream(stdout) << Kind << ": first load " << QString::number(First, 'f', 1)
                        << " ms, median of " << Runs << " next loads "
                        << QString::number(Times[Times.size() / 2], 'f', 1) << " ms ("
                        << Picture.Width() << " x " << Picture.Height() << ")\n";
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication App(argc, argv);
    const int Runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 20;
    QTemporaryDir Dir;
    const QString Wmf = Dir.filePath(QStringLiteral("voucher.wmf"));
    const QString Emf = Dir.filePath(QStringLiteral("voucher.emf"));
    QFile W(Wmf);
    QFile E(Emf);
    if (!W.open(QIODevice::WriteOnly) || !E.open(QIODevice::WriteOnly))
        return 1;
    W.write(MakeWindowsMetafile(783, 1108, Qt::blue));
    E.write(MakeEnhancedMetafile(783, 1108, Qt::blue));
    W.close();
    E.close();
    Measure(QStringLiteral("WMF"), Wmf, Runs);
    Measure(QStringLiteral("EMF"), Emf, Runs);
    return 0;
}
