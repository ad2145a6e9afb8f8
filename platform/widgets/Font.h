#pragma once

#include <QFont>
#include <QString>
#include <functional>

using TFontStyles = unsigned;
constexpr TFontStyles fsBold = 1u << 0;
constexpr TFontStyles fsItalic = 1u << 1;
constexpr TFontStyles fsUnderline = 1u << 2;
constexpr TFontStyles fsStrikeOut = 1u << 3;

// A control's font: face name, size in points and style. Height is the
// character height in pixels at 96 pixels per inch, negative as stored in
// window resources (-13 is 10 points).
class TFont {
public:
    const QString& Name() const { return FName; }
    void SetName(const QString& Value);
    int Size() const { return FSize; }
    void SetSize(int Value);
    int Height() const;
    void SetHeight(int Value);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles Value);

    QFont ToQFont() const;
    // Height in pixels of a line of text (ascent plus descent) as the
    // font's own data gives it for the windowing system.
    int CharHeight() const;

    // Runs after every change, so that the owning control follows it.
    std::function<void()> OnChange;

private:
    void Changed();

    QString FName = QStringLiteral("Tahoma");
    int FSize = 8;
    TFontStyles FStyle = 0;
};
