// The export's save panel as the user meets it: where it opens, what it
// says (Qt's own texts, in Chinese like every text of the program), and what
// a click on its buttons gives back. The test has a home of its own.

#include "platform/ProgramLanguage.h"
#include "platform/UserDefaults.h"
#include "platform/gui/FileDialogSavePanel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QCoro/QCoroTask>

namespace {

QFileDialog *shownDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

QAbstractButton *buttonOf(QFileDialog *dialog, QDialogButtonBox::ButtonRole role)
{
    auto *box = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    if (!box)
        return nullptr;
    for (QAbstractButton *button : box->buttons()) {
        if (box->buttonRole(button) == role)
            return button;
    }
    return nullptr;
}

SavePanel::Request pdfRequest()
{
    SavePanel::Request request;
    request.title = QStringLiteral("导出练习 PDF");
    request.suggestedName = QStringLiteral("言语_2026.pdf");
    request.nameFilter = QStringLiteral("PDF (*.pdf)");
    request.defaultSuffix = QStringLiteral("pdf");
    return request;
}

} // namespace

class TestSavePanel : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_settings;
    std::unique_ptr<UserDefaults> m_defaults;
    QString documents() const { return QDir::homePath() + QStringLiteral("/Documents"); }

    // Opens the panel and waits for its dialog.
    QFileDialog *open(FileDialogSavePanel &panel, std::optional<QCoro::Task<std::optional<QString>>> &task)
    {
        task.emplace(panel.chooseDestination(pdfRequest()));
        if (!QTest::qWaitFor([] { return shownDialog() != nullptr; }))
            return nullptr;
        return shownDialog();
    }

    // Types a name into the dialog's name field, as the user does: all the
    // text selected, then the new name through the input method (which is
    // how Chinese is typed).
    static void typeName(QFileDialog *dialog, const QString &name)
    {
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(field);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QInputMethodEvent typed;
        typed.setCommitString(name);
        QApplication::sendEvent(field, &typed);
        QCOMPARE(field->text(), name);
    }

