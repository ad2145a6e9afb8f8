#pragma once

#include <QString>

// An INI profile file, read and written by section and key. Nothing is kept
// between calls, except inside a TIniBatch: every read loads the file, every
// write replaces it. The encodings are those of IniText.h.
//
// A write stores the whole file as FileStore.h says: the file keeps its
// owner, group, mode, extended attributes and links, any step that fails
// leaves the old content stored, and no other copy of the program writes
// the file between the write's read and its store.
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
    // a folder, a missing folder, a file this user may not write, a file or
    // folder without any write permission bit (read-only for every user,
    // root included), a failed write, sync, close or rename (a full disk),
    // another writer holding the file past the wait for its lock.
    // The stored content is then unchanged.
    void WriteString(const QString& Section, const QString& Ident, const QString& Value);

private:
    QString FFileName;
};

// Gathers the writes to one file made while it is open into one replace of
// the file at Commit. The first write checks that the file can be written
// and raises as a lone write would; from it on, the batch holds the file
// against other writers until it closes. Reads see the writes made so far. A
// batch opened on a file that has one already joins it, and only the
// outermost one writes. A batch closed without Commit (left by an error)
// drops its writes, so the file is either the old one or the new one.
class TIniBatch {
public:
    explicit TIniBatch(QString FileName);
    ~TIniBatch();
    TIniBatch(const TIniBatch&) = delete;
    TIniBatch& operator=(const TIniBatch&) = delete;

    // Raises EIniFileException when the file cannot be replaced.
    void Commit();

private:
    QString FFileName;
};
