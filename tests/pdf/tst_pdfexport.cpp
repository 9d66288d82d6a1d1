/*
 * Tests the question PDF export both end to end and in parts. It covers rendering a question model
 * through a web page into a decorated A4 PDF, stamping a header and watermark on an existing PDF,
 * the texts shown when saving, loading or the temporary folder fail, the export step's wait, the
 * save dialog, and naming of files and documents. A loopback ImageServer serves question images.
 * Each test gets a fresh server and its own temporary root inside one QTemporaryDir, and rendering
 * tests check that root is empty afterwards. Disks mounted for a test are recorded and unmounted
 * in cleanup. main prepares the mount namespace, platform and web engine before the application
 * exists.
 */
#include "PdfTestSupport.h"
#include "PopplerReader.h"
#include "TestDisks.h"
#include "pdf/ExportStep.h"
#include "pdf/QuestionPdfExporter.h"
#include "platform/gui/FileDialogSavePanel.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <QCoro/QCoroTask>

#include <csignal>
#include <unistd.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

using namespace PdfTest;
using namespace std::chrono_literals;

namespace {

// Serves the question images over loopback: /ok.png answers, /hang.png never
// does, anything else is a 404.
class ImageServer : public QObject
{
public:
    // Encodes a 40×20 solid PNG once into m_png, which every /ok.png reply sends.
    ImageServer()
    {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        QBuffer buffer(&m_png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // Takes each pending connection and answers on its readyRead; the lambda loops because one
        // signal can stand for several connections.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
            }
        });
        // Listens on a port the system picks on loopback; origin() reports whichever port that
        // was.
        m_server.listen(QHostAddress::LocalHost);
    }

    // The image origin given to the exporter, so relative image paths resolve against this server.
    [[nodiscard]] QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    // Request paths in arrival order; /hang.png is recorded too, before it is left unanswered.
    QStringList requested;

private:
    // Reads only what has arrived so far and takes the path as the second word of the first line,
    // e.g. "GET /ok.png HTTP/1.1" gives "/ok.png".
    void answer(QTcpSocket *socket)
    {
        const QByteArray request = socket->readAll();
        const QList<QByteArray> words = request.left(request.indexOf('\n')).split(' ');
        // A line with fewer than two words gets no reply.
        if (words.size() < 2)
            return;
        const QString path = QString::fromLatin1(words.at(1));
        requested.append(path);
        // No reply and the socket stays open, so the page waits on this image until the exporter's
        // ready limit or a stop ends the load.
        if (path == QLatin1String("/hang.png"))
            return;
        const bool found = path == QLatin1String("/ok.png");
        const QByteArray body = found ? m_png : QByteArray("missing");
        // A 200 with the PNG for /ok.png and a 404 with a short text for anything else, each with
        // an exact Content-Length and Connection: close.
        socket->write((found ? QByteArray("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n")
                             : QByteArray("HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\n"))
                      + "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        // disconnectFromHost closes only after the queued reply is written, so the client gets the
        // whole body and then the end of the connection.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_png;
};

// An inline image as a data URL, which needs no request to the server.
const QString tinyPng = QStringLiteral(
    "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAFklEQVR4nGNkYGD4z8DAwMDAxMDAwAAAFwACASs7MIEAAAAASUVORK5CYII=");

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // QVERIFY returns from this helper only, so a failed open skips the write and the calling test
    // carries on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, so a comparison with expected content
    // fails instead of stopping the test some other way.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A blank PDF with one page per size (points).
void writeBlankPdf(const QString &path, const QList<QSizeF> &sizes)
{
    // Resolution 72 makes one device unit one point. sizes must not be empty: the first size is
    // set before the painter begins the first page, and each later size is set before newPage so
    // the new page takes it. Nothing is drawn, and the painter's destruction finishes the file.
    QPdfWriter writer(path);
    writer.setResolution(72);
    const auto layout = [](const QSizeF &size) {
        return QPageLayout(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
                           QMarginsF());
    };
    writer.setPageLayout(layout(sizes.first()));
    QPainter painter(&writer);
    for (qsizetype i = 1; i < sizes.size(); ++i) {
        writer.setPageLayout(layout(sizes.at(i)));
        writer.newPage();
    }
}

// A PDF whose page resources are a stream, not a dictionary: qpdf opens it,
// and fails when it stamps the page.
QByteArray pdfWithResourcesThatAreAStream()
{
    // Four objects numbered 1 to 4: catalog, page tree, one page, and a stream that the page names
    // as its resources.
    const QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources 4 0 R >>",
                                    "<< /Length 3 >>\nstream\nabc\nendstream"};
    QByteArray out = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Each object's byte offset is recorded before it is written, for the cross-reference
        // table.
        offsets.append(out.size());
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    // The table has a free entry for object 0 plus one entry per object, e.g. 5 entries for 4
    // objects, and each offset is padded to ten digits.
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // startxref holds the byte offset at which the xref table begins.
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

} // namespace

