#pragma once

#include <QString>

// An INI profile file, read and written by section and key. Nothing is kept
// between calls: every read loads the file, every write replaces it.
//
// Reading takes UTF-8 with or without a byte-order mark, UTF-16 with one,
// and otherwise the Windows Western code page, the one old Windows-made
// files use. Writing gives UTF-8 without a mark, keeps the file's own line
// ends (LF for a new file) and goes through a temporary file renamed over
// the old one, so the file is never left half written.
class TIniFile {
public:
    // Longest value a read returns; longer ones, defaults included, are cut.
    static constexpr qsizetype MaxValueLength = 2047;

    explicit TIniFile(QString FileName) : FFileName(std::move(FileName)) {}

    const QString& FileName() const { return FFileName; }

    // Default when the file, the section or the key is missing or the file
    // cannot be read; never fails.
    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const;
    // Raises EIniFileException when the file cannot be written: empty path,
    // a folder, a missing folder, a file without any write permission bit
    // (read-only for every user, root included), a full disk. The file is
    // then unchanged.
    void WriteString(const QString& Section, const QString& Ident, const QString& Value);

private:
    QString FFileName;
};
