#include "ini/IniFile.h"

#include "core/Exceptions.h"
#include "ini/IniDocument.h"
#include "ini/IniText.h"
#include "ini/ReadOnlyFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <algorithm>
#include <optional>

#if defined(Q_OS_WIN)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// The content of a file with a batch open on it.
struct TPending {
    int Depth = 0;
    std::optional<TIniText> Text; // loaded by the first write
    bool Changed = false;
};

QHash<QString, TPending>& Pendings() {
    static QHash<QString, TPending> Files;
    return Files;
}

TPending* PendingOf(const QString& FileName) {
    const auto It = Pendings().find(FileName);
    return It == Pendings().end() ? nullptr : &*It;
}

// The file's lines; none for a missing file; no value when the file exists
// but cannot be read.
std::optional<TIniText> Load(const QString& FileName) {
    if (FileName.isEmpty())
        return TIniText();
    const QFileInfo Info(FileName);
    if (!Info.exists())
        return TIniText();
    QFile File(FileName);
    if (!Info.isFile() || !File.open(QIODevice::ReadOnly))
        return std::nullopt;
    return DecodeIniText(File.readAll());
}

[[noreturn]] void RaiseWriteError(const QString& FileName) {
    throw EIniFileException(QStringLiteral("Impossible d'écrire dans %1").arg(FileName));
}

void CheckWritable(const QString& FileName) {
    if (FileName.isEmpty())
        RaiseWriteError(FileName);
    const QFileInfo Info(FileName);
    if (Info.exists() && (!Info.isFile() || IsReadOnly(Info)))
        RaiseWriteError(FileName);
    const QFileInfo Folder(Info.absolutePath());
    if (!Folder.isDir() || IsReadOnly(Folder))
        RaiseWriteError(FileName);
}

TIniText LoadForWriting(const QString& FileName) {
    CheckWritable(FileName);
    // A file that exists but cannot be read is not overwritten.
    std::optional<TIniText> Text = Load(FileName);
    if (!Text)
        RaiseWriteError(FileName);
    return std::move(*Text);
}

// Flushes the file's data to the disk; its result, unlike the flush that
// QSaveFile makes itself, is checked.
bool SyncToDisk(QFileDevice& File) {
#if defined(Q_OS_WIN)
    return _commit(File.handle()) == 0;
#else
    return fdatasync(File.handle()) == 0;
#endif
}

void Save(const QString& FileName, const TIniText& Text) {
    CheckWritable(FileName);
    const QByteArray Bytes = EncodeIniText(Text);
    // Unbuffered, so that every failed write shows at once.
    QSaveFile File(FileName);
    if (!File.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        RaiseWriteError(FileName);
    if (File.write(Bytes) != Bytes.size() || !File.flush() || !SyncToDisk(File)) {
        File.cancelWriting();
        RaiseWriteError(FileName);
    }
    if (!File.commit())
        RaiseWriteError(FileName);
}

QString CutValue(const QString& Value) {
    qsizetype Length = std::min(Value.size(), TIniFile::MaxValueLength);
    // A character outside the basic plane is not cut in half.
    if (Length < Value.size() && Length > 0 && Value.at(Length - 1).isHighSurrogate())
        --Length;
    return Value.left(Length);
}

} // namespace

QString TIniFile::ReadString(const QString& Section, const QString& Ident,
                             const QString& Default) const {
    const TPending* Pending = PendingOf(FFileName);
    const std::optional<TIniText> Text =
        Pending != nullptr && Pending->Text ? Pending->Text : Load(FFileName);
    if (!Text)
        return CutValue(Default);
    return CutValue(TIniDocument(Text->Lines).Value(Section, Ident).value_or(Default));
}

void TIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value) {
    TPending* Pending = PendingOf(FFileName);
    TIniText Text =
        Pending != nullptr && Pending->Text ? std::move(*Pending->Text) : LoadForWriting(FFileName);
    TIniDocument Document(std::move(Text.Lines));
    Document.SetValue(Section, Ident, Value);
    Text.Lines = Document.Lines();
    if (Pending == nullptr) {
        Save(FFileName, Text);
        return;
    }
    Pending->Text = std::move(Text);
    Pending->Changed = true;
}

TIniBatch::TIniBatch(QString FileName) : FFileName(std::move(FileName)) {
    ++Pendings()[FFileName].Depth;
}

TIniBatch::~TIniBatch() {
    TPending* Pending = PendingOf(FFileName);
    if (--Pending->Depth == 0)
        Pendings().remove(FFileName);
}

void TIniBatch::Commit() {
    TPending* Pending = PendingOf(FFileName);
    if (Pending->Depth > 1 || !Pending->Changed)
        return;
    Save(FFileName, *Pending->Text);
    Pending->Changed = false;
}
