/*
 * Checks MetafileFunction, which looks up a named function in a named shared library and returns
 * it, or throws EInvalidGraphic with a French message naming the format when the library or the
 * function is missing. The rows where the lookup succeeds need libwmf and libemf2svg installed on
 * the machine. Each failing case is tried twice, so the second attempt must fail with the same
 * message.
 */
#include "core/Exceptions.h"
#include "pictures/MetafileLibraries.h"

#include <QTest>

class TstMetafileLibraries : public QObject {
    Q_OBJECT
private slots:
    void installedFunctionsAreFound_data();
    void installedFunctionsAreFound();
    void missingPiecesGiveAClearError_data();
    void missingPiecesGiveAClearError();
};

void TstMetafileLibraries::installedFunctionsAreFound_data() {
    QTest::addColumn<QByteArray>("Library");
    QTest::addColumn<QByteArray>("Symbol");
    QTest::newRow("libwmf") << QByteArray("libwmf-0.2.so.7") << QByteArray("wmf_api_create");
    // The player lives in libwmflite, which libwmf loads.
    QTest::newRow("libwmflite through libwmf")
        << QByteArray("libwmf-0.2.so.7") << QByteArray("wmf_play");
    QTest::newRow("libemf2svg") << QByteArray("libemf2svg.so.1") << QByteArray("emf2svg");
}

void TstMetafileLibraries::installedFunctionsAreFound() {
    QFETCH(QByteArray, Library);
    QFETCH(QByteArray, Symbol);
    // The third argument is the format name used in the error message, and a symbol that is found
    // comes back as a non-null pointer.
    QVERIFY(MetafileFunction(Library.constData(), Symbol.constData(), QStringLiteral("WMF")) !=
            nullptr);
}

void TstMetafileLibraries::missingPiecesGiveAClearError_data() {
    QTest::addColumn<QByteArray>("Library");
    QTest::addColumn<QByteArray>("Symbol");
    QTest::addColumn<QString>("Message");
    // A missing library is named on its own, while a missing function is named together with the
    // library it was looked up in.
    QTest::newRow("library") << QByteArray("libvorlex-absent.so.0") << QByteArray("wmf_play")
                             << QStringLiteral("Impossible de lire les images WMF : "
                                               "bibliothèque libvorlex-absent.so.0 absente.");
    QTest::newRow("function") << QByteArray("libwmf-0.2.so.7") << QByteArray("wmf_absent")
                              << QStringLiteral("Impossible de lire les images WMF : "
                                                "fonction wmf_absent absente de libwmf-0.2.so.7.");
}

void TstMetafileLibraries::missingPiecesGiveAClearError() {
    QFETCH(QByteArray, Library);
    QFETCH(QByteArray, Symbol);
    QFETCH(QString, Message);
    // Twice: a failed opening is not remembered as a success.
    for (int Attempt = 0; Attempt < 2; ++Attempt) {
        try {
            MetafileFunction(Library.constData(), Symbol.constData(), QStringLiteral("WMF"));
            // Reached only if no exception was thrown, and it fails the row.
            QFAIL("no error raised");
        } catch (const EInvalidGraphic& Error) {
            QCOMPARE(Error.Message(), Message);
        }
    }
}

QTEST_GUILESS_MAIN(TstMetafileLibraries)
#include "tst_metafilelibraries.moc"
