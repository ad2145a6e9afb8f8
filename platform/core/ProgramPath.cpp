/*
 * Finds the running program's file: a test override first, then /proc/self/exe resolved, then Qt's
 * application path once an application object exists, and empty otherwise.
 */
#include "core/ProgramPath.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

std::optional<QString>& Override() {
    static std::optional<QString> Path;
    return Path;
}

} // namespace

QString ProgramPath() {
    if (Override())
        return *Override();
    const QString Real = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!Real.isEmpty())
        return Real;
    if (QCoreApplication::instance() != nullptr)
        return QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    return QString();
}

QString ProgramFolder() {
    const QString Path = ProgramPath();
    // For example, "/opt/app/bin/prog" gives "/opt/app/bin/"; an empty path gives an empty left
    // part, and so "/".
    const QString Folder = Path.left(Path.lastIndexOf(u'/') + 1);
    return Folder.endsWith(u'/') ? Folder : Folder + u'/';
}

void SetProgramPathForTests(std::optional<QString> Path) {
    Override() = std::move(Path);
}
