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

void SetProgramPathForTests(std::optional<QString> Path) {
    Override() = std::move(Path);
}
