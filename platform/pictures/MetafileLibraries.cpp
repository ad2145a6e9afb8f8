/*
 * Opens metafile libraries with dlopen on demand and caches each handle by file name for the rest
 * of the run. It looks symbols up in those handles. When a library or a function is missing, it
 * raises EInvalidGraphic with a French message naming the format.
 */
#include "pictures/MetafileLibraries.h"

#include "core/Exceptions.h"

#include <QHash>

#include <dlfcn.h>

namespace {

QString Unreadable(const QString& Kind) {
    return QStringLiteral("Impossible de lire les images %1 : ").arg(Kind);
}

void* OpenLibrary(const char* FileName, const QString& Kind) {
    static QHash<QByteArray, void*> Opened;
    const QByteArray Name(FileName);
    void*& Handle = Opened[Name];
    if (Handle == nullptr)
        Handle = dlopen(FileName, RTLD_NOW | RTLD_LOCAL);
    if (Handle == nullptr) {
        // The failed entry is removed, so the cache holds only opened handles and a later call
        // tries dlopen again.
        Opened.remove(Name);
        throw EInvalidGraphic(
            Unreadable(Kind) +
            QStringLiteral("bibliothèque %1 absente.").arg(QString::fromLocal8Bit(FileName)));
    }
    return Handle;
}

} // namespace

void* MetafileFunction(const char* FileName, const char* Symbol, const QString& Kind) {
    void* const Address = dlsym(OpenLibrary(FileName, Kind), Symbol);
    if (Address == nullptr) {
        throw EInvalidGraphic(Unreadable(Kind) + QStringLiteral("fonction %1 absente de %2.")
                                                     .arg(QString::fromLatin1(Symbol),
                                                          QString::fromLocal8Bit(FileName)));
    }
    return Address;
}
