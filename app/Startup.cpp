#include "Startup.h"

#include "MRControl_32.h"
#include "resources/ComponentRegistry.h"
#include "widgets/FontFaces.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QLibraryInfo>
#include <QPixmap>
#include <QTranslator>

void InstallFrenchTranslations() {
    auto* Translator = new QTranslator(qApp);
    if (Translator->load(QStringLiteral("qtbase_fr"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(Translator);
    else
        delete Translator;
}

void RegisterTahoma() {
    // Wine's own bold file (tahomabd.ttf) draws another design, and not in
    // bold: the bold and italic faces are made from the regular one.
    AddFontFamilyFromRegularFace(WineTahomaFile());
}

void RegisterAppComponentClasses() {
    RegisterComponentClass(QStringLiteral("TMRControl"),
                           [](TComponent* Owner) { return new TMRControl(Owner); });
}

QIcon ProgramIcon() {
    QIcon Icon;
    for (const char* Name : {":/vorlex-32.png", ":/vorlex-16.png"})
        if (QFile::exists(QLatin1String(Name))) {
            // Read as PNG outright: asking every image plugin whether it
            // knows the file loads them all, which costs the start-up dearly.
            QImageReader Reader(QLatin1String(Name), "png");
            Reader.setAutoDetectImageFormat(false);
            Icon.addPixmap(QPixmap::fromImage(Reader.read()));
        }
    return Icon;
}
