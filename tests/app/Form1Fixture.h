/*
 * Runs the program's main window inside a private temporary folder for tests. SetUpProcess is
 * called once per process: it registers component classes, registers a font and fixes the work
 * area at 1280x1200. Each fixture then points the program path into its own directory and installs
 * a message-box hook that records each box in Boxes and replies with Answer. Start creates the
 * application and window, and Restart releases both and creates them again. ReadIni parses the
 * settings file loosely into section, key and value maps, and FieldNames and FieldDesigns list the
 * thirteen fields in the same order so tests can compare them index by index.
 */
#pragma once

#include "Application.h"
#include "Dialogs.h"
#include "ProgramPath.h"
#include "Screen.h"
#include "Startup.h"
#include "Unit1.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <memory>

// The program as if it were installed in a temporary folder: its settings
// file beside it, every message box answered by the test and recorded.
class TForm1Fixture {
public:
    using TIniContent = QMap<QString, QMap<QString, QString>>;

    static void SetUpProcess() {
        RegisterAppComponentClasses();
        RegisterTahoma();
        // A fixed work area makes stored-geometry clamping give the same numbers on any machine.
        OverrideWorkArea(QSize(1280, 1200));
    }

    TForm1Fixture() {
        // The program is named vorlex inside the temporary directory, so its settings file is
        // vorlex.INI beside it, as IniPath returns.
        OverrideProgramPath(FDir.filePath(QStringLiteral("vorlex")));
        // Answer is read when each box arrives, not when the hook is set, so a test can change it
        // after construction.
        SetMessageBoxHook([this](const TMessageBoxRecord& Box) {
            Boxes.push_back(Box);
            return Answer;
        });
    }

    ~TForm1Fixture() {
        // The hook is removed first because it captures this, which must not outlive the fixture.
        SetMessageBoxHook({});
        FApplication.reset();
        Form1 = nullptr;
        OverrideProgramPath(std::nullopt);
        // Owner permissions are restored because tests can make the file or folder read-only; FDir
        // is destroyed after this body and could not remove them otherwise.
        QFile::setPermissions(IniPath(), QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(FDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    TForm1Fixture(const TForm1Fixture&) = delete;
    TForm1Fixture& operator=(const TForm1Fixture&) = delete;

    // Creates the main window as the program does at start.
    TForm1* Start() {
        // CreateForm sets the global Form1 to the new window, and that pointer is returned.
        FApplication = std::make_unique<TApplication>();
        Application->CreateForm(Form1);
        return Form1;
    }

    // Ends the program without closing its window, and starts it again.
    TForm1* Restart() {
        FApplication.reset();
        // The global is cleared so nothing keeps the window of the released application.
        Form1 = nullptr;
        return Start();
    }

    QString Folder() const { return FDir.path() + QLatin1Char('/'); }
    QString IniPath() const { return FDir.filePath(QStringLiteral("vorlex.INI")); }

    void WriteIni(const QString& Text) const { WriteFile(IniPath(), Text.toUtf8()); }

    QByteArray IniBytes() const {
        QFile File(IniPath());
        // A missing or unreadable file gives empty bytes, just as an empty file does.
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
    }

    static void WriteFile(const QString& Path, const QByteArray& Data) {
        QFile File(Path);
        // qFatal stops the whole run rather than letting a test go on with missing setup.
        if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(Path));
        File.write(Data);
    }

    // Sections and keys of the settings file as they stand on disk.
    TIniContent ReadIni() const {
        TIniContent Content;
        QFile File(IniPath());
        if (!File.open(QIODevice::ReadOnly | QIODevice::Text))
            return Content;
        QString Section;
        QTextStream Stream(&File);
        static const QRegularExpression Header(QStringLiteral("^\\[(.*)\\]$"));
        while (!Stream.atEnd()) {
            const QString Line = Stream.readLine().trimmed();
            const QRegularExpressionMatch Match = Header.match(Line);
            if (Match.hasMatch()) {
                Section = Match.captured(1);
                // Indexing with the section name records the section even if it has no keys, so it
                // still appears in keys().
                Content[Section];
            } else if (const qsizetype Eq = Line.indexOf(u'='); Eq > 0) {
                Content[Section][Line.left(Eq)] = Line.mid(Eq + 1);
            }
        }
        return Content;
    }

    std::vector<TMessageBoxRecord> Boxes;
    int Answer = mrOk;

private:
    QTemporaryDir FDir;
    std::unique_ptr<TApplication> FApplication;
};

// The design's thirteen fields in the window's order.
inline const QStringList& FieldNames() {
    // The order must match FieldDesigns, because tests pair the two lists by index.
    static const QStringList Names = {"edit_matricule", "edit_patient", "edit_DDN",   "Edit_code",
                                      "Edit_spe",       "Edit_date",    "edit_med",   "Edit_mAT2",
                                      "Edit_PATIENT2",  "Edit_DDN2",    "Edit_CODE2", "Edit_DATE2",
                                      "edit_med2"};
    return Names;
}

// The design place of one field: Left, Top, Width, Height and font size.
struct TFieldDesign {
    const char* Name;
    int Left, Top, Width, Height, FontSize;
};

inline const std::vector<TFieldDesign>& FieldDesigns() {
    static const std::vector<TFieldDesign> Designs = {
        {"edit_matricule", 162, 437, 303, 22, 10}, {"edit_patient", 226, 460, 415, 22, 10},
        {"edit_DDN", 235, 486, 158, 22, 10},       {"Edit_code", 122, 508, 175, 22, 10},
        {"Edit_spe", 21, 582, 157, 22, 10},        {"Edit_date", 21, 643, 157, 22, 10},
        {"edit_med", 184, 582, 209, 83, 10},       {"Edit_mAT2", 162, 789, 255, 22, 10},
        {"Edit_PATIENT2", 242, 824, 399, 22, 10},  {"Edit_DDN2", 242, 852, 151, 22, 10},
        {"Edit_CODE2", 130, 868, 106, 22, 10},     {"Edit_DATE2", 34, 1002, 120, 22, 10},
        {"edit_med2", 184, 946, 209, 78, 8}};
    return Designs;
}

inline TCustomEdit* Field(TForm* Form, const QString& Name) {
    // Gives null for an unknown name or a component that is not a TCustomEdit, and callers
    // dereference the result without checking.
    return dynamic_cast<TCustomEdit*>(Form->FindComponent(Name));
}