private Q_SLOTS:
    void init()
    {
        QDir(QDir::homePath()).removeRecursively();
        QVERIFY(QDir().mkpath(QDir::homePath()));
        m_defaults = std::make_unique<UserDefaults>(m_settings.filePath(QStringLiteral("defaults.json")));
        UserDefaults::setStandard(m_defaults.get());
    }

    void cleanup()
    {
        UserDefaults::setStandard(nullptr);
        m_defaults.reset();
        QFile::remove(m_settings.filePath(QStringLiteral("defaults.json")));
    }

    // It opens in the folder last saved to, as long as that exists; before
    // anything was saved, in the documents folder, else the home folder.
    void opensInTheFolderLastSavedTo()
    {
        std::optional<QCoro::Task<std::optional<QString>>> task;
        FileDialogSavePanel panel;
        QFileDialog *dialog = open(panel, task);
        QVERIFY(dialog);
        QCOMPARE(dialog->directory().absolutePath(), QDir::homePath()); // no documents folder yet
        QTest::mouseClick(buttonOf(dialog, QDialogButtonBox::RejectRole), Qt::LeftButton);
        QCOMPARE(QCoro::waitFor(std::move(*task)), std::nullopt);

        QVERIFY(QDir().mkpath(documents()));
        dialog = open(panel, task);
        QVERIFY(dialog);
        QCOMPARE(dialog->directory().absolutePath(), documents());
        typeName(dialog, QStringLiteral("第一份"));
        QTest::mouseClick(buttonOf(dialog, QDialogButtonBox::AcceptRole), Qt::LeftButton);
        QCOMPARE(QCoro::waitFor(std::move(*task)), std::optional<QString>(documents() + QStringLiteral("/第一份.pdf")));

        const QString other = QDir::homePath() + QStringLiteral("/练习册");
        QVERIFY(QDir().mkpath(other));
        dialog = open(panel, task);
        QVERIFY(dialog);
        QCOMPARE(dialog->directory().absolutePath(), documents());
        typeName(dialog, other + QStringLiteral("/第二份"));
        QTest::mouseClick(buttonOf(dialog, QDialogButtonBox::AcceptRole), Qt::LeftButton);
        QCOMPARE(QCoro::waitFor(std::move(*task)), std::optional<QString>(other + QStringLiteral("/第二份.pdf")));

        // A later run remembers it too.
        FileDialogSavePanel laterRun;
        dialog = open(laterRun, task);
        QVERIFY(dialog);
        QCOMPARE(dialog->directory().absolutePath(), other);
        QTest::mouseClick(buttonOf(dialog, QDialogButtonBox::RejectRole), Qt::LeftButton);
        QCOMPARE(QCoro::waitFor(std::move(*task)), std::nullopt);

        // A folder that is gone is not offered.
        QVERIFY(QDir(other).removeRecursively());
        dialog = open(laterRun, task);
        QVERIFY(dialog);
        QCOMPARE(dialog->directory().absolutePath(), documents());
        QTest::mouseClick(buttonOf(dialog, QDialogButtonBox::RejectRole), Qt::LeftButton);
        QCOMPARE(QCoro::waitFor(std::move(*task)), std::nullopt);
    }

    // Qt's own texts of the dialog, its dates and its overwrite question are
    // Chinese, whatever the desktop's locale.
    void speaksChinese()
    {
        QVERIFY(QDir().mkpath(documents()));
        const QString existing = documents() + QStringLiteral("/旧.pdf");
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
        file.close();

        std::optional<QCoro::Task<std::optional<QString>>> task;
        FileDialogSavePanel panel;
        QFileDialog *dialog = open(panel, task);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("导出练习 PDF"));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("lookInLabel"))->text(), QStringLiteral("查找范围："));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("fileNameLabel"))->text(), QStringLiteral("文件名称(&N)："));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("fileTypeLabel"))->text(), QStringLiteral("文件类型："));
        QCOMPARE(buttonOf(dialog, QDialogButtonBox::AcceptRole)->text(), QStringLiteral("保存(&S)"));
        QCOMPARE(buttonOf(dialog, QDialogButtonBox::RejectRole)->text(), QStringLiteral("取消"));

        // The detail view's heads, and a file's date as the program's locale writes it.
        auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(details);
        QAbstractItemModel *files = details->model();
        QCOMPARE(files->headerData(0, Qt::Horizontal).toString(), QStringLiteral("名称"));
        QCOMPARE(files->headerData(3, Qt::Horizontal).toString(), QStringLiteral("修改日期"));
        QModelIndex row;
        QTRY_VERIFY((row = files->match(files->index(0, 0, details->rootIndex()), Qt::DisplayRole,
                                        QStringLiteral("旧.pdf")).value(0))
                        .isValid());
        QCOMPARE(files->index(row.row(), 3, row.parent()).data().toString(),
                 QLocale(QLocale::Chinese, QLocale::China).toString(QFileInfo(existing).lastModified(), QLocale::ShortFormat));

        // The question before an existing file is replaced, and its answer.
        QString question;
        QStringList answers;
        QTimer answering;
        answering.setInterval(20);
        connect(&answering, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            answering.stop();
            question = box->text();
            for (QAbstractButton *button : box->buttons())
                answers.append(button->text());
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        });
        answering.start();
        typeName(dialog, QStringLiteral("旧"));
        QTest::mouseClick(buttonOf(dialog, QDialogButtonBox::AcceptRole), Qt::LeftButton);
        QCOMPARE(QCoro::waitFor(std::move(*task)), std::optional<QString>(existing));
        QCOMPARE(question, QStringLiteral("旧.pdf 已存在。\n您想要替换它吗？"));
        answers.sort();
        QCOMPARE(answers, (QStringList{QStringLiteral("否(&N)"), QStringLiteral("是(&Y)")}));
    }
};

int main(int argc, char *argv[])
{
    // A home of the test's own: its documents folder is made by the tests.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path() + QStringLiteral("/home")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    qunsetenv("XDG_DOCUMENTS_DIR");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program starts.
    ProgramLanguage::chooseChinese();
    QApplication application(argc, argv);
    ProgramLanguage::installQtTranslations();
    TestSavePanel test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_savepanel.moc"
