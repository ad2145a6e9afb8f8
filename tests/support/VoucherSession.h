#pragma once

#include "Application.h"
#include "CommandLine.h"
#include "Dialogs.h"
#include "ProgramPath.h"
#include "Startup.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// One run of the program in a test: the program file lies in a folder of
// its own (its settings file and print log go there), the application
// object and the main window exist, and message boxes are recorded and
// answered instead of shown.
class TVoucherSession {
public:
    // ProgramFolder empty: a fresh temporary folder.
    explicit TVoucherSession(const QString& ProgramFolder = QString(),
                             const QStringList& Arguments = {}) {
        Folder = ProgramFolder.isEmpty() ? FDir.path() : ProgramFolder;
        OverrideProgramPath(Folder + QStringLiteral("/vorlex"));
        SetParamsForTests(QStringList{Folder + QStringLiteral("/vorlex")} + Arguments);
        SetMessageBoxHook([this](const TMessageBoxRecord& Box) {
            Boxes << Box;
            return Box.Type == mtConfirmation ? ConfirmAnswer : mrOk;
        });
        static bool Registered = false;
        if (!Registered) {
            RegisterAppComponentClasses();
            Registered = true;
        }
        FApp = std::make_unique<TApplication>();
        FApp->CreateForm(Form1);
        FApp->CreateForm(Form2);
        Form1->Show();
        Form1->Widget()->activateWindow();
        if (!QTest::qWaitForWindowActive(Form1->Widget()))
            qWarning("the main window did not become active");
        Boxes.clear();
    }

    ~TVoucherSession() {
        FApp.reset();
        Form1 = nullptr;
        Form2 = nullptr;
        SetParamsForTests({});
        SetMessageBoxHook(nullptr);
        OverrideProgramPath(std::nullopt);
    }

    TVoucherSession(const TVoucherSession&) = delete;
    TVoucherSession& operator=(const TVoucherSession&) = delete;

    TApplication& App() { return *FApp; }
    QString FilePath(const QString& Name) const { return Folder + u'/' + Name; }

    // Runs a handler as the event loop would: an exception ends in the
    // error box.
    void Run(const std::function<void()>& Handler) { FApp->Guard(Handler); }

    QList<TMessageBoxRecord> BoxesOf(TMsgDlgType Type) const {
        QList<TMessageBoxRecord> Found;
        for (const TMessageBoxRecord& Box : Boxes)
            if (Box.Type == Type)
                Found << Box;
        return Found;
    }

    QString Folder;
    QList<TMessageBoxRecord> Boxes;
    int ConfirmAnswer = mrOk;

private:
    QTemporaryDir FDir;
    std::unique_ptr<TApplication> FApp;
};
