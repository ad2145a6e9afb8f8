/*
 * Applies a named look to the whole application: a Qt base style plus a palette. The name is
 * looked up case-insensitively in a table of registered styles. The base style is made through
 * QStyleFactory and installed together with the entry's palette. An unknown name, an application
 * without widgets, or a style the factory cannot make gives false and can show an error box.
 */
#include "widgets/Style.h"

#include "widgets/Dialogs.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace {

// Fusion over a light palette: white fields on light grey surfaces.
QPalette LightPalette() {
    const QColor Surface(0xf0, 0xf0, 0xf0);
    const QColor Text(0x00, 0x00, 0x00);
    const QColor Greyed(0x80, 0x80, 0x80);
    QPalette Palette;
    Palette.setColor(QPalette::Window, Surface);
    Palette.setColor(QPalette::WindowText, Text);
    Palette.setColor(QPalette::Base, Qt::white);
    Palette.setColor(QPalette::AlternateBase, QColor(0xf7, 0xf7, 0xf7));
    Palette.setColor(QPalette::ToolTipBase, QColor(0xff, 0xff, 0xe1));
    Palette.setColor(QPalette::ToolTipText, Text);
    Palette.setColor(QPalette::PlaceholderText, Greyed);
    Palette.setColor(QPalette::Text, Text);
    Palette.setColor(QPalette::Button, Surface);
    Palette.setColor(QPalette::ButtonText, Text);
    Palette.setColor(QPalette::BrightText, Qt::red);
    Palette.setColor(QPalette::Light, Qt::white);
    Palette.setColor(QPalette::Midlight, QColor(0xe3, 0xe3, 0xe3));
    Palette.setColor(QPalette::Mid, QColor(0xa0, 0xa0, 0xa0));
    Palette.setColor(QPalette::Dark, QColor(0x69, 0x69, 0x69));
    Palette.setColor(QPalette::Shadow, QColor(0x40, 0x40, 0x40));
    Palette.setColor(QPalette::Highlight, QColor(0x00, 0x78, 0xd7));
    Palette.setColor(QPalette::HighlightedText, Qt::white);
    Palette.setColor(QPalette::Link, QColor(0x00, 0x66, 0xcc));
    // Disabled text in all three text roles turns grey, so unavailable controls read as such.
    for (QPalette::ColorRole Role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        Palette.setColor(QPalette::Disabled, Role, Greyed);
    return Palette;
}

// Pairs a user-facing name with a QStyleFactory key and a function that builds the matching
// palette.
struct TRegisteredStyle {
    const char* Name;
    const char* BaseStyle;
    QPalette (*Palette)();
};

const TRegisteredStyle RegisteredStyles[] = {{"Light", "Fusion", LightPalette}};

const TRegisteredStyle* FindStyle(const QString& Name) {
    for (const TRegisteredStyle& Style : RegisteredStyles)
        if (Name.compare(QLatin1String(Style.Name), Qt::CaseInsensitive) == 0)
            return &Style;
    return nullptr;
}

} // namespace

bool TrySetStyle(const QString& Name, bool ShowErrorDialog) {
    const TRegisteredStyle* Style = FindStyle(Name);
    // The cast is null when the running application is only a QCoreApplication, in which case no
    // widget style is set.
    auto* App = qobject_cast<QApplication*>(QCoreApplication::instance());
    QStyle* Base = Style != nullptr && App != nullptr
                       ? QStyleFactory::create(QLatin1String(Style->BaseStyle))
                       : nullptr;
    if (Base == nullptr) {
        if (ShowErrorDialog)
            MessageDlg(QStringLiteral("Style '%1' non trouvé").arg(Name), mtError, {mbClose});
        return false;
    }
    // The style comes before its palette, so the palette is not overridden by the style's own
    // defaults.
    QApplication::setStyle(Base);
    QApplication::setPalette(Style->Palette());
    return true;
}
