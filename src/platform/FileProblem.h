#pragma once

#include <QFileDevice>
#include <QString>

// Why a file could not be written, in the user's words. Qt's own reasons are
// the system's English ones (and say little: a missing folder and a
// read-only disk are both "cannot open"), so the reason is read from the
// place itself once a write has failed: the folder missing or a file in the
// path, a read-only disk, no permission, a folder in the file's place, no
// space left. Callers keep Qt's own reason for the log. POSIX only.
namespace FileProblem {

// The reason a write to filePath failed with the given error.
[[nodiscard]] QString whyNotWritten(const QString &filePath, QFileDevice::FileError error);
// The reason nothing could be made in folderPath (a temporary folder, say).
[[nodiscard]] QString whyFolderUnusable(const QString &folderPath);

} // namespace FileProblem
