// Times the settings-file traffic of one start (71 reads) and one close
// (44 writes in one batch, as the close makes them) of the main window
// against a settings file of realistic size, and prints the medians; the
// same 44 writes one by one are timed for comparison. Usage: ini_bench [folder for the temporary
// file] (default: beside this program, so on the disk the build lives on).

#include "qm32_ini.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

// These are the 13 voucher fields; each one carries TOP, LEFT and WIDTH keys.
const QStringList Fields = {"edit_matricule", "edit_patient", "edit_DDN",   "Edit_code",
                            "Edit_spe",       "Edit_date",    "edit_med",   "Edit_mAT2",
                            "Edit_PATIENT2",  "Edit_DDN2",    "Edit_CODE2", "Edit_DATE2",
                            "edit_med2"};
// These are the four tick states, kept in the CASES_A_COCHER section.
const QStringList Ticks = {"chk_encadrer", "chk_image", "chk_maxi", "chk_PrintAndClose"};

// Keeps the reads from being optimised away.
volatile qint64 Sink = 0;
void Keep(qint64 Value) {
    Sink = Sink + Value;
}

// Makes the reads of a start: 1 geometry, 4 ticks, 1 picture, and 5 per field for 13 fields, which
// gives 1 + 4 + 1 + 65 = 71.
void StartReads(const QString& Ini) {
    Keep(ReadIniString("vorlex", "Form1", "0:0:832:739", Ini).size());
    for (const QString& Tick : Ticks)
        Keep(ReadIniBool("CASES_A_COCHER", Tick, true, Ini) ? 1 : 0);
    Keep(ReadIniString("OPTIONS", "IMAGE", "image.png", Ini).size());
    for (const QString& Field : Fields) {
        Keep(ReadIniInteger(Field, "TOP", 0, Ini));
        Keep(ReadIniInteger(Field, "LEFT", 0, Ini));
        Keep(ReadIniInteger(Field, "WIDTH", 0, Ini));
        Keep(ReadIniString("FONT", "NAME", "Tahoma", Ini).size());
        Keep(ReadIniInteger("FONT", "SIZE", 8, Ini));
    }
}

// Makes 1 + 4 + 13 × 3 = 44 writes, each its own replace outside a batch. Round varies the
// geometry, the ticks and the tops from one round to the next.
void LoneWrites(const QString& Ini, int Round) {
    WriteIniString("vorlex", "Form1", QStringLiteral("%1:80:832:739").arg(100 + Round % 7), Ini);
    for (const QString& Tick : Ticks)
        WriteIniBool("CASES_A_COCHER", Tick, Round % 2 == 0, Ini);
    int I = 0;
    for (const QString& Field : Fields) {
        WriteIniInteger(Field, "TOP", 40 + 60 * I + Round % 3, Ini);
        WriteIniInteger(Field, "LEFT", 20 + 5 * I, Ini);
        WriteIniInteger(Field, "WIDTH", 180 + 10 * I, Ini);
        ++I;
    }
}

void CloseWrites(const QString& Ini, int Round) {
    // Makes the same 44 writes, but inside one batch committed once, as a close makes them.
    TIniBatch Batch = OpenIniBatch(Ini);
    LoneWrites(Ini, Round);
    Batch.Commit();
}

// Seeds the file with every key that StartReads asks for, so the timed reads find stored values
// rather than falling back to defaults.
void FillSettingsFile(const QString& Ini, const QString& Folder) {
    WriteIniString("OPTIONS", "IMAGE", Folder + "/image.png", Ini);
    WriteIniString("FONT", "NAME", "Tahoma", Ini);
    WriteIniInteger("FONT", "SIZE", 10, Ini);
    CloseWrites(Ini, 0);
}

struct TFigures {
    double Median;
    double Fastest;
    double Slowest;
};

// Runs Body once per round and times each run. The median is the middle sample after sorting, or
// the mean of the two middle ones when the count is even. Rounds must be at least 1, since front()
// and back() need a sample.
TFigures Measure(int Rounds, const std::function<void(int)>& Body) {
    std::vector<double> Ms;
    for (int Round = 0; Round < Rounds; ++Round) {
        QElapsedTimer Timer;
        Timer.start();
        Body(Round);
        // Nanoseconds divided by 1e6 give milliseconds.
        Ms.push_back(static_cast<double>(Timer.nsecsElapsed()) / 1e6);
    }
    std::sort(Ms.begin(), Ms.end());
    const size_t Mid = Ms.size() / 2;
    const double Median = Ms.size() % 2 != 0 ? Ms[Mid] : (Ms[Mid - 1] + Ms[Mid]) / 2;
    return {Median, Ms.front(), Ms.back()};
}

// Only the median is checked against the target; the fastest and slowest runs are shown for
// reference.
void Print(QTextStream& Out, const QString& What, const TFigures& F, double Target) {
    Out << What << ": median " << QString::number(F.Median, 'f', 2) << " ms (fastest "
        << QString::number(F.Fastest, 'f', 2) << ", slowest " << QString::number(F.Slowest, 'f', 2)
        << "), target <= " << Target << " ms: " << (F.Median <= Target ? "met" : "NOT met") << "\n";
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication App(argc, argv);
    // Without an argument, the temporary folder sits beside the executable.
    const QString Base = argc > 1 ? QString::fromLocal8Bit(argv[1]) : App.applicationDirPath();
    // QTemporaryDir fills in the XXXXXX and, by default, removes the folder with its file when Dir
    // goes out of scope.
    QTemporaryDir Dir(Base + "/ini_bench-XXXXXX");
    QTextStream Out(stdout);
    if (!Dir.isValid()) {
        Out << "cannot create a temporary folder in " << Base << "\n";
        return 1;
    }
    const QString Ini = Dir.filePath("vorlex.INI");
    FillSettingsFile(Ini, Dir.path());

    Out << "settings file: " << Ini << "\n";
    const TFigures Reads = Measure(101, [&](int) { StartReads(Ini); });
    // Rounds start at 1, so the first timed close does not rewrite the values that were seeded for
    // round 0.
    const TFigures Close = Measure(101, [&](int Round) { CloseWrites(Ini, Round + 1); });
    const TFigures Writes = Measure(31, [&](int Round) { LoneWrites(Ini, Round + 1); });
    // This times 71 look-ups of the default settings path alone, the part a start pays for passing
    // an empty file argument.
    const TFigures Paths = Measure(101, [](int) {
        for (int I = 0; I < 71; ++I)
            Keep(GetDefaultIniFileName().size());
    });
    Print(Out, "71 reads of a start (101 rounds)", Reads, 20);
    Print(Out, "close: 44 writes in one batch (101 rounds)", Close, 5);
    Print(Out, "44 lone writes, each its own replace (31 rounds)", Writes, 100);
    Out << "71 settings-file path look-ups (part of an empty file argument): median "
        << QString::number(Paths.Median, 'f', 3) << " ms\n";
    return 0;
}
