#pragma once

#include "Startup.h"
#include "Unit1.h"
#include "Unit2.h"
#include "core/CommandLine.h"
#include "core/ProgramPath.h"
#include "input/Screen.h"
#include "pictures/PictureHelper.h"
#include "widgets/Application.h"
#include "widgets/Dialogs.h"

#include <QFile>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <memory>

// The program as if it were installed in a folder of its own (a fresh
// temporary folder unless given): its settings file and print log go
// there, and message boxes are recorded and answered instead of shown.
// Start creates the main window as the program does at start.
class TProgramFolder {
public:
    using TIniContent = QMap<QString, QMap<QString, QString>>;

    // Once per test program, before the first window: the program's
    // component classes, Tahoma and a work area the whole window fits in.
    static void SetUpProcess() {
        RegisterComponentClassesOnce();
        RegisterTahoma();
        SetWorkAreaForTests(QSize(1280, 1200));
    }

    explicit TProgramFolder(const QString& ProgramFolder = QString(),
                            const QStringList& Arguments = {})
        : FFolder(ProgramFolder.isEmpty() ? FDir.path() : ProgramFolder) {
        SetProgramPathForTests(FilePath(QStringLiteral("vorlex")));
        // The program folder is a temporary one: pictures decode in the
        // helper as built.
        SetPictureHelperForTests(QStringLiteral(VORLEX_PICTURE_HELPER));
        SetParamsForTests(QStringList{FilePath(QStringLiteral("vorlex"))} + Arguments);
        SetMessageBoxAnswerForTests([this](const TMessageBoxRecord& Box) {
            Boxes << Box;
            return Box.Type == mtConfirmation ? ConfirmAnswer : mrOk;
        });
    }

    ~TProgramFolder() {
        FApp.reset();
        Form1 = nullptr;
        Form2 = nullptr;
        SetParamsForTests({});
        SetMessageBoxAnswerForTests(nullptr);
        SetProgramPathForTests(std::nullopt);
        QFile::setPermissions(IniPath(), QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(FDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    TProgramFolder(const TProgramFolder&) = delete;
    TProgramFolder& operator=(const TProgramFolder&) = delete;

    // Creates the application object and the main window, not shown.
    TForm1* Start() {
        FApp = std::make_unique<TApplication>();
        FApp->CreateForm(Form1);
        return Form1;
    }

    // Ends the program without closing its window, and starts it again.
    TForm1* Restart() {
        FApp.reset();
        Form1 = nullptr;
        return Start();
    }

    TApplication& App() { return *FApp; }
    // Runs a handler as the event loop would: an exception ends in the
    // error box.
    void Run(const std::function<void()>& Handler) { FApp->Guard(Handler); }

    // The program's folder, with a trailing slash.
    QString Folder() const { return FFolder + u'/'; }
    QString FilePath(const QString& Name) const { return Folder() + Name; }
    QString IniPath() const { return FilePath(QStringLiteral("vorlex.INI")); }

    void WriteIni(const QString& Text) const { WriteFile(IniPath(), Text.toUtf8()); }

    QByteArray IniBytes() const {
        QFile File(IniPath());
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
    }

    static void WriteFile(const QString& Path, const QByteArray& Data) {
        QFile File(Path);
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
                Content[Section];
            } else if (const qsizetype Eq = Line.indexOf(u'='); Eq > 0) {
                Content[Section][Line.left(Eq)] = Line.mid(Eq + 1);
            }
        }
        return Content;
    }

    QList<TMessageBoxRecord> BoxesOf(TMsgDlgType Type) const {
        QList<TMessageBoxRecord> Found;
        for (const TMessageBoxRecord& Box : Boxes)
            if (Box.Type == Type)
                Found << Box;
        return Found;
    }

    QList<TMessageBoxRecord> Boxes;
    // The answer to confirmations; every other box is answered OK.
    int ConfirmAnswer = mrOk;

protected:
    static void RegisterComponentClassesOnce() {
        static bool Registered = false;
        if (!Registered) {
            RegisterAppComponentClasses();
            Registered = true;
        }
    }

    std::unique_ptr<TApplication> FApp;

private:
    QTemporaryDir FDir;
    QString FFolder;
};

// One run of the program in a test: both windows exist and the main one is
// shown and active; boxes from the start are forgotten.
class TVoucherSession : public TProgramFolder {
public:
    explicit TVoucherSession(const QString& ProgramFolder = QString(),
                             const QStringList& Arguments = {})
        : TProgramFolder(ProgramFolder, Arguments) {
        RegisterComponentClassesOnce();
        Start();
        FApp->CreateForm(Form2);
        Form1->Show();
        Form1->Widget()->activateWindow();
        if (!QTest::qWaitForWindowActive(Form1->Widget()))
            qWarning("the main window did not become active");
        Boxes.clear();
    }
};

// The thirteen fields in the window's order.
inline const QStringList& FieldNames() {
    static const QStringList Names = {"edit_matricule", "edit_patient", "edit_DDN",   "Edit_code",
                                      "Edit_spe",       "Edit_date",    "edit_med",   "Edit_mAT2",
                                      "Edit_PATIENT2",  "Edit_DDN2",    "Edit_CODE2", "Edit_DATE2",
                                      "edit_med2"};
    return Names;
}

// A field's place, size and font size as the window resource gives them.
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
    return dynamic_cast<TCustomEdit*>(Form->FindComponent(Name));
}
