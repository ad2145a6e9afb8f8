#include "Startup.h"

#include "Application.h"
#include "FontFaces.h"
#include "MRControl_32.h"
#include "ResourceLoader.h"

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QTranslator>
#include <QWidget>
#include <chrono>
#include <cstdio>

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
    AddFontFamilyFromRegularFace(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
}

void RegisterAppComponentClasses() {
    RegisterComponentClass(QStringLiteral("TMRControl"),
                           [](TComponent* Owner) { return new TMRControl(Owner); });
}

namespace {

class TFirstPaintProbe : public QObject {
public:
    explicit TFirstPaintProbe(QWidget* Window) : QObject(Window), FWindow(Window) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        auto* Widget = qobject_cast<QWidget*>(Watched);
        if (Event->type() == QEvent::Paint && Widget != nullptr && Widget->window() == FWindow) {
            qApp->removeEventFilter(this);
            // Stamped once the paint has reached the screen.
            QMetaObject::invokeMethod(
                this,
                [] {
                    const auto Now = std::chrono::system_clock::now().time_since_epoch();
                    std::printf(
                        "first-paint %lld\n",
                        static_cast<long long>(
                            std::chrono::duration_cast<std::chrono::microseconds>(Now).count()));
                    std::fflush(stdout);
                    if (Application != nullptr)
                        Application->Terminate();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget* FWindow;
};

} // namespace

void InstallFirstPaintProbe(QWidget* Window) {
    qApp->installEventFilter(new TFirstPaintProbe(Window));
}
