#include "ini/IniFile.h"

#include "core/Exceptions.h"
#include "ini/FileStore.h"
#include "ini/IniDocument.h"
#include "ini/IniText.h"
#include "ini/ReadOnlyFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

// The content of a file with a batch open on it.
struct TPending {
    int Depth = 0;
    std::shared_ptr<TFileWrite> Write; // held from the first write on
    std::optional<TIniText> Text;      // loaded by the first write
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
    const std::optional<QByteArray> Bytes = ReadStoredFile(FileName);
    if (!Bytes)
        return std::nullopt;
    return DecodeIniText(*Bytes);
}

[[noreturn]] void RaiseWriteError(const QString& FileName) {
    throw EIniFileException(QStringLiteral("Impossible d'écrire dans %1").arg(FileName));
}

bool MayWrite(const QFileInfo& Info) {
    return faccessat(AT_FDCWD, QFile::encodeName(Info.absoluteFilePath()).constData(), W_OK,
                     AT_EACCESS) == 0;
}

void CheckWritable(const QString& FileName) {
    if (FileName.isEmpty())
        RaiseWriteError(FileName);
    const QFileInfo Info(StoreTarget(FileName));
    if (Info.exists() && (!Info.isFile() || IsReadOnly(Info) || !MayWrite(Info)))
        RaiseWriteError(FileName);
    const QFileInfo Folder(Info.absolutePath());
    if (!Folder.isDir() || IsReadOnly(Folder))
        RaiseWriteError(FileName);
}

// Waits until no other copy of the program writes the file.
std::unique_ptr<TFileWrite> HoldForWriting(const QString& FileName) {
    CheckWritable(FileName);
    auto Write = std::make_unique<TFileWrite>(FileName);
    if (!Write->IsHeld())
        RaiseWriteError(FileName);
    return Write;
}

TIniText LoadForWriting(const QString& FileName, const TFileWrite& Write) {
    // A file that exists but cannot be read is not overwritten.
    const std::optional<QByteArray> Bytes = Write.Content();
    if (!Bytes)
        RaiseWriteError(FileName);
    return DecodeIniText(*Bytes);
}

void Save(const QString& FileName, TFileWrite& Write, const TIniText& Text) {
    CheckWritable(FileName);
    if (!Write.Store(EncodeIniText(Text)))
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
    const bool Loaded = Pending != nullptr && Pending->Text;
    std::unique_ptr<TFileWrite> Write = Loaded ? nullptr : HoldForWriting(FFileName);
    // A copy: an exception before the end leaves the batch's text whole.
    TIniText Text = Loaded ? *Pending->Text : LoadForWriting(FFileName, *Write);
    TIniDocument Document(std::move(Text.Lines));
    Document.SetValue(Section, Ident, Value);
    Text.Lines = Document.Lines();
    if (Pending == nullptr) {
        Save(FFileName, *Write, Text);
        return;
    }
    if (Write)
        Pending->Write = std::move(Write);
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
    Save(FFileName, *Pending->Write, *Pending->Text);
    Pending->Changed = false;
}