class TestPdfExport : public QObject
{
    Q_OBJECT

private:
    // One directory for the whole test object; each test works in subfolders of its own inside it.
    QTemporaryDir m_dir;
    QString m_tempRoot;
    std::unique_ptr<ImageServer> m_images;

    // The exporter's default limits with only the ready wait changed.
    QuestionPdfExporter::Limits limits(std::chrono::milliseconds ready = 30s) const
    {
        QuestionPdfExporter::Limits limits;
        limits.ready = ready;
        return limits;
    }

    // Every entry left in the test's temporary root, hidden ones included; an empty list means the
    // exporter removed all its temporary files.
    [[nodiscard]] QStringList leftovers() const { return QDir(m_tempRoot).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }

    QStringList m_mounts; // made by the test, taken down after it

    bool mountDisk(const QString &folder, TestDisks::Kind kind)
    {
        // The folder is recorded before mounting, so cleanup also tries to unmount it when the
        // mount fails.
        m_mounts.append(folder);
        return TestDisks::mount(folder, kind);
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // The temporary root is named after the test function, e.g.
        // tmp-exportsDecoratedA4WithAnswers, so leftovers are only ever counted for that test.
        m_tempRoot = m_dir.filePath(QStringLiteral("tmp-%1").arg(QTest::currentTestFunction()));
        QDir().mkpath(m_tempRoot);
        // A new server per test, so requested holds only this test's paths; the previous one is
        // destroyed here.
        m_images = std::make_unique<ImageServer>();
    }

    void cleanup()
    {
        // Unmounted in reverse order of mounting.
        while (!m_mounts.isEmpty())
            TestDisks::unmount(m_mounts.takeLast());
    }

    void exportsDecoratedA4WithAnswers()
    {
        QuestionModel model;
        Material material;
        material.id = QStringLiteral("m1");
        material.title = QStringLiteral("<b>资料一</b>");
        material.context = QStringLiteral("<p>材料正文<img src='ok.png' loading='lazy'></p>");
        model.materialsList = {material};
        // Twelve questions in all; questions 3 and 4 replace their stems to test relative images
        // and inert markup.
        for (int i = 1; i <= 12; ++i) {
            Question q = question(QString::number(i), QStringLiteral("<p>第%1题题干</p>").arg(i));
            if (i <= 2)
                q.materialsId = QStringLiteral(" m1 ");
            if (i == 3) // a relative image, resolved against the service origin
                q.context = QStringLiteral("<p>第3题题干<img src='/ok.png'></p><img src='%1'>").arg(tinyPng);
            if (i == 4) // none of this may move, script or rebase the page
                q.context = QStringLiteral("<meta http-equiv='refresh' content='0;url=https://example.invalid/'>"
                                           "<base href='https://elsewhere.invalid/'>"
                                           "<script>document.write('SCRIPT-RAN')</script><p>第4题题干</p>");
            model.questionList.append(q);
        }
        // A section intro is put ahead of all the questions.
        model.questionList.insert(0, sectionIntro(QStringLiteral("s1")));

        // An existing file is replaced but keeps its permissions.
        const QString destination = m_dir.filePath(QStringLiteral("练习.pdf"));
        // An earlier file that is owner read and write and group read only.
        writeFile(destination, "old");
        QFile::setPermissions(destination, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);

        QuestionPdfExporter exporter(m_images->origin(), limits(), m_tempRoot);
        QStringList progress;
        QPointer<QWebEnginePage> page;
        // The progress callback records each message and takes the exporter's page on the first
        // call, so the page's later deletion can be checked.
        const QString error = QCoro::waitFor(outcome(exporter.render(model, QStringLiteral("言语 & 理解"), destination,
                                                                     [&](const QString &text) {
                                                                         progress.append(text);
                                                                         if (!page)
                                                                             page = exporter.page();
                                                                     })));
        // The export must end without an error text, having reported exactly these three stages in
        // this order.
        QCOMPARE(error, QString());
        QCOMPARE(progress, (QStringList{QStringLiteral("正在加载题目和图片…"), QStringLiteral("正在生成 A4 PDF…"),
                                        QStringLiteral("正在添加页眉和水印…")}));

        const int pages = Poppler::pageCount(destination);
        QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
        // Every page must be A4 and carry the display name from the header decoration.
        for (int p = 1; p <= pages; ++p) {
            QVERIFY2(Poppler::pageSize(destination, p).contains(QLatin1String("(A4)")), qPrintable(Poppler::pageSize(destination, p)));
            QVERIFY2(Poppler::text(destination, p).contains(QuestionPdfExporter::displayName), qPrintable(QString::number(p)));
        }
        const QString text = Poppler::text(destination);
        QVERIFY(text.contains(QStringLiteral("言语 & 理解")));
        QVERIFY(text.contains(QStringLiteral("答案与解析")));
        QVERIFY(text.contains(QStringLiteral("12.【答案】A")));
        QVERIFY(text.contains(QStringLiteral("第4题题干")));
        QVERIFY(!text.contains(QStringLiteral("SCRIPT-RAN")));
        QCOMPARE(text.count(QStringLiteral("资料一")), 2); // the material repeats ahead of each of its questions
        // The answers start on a page of their own.
        QVERIFY(!Poppler::text(destination, 1).contains(QStringLiteral("答案与解析")));
        // Both relative images came from the service origin, the lazy one too.
        QVERIFY2(m_images->requested.contains(QStringLiteral("/ok.png")), qPrintable(m_images->requested.join(u',')));

        // Only the permission bits are compared, so the replaced file must have exactly the mode
        // set before the export.
        const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
            | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFile::permissions(destination) & mode, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);

