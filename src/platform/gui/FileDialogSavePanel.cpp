/*
 * startFolder() reads the last folder from the shared UserDefaults store, and chooseDestination()
 * writes the chosen file's folder back after an accepted dialog, so each save starts where the
 * previous one ended. chooseDestination() builds Qt's own widget dialog, shows its dates through a
 * proxy in the program's default locale, and suspends until the dialog finishes.
 */
#include "FileDialogSavePanel.h"

#include "platform/UserDefaults.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QPointer>
#include <QStandardPaths>
#include <QWindow>
#include <QCoro/QCoroSignal>

namespace {

// The dialog's file model writes its dates in the system's locale; the
// program speaks Chinese whatever that is.
class ProgramLocaleDates final : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // The date-modified column of QFileSystemModel.
    static constexpr int dateColumn = 3;

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only the shown text changes: sorting and every other role still come from the source
        // model.
        if (role == Qt::DisplayRole && index.column() == dateColumn) {
            if (const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel()))
                return QLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }
};

bool isFolder(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

QString FileDialogSavePanel::startFolder()
{
    const QString last = UserDefaults::standard().string(lastFolderKey).value_or(QString());
    if (isFolder(last))
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (isFolder(documents))
        return documents;
    return QDir::homePath();
}

QCoro::Task<std::optional<QString>> FileDialogSavePanel::chooseDestination(Request request)
{
    // Both are held as QPointers because either one may be destroyed while the coroutine waits.
    // The check after the await catches a dialog that is gone.
    QPointer<QWindow> keyWindow = QGuiApplication::focusWindow();
    QPointer<QFileDialog> dialog = new QFileDialog(nullptr, request.title, startFolder());
    // The desktop's own dialog may ignore our transient parent and open below the panel.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setProxyModel(new ProgramLocaleDates(dialog));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(request.nameFilter);
    dialog->setDefaultSuffix(request.defaultSuffix);
    dialog->selectFile(request.suggestedName);
    if (keyWindow) {
        dialog->setWindowModality(Qt::WindowModal);
        if (keyWindow->flags().testFlag(Qt::WindowStaysOnTopHint))
            dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        // winId() creates the native window now, so windowHandle() exists and the transient parent
        // is set before open() shows the dialog.
        dialog->winId();
        if (QWindow *handle = dialog->windowHandle())
            handle->setTransientParent(keyWindow);
    }
    dialog->open();
    co_await qCoro(dialog.data(), &QDialog::finished);
    if (!dialog)
        co_return std::nullopt;
    // Only an accepted, non-empty choice updates the stored folder; cancelling leaves the folder
    // as it was.
    std::optional<QString> chosen;
    if (dialog->result() == QDialog::Accepted && !dialog->selectedFiles().isEmpty()
        && !dialog->selectedFiles().constFirst().isEmpty())
        chosen = dialog->selectedFiles().constFirst();
    dialog->deleteLater();
    if (chosen)
        UserDefaults::standard().setValue(lastFolderKey, QFileInfo(*chosen).absolutePath());
    co_return chosen;
}
