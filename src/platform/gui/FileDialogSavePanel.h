#pragma once

#include "platform/SavePanel.h"

// The program's save panel: a file dialog in save mode, window-modal over the
// window that has the focus (so it never opens beneath the always-on-top
// panel), or free-standing when no window has it. It opens where a desktop's
// save panel does: in the folder last saved to, else in the documents folder.
class FileDialogSavePanel final : public SavePanel
{
public:
    // The folder last saved to, kept in the user-defaults store across runs.
    static inline const QString lastFolderKey = QStringLiteral("save_panel_last_folder");

    QCoro::Task<std::optional<QString>> chooseDestination(Request request) override;

    // The folder last saved to while it exists; else the user's documents
    // folder; else the home folder.
    [[nodiscard]] static QString startFolder();
};
