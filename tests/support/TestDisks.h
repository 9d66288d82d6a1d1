#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <sched.h>
#include <sys/mount.h>

// Small disks of a test's own, to see how a write meets a read-only disk or
// one full to the last byte. They are mounted in a mount namespace of the
// test process's own, with private mounts, so nothing outside ever sees them
// and they go with the process. Mounting needs the right to (root has it);
// where it is missing, the tests that need such a disk skip.
namespace TestDisks {

inline bool &availableFlag()
{
    static bool available = false;
    return available;
}

// Whether the process's root is a mount point of its own: not so in a
// chroot, where the mounts cannot be made private and a namespace of the
// test's own would lose its way back to its own program file.
inline bool rootIsAMountPoint()
{
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    if (!mounts.open(QIODevice::ReadOnly))
        return false;
    // Read whole: the file reports no size, so it is never "at its end".
    const QList<QByteArray> lines = mounts.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() > 4 && fields.at(4) == "/")
            return true;
    }
    return false;
}

// Call first thing in main, before any thread starts: the namespace is the
// calling thread's, and threads started later share it.
inline void enterPrivateMountNamespace()
{
    availableFlag() = rootIsAMountPoint() && ::unshare(CLONE_NEWNS) == 0
        && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

[[nodiscard]] inline bool available()
{
    return availableFlag();
}

enum class Kind { readOnly, writable };

// Mounts a 64 KiB disk on folder (an existing folder, whose own content it
// hides until unmounted).
[[nodiscard]] inline bool mount(const QString &folder, Kind kind)
{
    const QByteArray path = QFile::encodeName(folder);
    return available()
        && ::mount("tmpfs", path.constData(), "tmpfs", kind == Kind::readOnly ? MS_RDONLY : 0, "size=64k") == 0;
}

// Fills the disk that holds folder to the last byte, with a file "filler".
[[nodiscard]] inline bool fill(const QString &folder)
{
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    for (const qsizetype size : {qsizetype(4096), qsizetype(1)}) {
        const QByteArray block(size, 'x');
        while (filler.write(block) == block.size()) { }
    }
    return true;
}

inline void unmount(const QString &folder)
{
    ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
}

} // namespace TestDisks
