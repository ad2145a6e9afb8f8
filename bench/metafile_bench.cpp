// Times loading a metafile picture the size of the voucher (783 x 1108) from
// a file, as a drop does: the first load of each kind, and the medians of the
// next ones in wall-clock and processor time (helper processes included).
// Usage: metafile_bench [runs] (default 20).

#include "MetafileSamples.h"
#include "pictures/Picture.h"
#include "pictures/PictureHelper.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <sys/resource.h>
#include <vector>

namespace {

struct TLoad {
    double WallMs;
    double CpuMs; // this process and the helpers it waited for
};

double CpuMs() {
    double Total = 0;
    for (const int Who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage Usage{};
        getrusage(Who, &Usage);
        for (const timeval& T : {Usage.ru_utime, Usage.ru_stime})
            Total += double(T.tv_sec) * 1e3 + double(T.tv_usec) / 1e3;
    }
    return Total;
}

TLoad Load(TPicture& Picture, const QString& FileName) {
    const double Cpu = CpuMs();
    QElapsedTimer Timer;
    Timer.start();
    Picture.LoadFromFile(FileName);
    return {double(Timer.nsecsElapsed()) / 1e6, CpuMs() - Cpu};
}

double Median(std::vector<double> Values) {
    std::sort(Values.begin(), Values.end());
    return Values[Values.size() / 2];
}

void Measure(const QString& Kind, const QString& FileName, int Runs) {
    TPicture Picture;
    const TLoad First = Load(Picture, FileName);
    std::vector<double> Wall;
    std::vector<double> Cpu;
    for (int I = 0; I < Runs; ++I) {
        const TLoad Next = Load(Picture, FileName);
        Wall.push_back(Next.WallMs);
        Cpu.push_back(Next.CpuMs);
    }
    QTextStream(stdout) << Kind << " (" << Picture.Width() << " x " << Picture.Height()
                        << "): first load " << QString::number(First.WallMs, 'f', 1)
                        << " ms; median of " << Runs << " next loads "
                        << QString::number(Median(Wall), 'f', 1) << " ms, processor "
                        << QString::number(Median(Cpu), 'f', 1) << " ms\n";
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication App(argc, argv);
    // The helper as built, beside the program.
    SetPictureHelperForTests(QStringLiteral(VORLEX_PICTURE_HELPER));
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