        // Delivering pending deferred deletions lets a page scheduled for deletion go, so a null
        // QPointer shows the exporter let go of it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(page.isNull());
        QCOMPARE(leftovers(), QStringList());
    }

    void failuresKeepTheDestinationAndCleanUp_data()
    {
        QTest::addColumn<QString>("stem");
        QTest::addColumn<int>("readyMs");
        QTest::addColumn<QString>("meanwhile"); // "stop" or "kill" (the page's render process) after 400 ms
        QTest::addColumn<QString>("error");
        // The rows cover a 404 image, an image that hangs past a 1.5 s ready limit, a stop
        // request, and a killed render process, the last two with the 30 s limit.
        QTest::newRow("image that fails")
            << QStringLiteral("<p>x<img src='/missing.png'></p>") << 30'000 << QString()
            << QStringLiteral("部分题目图片加载失败，请检查网络后重试。");
        QTest::newRow("image that never arrives")
            << QStringLiteral("<p>x<img src='/hang.png'></p>") << 1'500 << QString() << QStringLiteral("图片或字体加载超时，请重试。");
        QTest::newRow("stopped while loading")
            << QStringLiteral("<p>x<img src='/hang.png'></p>") << 30'000 << QStringLiteral("stop") << QStringLiteral("PDF 导出已取消。");
        QTest::newRow("render process ends while loading")
            << QStringLiteral("<p>x<img src='/hang.png'></p>") << 30'000 << QStringLiteral("kill") << QStringLiteral("PDF 生成失败，请重试。");
    }

    void failuresKeepTheDestinationAndCleanUp()
    {
        QFETCH(QString, stem);
        QFETCH(int, readyMs);
        QFETCH(QString, meanwhile);
        QFETCH(QString, error);
        QuestionModel model;
        model.questionList = {question(QStringLiteral("1"), stem)};
        const QString destination = m_dir.filePath(QStringLiteral("kept.pdf"));
        writeFile(destination, "earlier export");

        QuestionPdfExporter exporter(m_images->origin(), limits(std::chrono::milliseconds(readyMs)), m_tempRoot);
        // While the page loads: from 400 ms on, and for the render process's
        // end once there is one, which on a loaded machine can come later.
        QTimer meanwhileTimer;
        // Polls every 50 ms once started: a stop is requested on the first tick, while a kill
        // waits until the page has a render process with a positive pid.
        meanwhileTimer.setInterval(50);
        connect(&meanwhileTimer, &QTimer::timeout, &exporter, [&] {
            if (meanwhile == QLatin1String("stop")) {
                exporter.requestStop();
                meanwhileTimer.stop();
            } else if (exporter.page() && exporter.page()->renderProcessPid() > 0) {
                ::kill(pid_t(exporter.page()->renderProcessPid()), SIGKILL);
                meanwhileTimer.stop();
            }
        });
        // The poll starts 400 ms in, and only for rows with an action.
        if (!meanwhile.isEmpty())
            QTimer::singleShot(400, &meanwhileTimer, qOverload<>(&QTimer::start));
        QPointer<QWebEnginePage> page;
        QElapsedTimer timer;
        timer.start();
        const QString result = QCoro::waitFor(outcome(exporter.render(model, QStringLiteral("t"), destination,
                                                                      [&](const QString &) { page = exporter.page(); })));
        QCOMPARE(result, error);
        // Each row must end well under 20 s, so the stop and kill rows end long before their 30 s
        // ready limit.
        QVERIFY(timer.elapsed() < 20'000);
        // The earlier export stays byte for byte as it was.
        QCOMPARE(readFile(destination), QByteArray("earlier export"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(page.isNull());
        QCOMPARE(leftovers(), QStringList());
    }

    void aWaitEndsOnceWhenItsStepSettlesAsItsDeadlinePasses()
    {
        // A script's answer can come on a timer of the page's, due together
        // with the wait's own deadline: whichever ends the wait, it ends once,
        // and nothing reaches the waiting coroutine after it went on.
        ExportStep step;
        QTimer answer;
        answer.setSingleShot(true);
        answer.setTimerType(Qt::PreciseTimer);
        // The answer settles the step as succeeded, from a precise single-shot timer due 1 ms in.
        connect(&answer, &QTimer::timeout, &step, [&step] { step.settle(true); });
        answer.start(1);
        // The wait's own deadline, due 20 ms in.
        const QDeadlineTimer deadline(20ms);
        bool ended = false;
        // The coroutine gets everything through parameters and has no captures, since a capturing
        // lambda's state would be gone once the suspended task outlives the expression.
        const auto wait = [](ExportStep &step, QDeadlineTimer deadline, bool &ended) -> QCoro::Task<> {
            co_await step.waitUntilSettled(deadline);
            ended = true;
        };
        QCoro::Task<> waiting = wait(step, deadline, ended);
        // The thread is held past both times, so that the next pass of the
        // event loop finds the answer and the deadline due together.
        const QDeadlineTimer bothDue(60ms);
        // Busy-waits 60 ms without running the event loop, so both the 1 ms answer and the 20 ms
        // deadline are due at the next pass.
        while (!bothDue.hasExpired()) {
        }
        // QTRY_VERIFY runs the event loop until the coroutine has resumed.
        QTRY_VERIFY(ended);
        QVERIFY(step.isSettled());
        // Runs whatever is still queued, so a second ending of the wait would happen here, within
        // this test.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    void decorationKeepsEachPageSizeAndMarksEveryPage()
    {
        const QString source = m_dir.filePath(QStringLiteral("blank.pdf"));
        // An A4 page in points, then a smaller landscape page of 400×300.
        writeBlankPdf(source, {QSizeF(595, 842), QSizeF(400, 300)});
        const QString destination = m_dir.filePath(QStringLiteral("out/decorated.pdf"));
        QDir().mkpath(QFileInfo(destination).absolutePath());

        QuestionPdfExporter::decoratePDF(source, destination);

        QCOMPARE(Poppler::pageCount(destination), 2);
        // Poppler reports sizes in points, so each page keeps its own size after stamping.
        QVERIFY(Poppler::pageSize(destination, 1).startsWith(QLatin1String("595 x 842")));
        QVERIFY(Poppler::pageSize(destination, 2).startsWith(QLatin1String("400 x 300")));
        for (int p = 1; p <= 2; ++p) {
            const QImage before = Poppler::raster(source, p);
            const QImage after = Poppler::raster(destination, p);
            QCOMPARE(after.size(), before.size());
            const QPoint centre = after.rect().center();
            // An 80×80 square around the centre of the raster.
            const QRect middle(centre - QPoint(40, 40), QSize(80, 80));
            // The faint watermark darkens the middle; the header sits top right.
            QCOMPARE(Poppler::darkest(before, middle), 255);
            QVERIFY2(Poppler::darkest(after, middle) < 250, qPrintable(QString::number(Poppler::darkest(after, middle))));
            QVERIFY(Poppler::darkest(after, middle) > 200);
            // The header box is 30 wide and 11 high, with its right edge 45 pixels from the page's
            // right and its top at 23 (32 minus 9).
            const QRect header(after.width() - 45 - 30, 32 - 9, 30, 11);
            QVERIFY(Poppler::darkest(after, header) < 200);
            // The top-left corner stays white.
            QCOMPARE(Poppler::darkest(after, QRect(0, 0, 40, 40)), 255);
        }
        // Only the output is in its folder, with no temporary file left beside it.
        QCOMPARE(QDir(QFileInfo(destination).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("decorated.pdf")});
    }

    void decorationFailuresLeaveTheDestinationAlone_data()
    {
        QTest::addColumn<QByteArray>("source"); // "empty" for a valid PDF without pages
        QTest::addColumn<bool>("abandoned");
        QTest::addColumn<QString>("error");
        QTest::newRow("not a PDF") << QByteArray("%PDF-broken") << false << QStringLiteral("PDF 生成失败，请重试。");
        QTest::newRow("no pages") << QByteArray("empty") << false << QStringLiteral("PDF 生成失败，请重试。");
        // Here an empty source means a valid one-page PDF, which a control already marked
        // abandoned must still refuse.
        QTest::newRow("given up on by the exporter") << QByteArray() << true << QStringLiteral("PDF 导出已取消。");
    }

    void decorationFailuresLeaveTheDestinationAlone()
    {
        QFETCH(QByteArray, source);
        QFETCH(bool, abandoned);
        QFETCH(QString, error);
        const QString sourcePath = m_dir.filePath(QStringLiteral("source.pdf"));
        if (source == "empty") {
            // A valid PDF with no pages, written by qpdf.
            QPDF empty;
            empty.emptyPDF();
            // The writer keeps the name's pointer until it writes.
            const QByteArray sourceFile = sourcePath.toLocal8Bit();
            QPDFWriter writer(empty, sourceFile.constData());
            writer.write();
        } else if (source.isEmpty()) {
            writeBlankPdf(sourcePath, {QSizeF(595, 842)});
        } else {
            writeFile(sourcePath, source);
        }
        // A folder per data row, so each row checks a folder of its own.
        const QString folder = m_dir.filePath(QStringLiteral("dest-%1").arg(QTest::currentDataTag()));
        QDir().mkpath(folder);
        const QString destination = folder + QStringLiteral("/old.pdf");
        writeFile(destination, "old");

        QuestionPdfExporter::DecorationControl control;
        control.abandoned = abandoned;
        QString result;
        try {
            // decoratePDF reports failure by throwing; result stays empty when nothing is thrown.
            QuestionPdfExporter::decoratePDF(sourcePath, destination, &control);
        } catch (const VuzoError &e) {
            result = e.localizedDescription();
        }
        QCOMPARE(result, error);
        // In every row nothing is committed, the old file is unchanged, and it is the only file in
        // its folder.
        QVERIFY(!control.committed);
        QCOMPARE(readFile(destination), QByteArray("old"));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.pdf")});
    }

    // Where the PDF cannot be put, the user reads why in Chinese (Qt's own
    // reason, in English, goes to the log), and nothing is left behind.
    // Root writes whatever a folder's mode says, so a read-only and a full
    // disk are mounted for the test where it may.
    void decorationSaysWhyItCannotSave_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder that does not exist") << QStringLiteral("missing") << QStringLiteral("文件夹不存在。");
        QTest::newRow("a file in the path") << QStringLiteral("file in the path")
                                            << QStringLiteral("“blocker”是文件，不是文件夹。");
        QTest::newRow("a folder in the file's place") << QStringLiteral("folder")
                                                      << QStringLiteral("该位置已有同名的文件夹。");
        QTest::newRow("folder without write permission") << QStringLiteral("mode")
                                                         << QStringLiteral("没有在该文件夹中写入的权限。");
        QTest::newRow("read-only disk") << QStringLiteral("read-only")
                                        << QStringLiteral("该位置所在的磁盘是只读的。");
        QTest::newRow("full disk") << QStringLiteral("full") << QStringLiteral("磁盘空间不足。");
    }

    void decorationSaysWhyItCannotSave()
    {
        QFETCH(QString, place);
        QFETCH(QString, reason);
        const QString source = m_dir.filePath(QStringLiteral("blank.pdf"));
        writeBlankPdf(source, {QSizeF(595, 842)});
        const QString folder = m_dir.filePath(QStringLiteral("place-%1").arg(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(folder));
        QString destination = folder + QStringLiteral("/out.pdf");
        if (place == QLatin1String("missing")) {
            // Each place sets up one way for the save to fail before decoratePDF runs.
            destination = folder + QStringLiteral("/missing/out.pdf");
        } else if (place == QLatin1String("file in the path")) {
            writeFile(folder + QStringLiteral("/blocker"), "a file");
            destination = folder + QStringLiteral("/blocker/out.pdf");
        } else if (place == QLatin1String("folder")) {
            // A folder at the destination's own path.
            QVERIFY(QDir().mkpath(destination));
        } else if (place == QLatin1String("mode")) {
            if (::geteuid() == 0)
                QSKIP("root writes whatever a folder's mode says");
            // Read and execute only for the owner, so no file can be made in the folder.
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        } else if (!TestDisks::available()) {
            QSKIP("no mount namespace of the test's own here");
        } else {
            const bool readOnly = place == QLatin1String("read-only");
            QVERIFY(mountDisk(folder, readOnly ? TestDisks::Kind::readOnly : TestDisks::Kind::writable));
            // The writable disk is filled, so writing the PDF runs out of space.
            if (!readOnly)
                QVERIFY(TestDisks::fill(folder));
        }
        // The folder's entries before the export must be the same afterwards, so nothing partial
        // is left.
        const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

        QString message;
        try {
            QuestionPdfExporter::decoratePDF(source, destination);
        } catch (const VuzoError &error) {
            message = error.localizedDescription();
        }
        // Write permission is restored before the comparisons, so a failed one still leaves the
        // folder removable.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The message is a fixed prefix followed by the row's reason.
        QCOMPARE(message, QStringLiteral("无法保存 PDF：") + reason);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    }

    // A temporary folder that cannot be used stops the export at once, and
    // says why.
    void temporaryFolderThatCannotBeUsed_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder that does not exist") << QStringLiteral("missing") << QStringLiteral("文件夹不存在。");
        QTest::newRow("read-only disk") << QStringLiteral("read-only")
                                        << QStringLiteral("该位置所在的磁盘是只读的。");
    }

    void temporaryFolderThatCannotBeUsed()
    {
        QFETCH(QString, place);
        QFETCH(QString, reason);
        // By default the root is a folder whose parent does not exist.
        QString root = m_dir.filePath(QStringLiteral("tmp-missing/below"));
        if (place == QLatin1String("read-only")) {
            if (!TestDisks::available())
                QSKIP("no mount namespace of the test's own here");
            root = m_dir.filePath(QStringLiteral("tmp-read-only"));
            QVERIFY(QDir().mkpath(root));
            QVERIFY(mountDisk(root, TestDisks::Kind::readOnly));
        }
        const QString destination = m_dir.filePath(QStringLiteral("never.pdf"));
        QuestionPdfExporter exporter(m_images->origin(), limits(), root);
        const QString result = QCoro::waitFor(outcome(exporter.render(set(1), QStringLiteral("t"), destination, {})));
        // The failure text names the temporary folder and the row's reason.
        QCOMPARE(result, QStringLiteral("PDF 生成失败，请重试。临时文件夹无法使用：") + reason);
        // The export stops before anything is written to the destination.
        QVERIFY(!QFile::exists(destination));
    }

    // qpdf's reasons are English and technical: the user reads the
    // export's own text, the log keeps qpdf's.
    void stampingThatFailsInQpdfSaysSoInChinese()
    {
        const QString source = m_dir.filePath(QStringLiteral("odd.pdf"));
        writeFile(source, pdfWithResourcesThatAreAStream());
        const QString destination = m_dir.filePath(QStringLiteral("odd-out.pdf"));
        QString message;
        try {
            QuestionPdfExporter::decoratePDF(source, destination);
        } catch (const VuzoError &error) {
            message = error.localizedDescription();
        }
        QCOMPARE(message, QStringLiteral("无法生成 PDF 页眉和水印。"));
        // No output is left after the stamping fails.
        QVERIFY(!QFile::exists(destination));
    }

    void documentThatDidNotLoadSaysWhyInChinese_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        // Known codes add a cause in words; any other code, like -105, gives only its number.
        QTest::newRow("file not found") << -6 << QStringLiteral("页面加载失败：找不到文件（错误代码 -6）");
        QTest::newRow("access denied") << -10 << QStringLiteral("页面加载失败：没有读取权限（错误代码 -10）");
        QTest::newRow("aborted") << -3 << QStringLiteral("页面加载失败：加载被中断（错误代码 -3）");
        QTest::newRow("another reason, by its code") << -105 << QStringLiteral("页面加载失败（错误代码 -105）");
    }

    void documentThatDidNotLoadSaysWhyInChinese()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(QuestionPdfExporter::loadFailureText(code), text);
    }

    void savePanelAnswers_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("a name without its suffix") << true;
        QTest::newRow("cancelled") << false;
    }

    void savePanelAnswers()
    {
        QFETCH(bool, accept);
        FileDialogSavePanel panel;
        SavePanel::Request request;
        request.title = QStringLiteral("导出练习 PDF");
        request.suggestedName = QStringLiteral("言语_2026.pdf");
        request.nameFilter = QStringLiteral("PDF (*.pdf)");
        request.defaultSuffix = QStringLiteral("pdf");
        QString shownName;
        // Answers the dialog once it shows, however long that takes.
        QTimer answer;
        // Polls every 10 ms for a visible file dialog among the top-level widgets and handles the
        // first one found.
        answer.setInterval(10);
        connect(&answer, &QTimer::timeout, this, [&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<QFileDialog *>(widget);
                if (!dialog || !dialog->isVisible())
                    continue;
                answer.stop();
                QCOMPARE(dialog->windowTitle(), request.title);
                QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
                QCOMPARE(dialog->nameFilters(), QStringList{request.nameFilter});
                // The name the dialog shows is read before anything is typed, to compare with the
                // suggested name.
                shownName = QFileInfo(dialog->selectedFiles().value(0)).fileName();
                if (accept) {
                    dialog->setDirectory(m_dir.path());
                    // Typed by the user, without the suffix.
                    auto *nameEdit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                    QVERIFY(nameEdit);
                    nameEdit->setText(QStringLiteral("选定"));
                    // Accepting through accept() acts like the Save button, and the dialog must
                    // add the pdf suffix to the typed name.
                    QMetaObject::invokeMethod(dialog, "accept");
                } else {
                    dialog->reject();
                }
            }
        });
        answer.start();
        // waitFor runs the event loop, which lets the polling timer find and answer the dialog.
        const std::optional<QString> chosen = QCoro::waitFor(panel.chooseDestination(request));
        QCOMPARE(shownName, request.suggestedName);
        if (accept)
            QCOMPARE(chosen.value_or(QStringLiteral("<none>")), m_dir.filePath(QStringLiteral("选定.pdf")));
        else
            QCOMPARE(chosen, std::nullopt);
    }

    void documentAndFileName()
    {
        // The proposed name and the document's base element, as the export uses them.
        const QString name = QuestionPdfExporter::fileName(QStringLiteral("a/b:c"));
        // Slashes and colons become underscores, e.g. "a/b:c" becomes "a_b_c", followed by a date
        // and a time with dashes.
        QVERIFY(QRegularExpression(QStringLiteral("^a_b_c_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.pdf$")).match(name).hasMatch());
        const QString document = QuestionPdfExporter::documentWithBase(
            QuestionPdfExporter::buildHTML(set(1), QStringLiteral("t")), QStringLiteral("https://api.example.test/v1?x=1"));
        // The base element keeps only the service address's origin with a trailing slash; its path
        // and query are dropped.
        QVERIFY(document.startsWith(QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><base href=\"https://api.example.test/\">")));
    }
};

int main(int argc, char *argv[])
{
    // Entered before anything else; tests that need a mounted disk skip when TestDisks::available
    // says the namespace is not there.
    TestDisks::enterPrivateMountNamespace();
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Offscreen unless a platform was chosen, so the test runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Test mode points standard paths at test locations instead of the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    // Initialising the web engine has to come before the application object is created.
    QtWebEngineQuick::initialize();
    QApplication application(argc, argv);
    TestPdfExport test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pdfexport.moc"
