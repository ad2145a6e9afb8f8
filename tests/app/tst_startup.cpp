#include "Startup.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QIcon>
#include <QtTest>

// What the program sets up before its first window.
class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void toolkitTextsAreFrench() {
        InstallFrenchTranslations();
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                 QStringLiteral("Annuler"));
        QCOMPARE(QCoreApplication::translate("QFontDialog", "Select Font"),
                 QStringLiteral("Choisir une police"));
    }

    void tahomaIsAvailable() {
        if (!QFile::exists(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf")))
            QSKIP("fonts-wine is not installed");
        RegisterTahoma();
        QVERIFY(QFontDatabase::families().contains(QStringLiteral("Tahoma")));
        QFont Bold(QStringLiteral("Tahoma"), 10, QFont::Bold);
        QCOMPARE(QFontInfo(Bold).family(), QStringLiteral("Tahoma"));
        QVERIFY(QFontDatabase::styles(QStringLiteral("Tahoma")).contains(QStringLiteral("Bold")));
    }

    // The caption row draws the icon at 16 pixels, the window manager may
    // ask for 32.
    void programIconHasBothSizes() {
        const QIcon Icon = ProgramIcon();
        QCOMPARE(Icon.availableSizes(), (QList<QSize>{QSize(32, 32), QSize(16, 16)}));
        QVERIFY(!Icon.pixmap(16, 16).toImage().isNull());
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
