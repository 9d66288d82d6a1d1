#include "FileProblem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <optional>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// The reasons that lie in the folder itself, or nothing when it looks usable.
std::optional<QString> folderReason(const QString &folderPath)
{
    const QString folder = QDir::cleanPath(QFileInfo(folderPath).absoluteFilePath());
    QFileInfo info(folder);
    if (!info.exists()) {
        // The first part of the path that is no folder, if it is a file.
        QString part = folder;
        while (!QFileInfo::exists(part) && part != QDir::rootPath())
            part = QFileInfo(part).absolutePath();
        if (QFileInfo(part).exists() && !QFileInfo(part).isDir())
            return QStringLiteral("“%1”是文件，不是文件夹。").arg(QFileInfo(part).fileName());
        return QStringLiteral("文件夹不存在。");
    }
    if (!info.isDir())
        return QStringLiteral("“%1”是文件，不是文件夹。").arg(info.fileName());
    const QByteArray encoded = QFile::encodeName(folder);
    struct statvfs disk{};
    if (::statvfs(encoded.constData(), &disk) == 0 && (disk.f_flag & ST_RDONLY))
        return QStringLiteral("该位置所在的磁盘是只读的。");
    if (::access(encoded.constData(), W_OK | X_OK) != 0) {
        if (errno == EROFS)
            return QStringLiteral("该位置所在的磁盘是只读的。");
        if (errno == EACCES || errno == EPERM)
            return QStringLiteral("没有在该文件夹中写入的权限。");
    }
    if (::statvfs(encoded.constData(), &disk) == 0 && disk.f_bavail == 0)
        return QStringLiteral("磁盘空间不足。");
    return std::nullopt;
}

} // namespace

QString FileProblem::whyNotWritten(const QString &filePath, QFileDevice::FileError error)
{
    const QFileInfo file(filePath);
    if (const auto reason = folderReason(file.absolutePath()))
        return *reason;
    if (file.isDir())
        return QStringLiteral("该位置已有同名的文件夹。");
    if (file.exists() && ::access(QFile::encodeName(file.absoluteFilePath()).constData(), W_OK) != 0)
        return QStringLiteral("没有覆盖该文件的权限。");
    // A write that stopped for lack of space (the file that took it may be
    // gone again, so the disk need not look full any more), or too many
    // files open.
    if (error == QFileDevice::ResourceError)
        return QStringLiteral("磁盘空间或系统资源不足。");
    return QStringLiteral("写入文件时出错。");
}

QString FileProblem::whyFolderUnusable(const QString &folderPath)
{
    return folderReason(folderPath).value_or(QStringLiteral("无法在该文件夹中创建文件。"));
}
