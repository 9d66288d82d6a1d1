/*
 * Drives one render: writes the practice HTML into a fresh temporary folder, loads it into an
 * off-the-record page, polls a readiness script, rejects a page with broken images, prints to A4,
 * then hands the printed file to decoratePDF on a worker thread. The script, print and decoration
 * waits each go through one ExportStep, and beginStep replaces the previous step. The first two
 * also settle on a stop or when the render process ends; the decoration's settles only when its
 * worker finishes or at its deadline. The flags m_stopRequested and m_engineGone are set from
 * signals and checked after every await, and render's scope guard runs tearDown on every exit.
 */
#include "QuestionPdfExporter.h"

#include "ExportStep.h"
#include "ExportWebPage.h"
#include "app/PdfExportError.h"
#include "app/PdfExportLogging.h"
#include "platform/FileProblem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QTemporaryDir>
#include <QThread>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QCoro/QCoroTimer>

namespace {

const QString generationFailed = QStringLiteral("PDF 生成失败，请重试。");

// Run in the page's isolated world: the page's own scripts are off. Lazy
// images of a page that is never shown would never load, so they are made
// eager first.
const QString readinessScript = QStringLiteral(
    "(function(){document.querySelectorAll('img[loading]').forEach(function(i){if(i.loading!=='eager')"
    "i.loading='eager';});"
    "return document.querySelector('.answers')!==null && document.readyState==='complete' && "
    "document.fonts.status==='loaded' && Array.from(document.images).every(i=>i.complete);})()");
// Runs only after readiness, when every image reports complete, so a zero natural width marks an
// image that failed rather than one still loading.
const QString brokenImageScript = QStringLiteral("Array.from(document.images).some(i=>i.naturalWidth===0)");

// The engine's reasons for a page that did not load are English: the
// common ones for a local document in Chinese, the others by their code.
struct LoadFailure
{
    int code;
    const char16_t *reason;
};
// Searched in order by loadFailureText; a code not listed here falls back to the text that gives
// only the code.
constexpr LoadFailure loadFailures[] = {
    {-2, u"加载出错"},
    {-3, u"加载被中断"},
    {-6, u"找不到文件"},
    {-7, u"加载超时"},
    {-8, u"文件过大"},
    {-10, u"没有读取权限"},
    {-12, u"系统资源不足"},
};

// Counts for the log only: section intros are entries of questionList but not questions, so 3
// intros and 20 questions log 20.
qsizetype documentQuestionCount(const QuestionModel &model)
{
    qsizetype count = 0;
    for (const Question &question : model.questionList) {
        if (!question.sectionIntro)
            ++count;
    }
    return count;
}

} // namespace

// A listed code such as -6 yields the table's reason followed by the code; an unlisted code such
// as -105 yields the code alone.
QString QuestionPdfExporter::loadFailureText(int errorCode)
{
    for (const LoadFailure &failure : loadFailures) {
        if (failure.code == errorCode)
            return QStringLiteral("页面加载失败：%1（错误代码 %2）").arg(QString::fromUtf16(failure.reason)).arg(errorCode);
    }
    return QStringLiteral("页面加载失败（错误代码 %1）").arg(errorCode);
}

QuestionPdfExporter::QuestionPdfExporter(QString baseURL, QObject *parent)
    : QuestionPdfExporter(std::move(baseURL), Limits{}, QDir::tempPath(), parent)
{
}

// Uses the default limits and the system temporary folder as the root.
QuestionPdfExporter::QuestionPdfExporter(QString baseURL, Limits limits, QString temporaryRoot, QObject *parent)
    : QObject(parent), m_baseURL(std::move(baseURL)), m_limits(limits), m_temporaryRoot(std::move(temporaryRoot))
{
    // A quit while a render runs ends it the same way a user's stop does; with no application
    // object there is no such link.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &QuestionPdfExporter::requestStop);
}

QuestionPdfExporter::~QuestionPdfExporter()
{
    // Frees the page, profile, pending step and temporary folder even when a render is still
    // suspended; render's scope guard holds a QPointer, so it then does nothing.
    tearDown();
}

QWebEnginePage *QuestionPdfExporter::page() const
{
    return m_page.data();
}

void QuestionPdfExporter::requestStop()
{
    m_stopRequested = true;
    // During decoration only the worker's flag is set: settling the step would end decorate's wait
    // before it learns whether the worker committed.
    if (m_decoration) {
        // The decoration notices between pages; its wait stays until it ends.
        m_decoration->stop = true;
        return;
    }
    // Otherwise the current script or print wait resumes now; waitFor also settles steps that
    // begin after the stop.
    if (m_step)
        m_step->settle();
}

void QuestionPdfExporter::tearDown()
{
    // Deleted from the event loop (this may run inside one of the page's
    // signals), the profile only once its page is gone.
    if (m_page) {
        // Disconnected first, so the stop below and the deletion reach none of this exporter's
        // handlers.
        m_page->disconnect(this);
        m_page->triggerAction(QWebEnginePage::Stop);
        // Unparented so the exporter's own destruction cannot delete the page at once, possibly
        // inside one of its signals.
        m_page->setParent(nullptr);
        if (m_profile) {
            m_profile->setParent(nullptr);
            // The profile is deleted only after the page's destroyed signal, as the page uses it
            // until then.
            connect(m_page, &QObject::destroyed, m_profile, &QObject::deleteLater);
            m_profile = nullptr;
        }
        m_page->deleteLater();
        m_page = nullptr;
    }
    // Reached when no page was made, for example when writing the document failed.
    if (m_profile) {
        m_profile->deleteLater();
        m_profile = nullptr;
    }
    // A pending step goes through the event loop too; the QPointer guards in its callbacks then
    // read null.
    if (m_step)
        m_step->deleteLater();
    // Deleting the temporary folder removes the HTML and the unstamped PDF with it.
    m_temporaryDir.reset();
}

// One step at a time: a callback bound to the replaced step finds its QPointer null, or loses its
// connection when the step is deleted.
ExportStep *QuestionPdfExporter::beginStep()
{
    if (m_step)
        m_step->deleteLater();
    m_step = new ExportStep(this);
    return m_step;
}

QCoro::Task<> QuestionPdfExporter::waitFor(ExportStep *step, QDeadlineTimer deadline)
{
    // A stop or a lost render process before the wait settles the step at once, so no deadline is
    // run down for a callback that will not come.
    if (m_stopRequested || m_engineGone)
        step->settle();
    co_await step->waitUntilSettled(deadline);
}

void QuestionPdfExporter::throwIfStoppedOrGone() const
{
    // Stop is checked first, so a stop and a crash together report cancellation.
    if (m_stopRequested)
        throw PdfExportError(QStringLiteral("PDF 导出已取消。"));
    if (m_engineGone)
        throw PdfExportError(generationFailed);
}

QCoro::Task<std::optional<QVariant>> QuestionPdfExporter::evaluate(QString script, QDeadlineTimer deadline)
{
    ExportStep *step = beginStep();
    QPointer<ExportStep> guard(step);
    // The application world keeps the script apart from the page's own world; the guard covers an
    // answer that arrives after the step was replaced.
    m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [guard](const QVariant &value) {
        if (guard)
            guard->settle(value);
    });
    QCoro::Task<> waiting = waitFor(step, deadline);
    co_await std::move(waiting);
    // A step that is not settled means the deadline ended it, not the callback.
    if (!guard || !guard->isSettled() || m_stopRequested || m_engineGone)
        co_return std::nullopt;
    co_return guard->value();
}

QCoro::Task<> QuestionPdfExporter::waitUntilReady(QDeadlineTimer deadline)
{
    // Checked after each await: if the exporter was destroyed while suspended, its members are
    // gone and only the error is thrown.
    QPointer<QuestionPdfExporter> self(this);
    while (true) {
        // Checked at the start of each round, so a stop, crash or load failure during the sleep
        // ends the loop.
        throwIfStoppedOrGone();
        if (m_navigationError)
            throw PdfExportError(*m_navigationError);
        // With the default 60 s and 100 ms poll there are at most about 600 rounds, fewer when the
        // scripts themselves take time.
        if (deadline.hasExpired())
            throw PdfExportError(QStringLiteral("图片或字体加载超时，请重试。"));
        // A script that fails or does not answer only delays readiness.
        QCoro::Task<std::optional<QVariant>> evaluating = evaluate(readinessScript, deadline);
        const std::optional<QVariant> ready = co_await std::move(evaluating);
        if (!self)
            throw PdfExportError(generationFailed);
        // Only a boolean true counts; a null, a non-boolean or no answer retries.
        if (ready && ready->typeId() == QMetaType::Bool && ready->toBool())
            co_return;
        // Checked again before sleeping, since the evaluation may have ended because of a stop.
        throwIfStoppedOrGone();
        co_await QCoro::sleepFor(m_limits.poll);
        if (!self)
            throw PdfExportError(generationFailed);
    }
}

QCoro::Task<> QuestionPdfExporter::print(const QString &pdfPath)
{
    ExportStep *step = beginStep();
    QPointer<ExportStep> guard(step);
    // The step is the connection's context, so the slot is dropped with the step when another step
    // replaces it.
    connect(m_page, &QWebEnginePage::pdfPrintingFinished, step, [guard](const QString &, bool success) {
        if (guard)
            guard->settle(success);
    });
    // A4 with 24 mm at the top, 18 mm at the bottom and 16 mm at the sides.
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(16, 24, 16, 18),
                             QPageLayout::Millimeter);
    qCInfo(lcPdfExport) << "[PDFExport] Starting asynchronous A4 print";
    m_page->printToPdf(pdfPath, layout);
    QCoro::Task<> printing = waitFor(step, QDeadlineTimer(m_limits.print));
    co_await std::move(printing);
    // A deleted step means the exporter tore down or was destroyed during the wait.
    if (!guard)
        throw PdfExportError(generationFailed);
    throwIfStoppedOrGone();
    // An unsettled step means the print deadline passed; success also needs the file to exist on
    // disk.
    const bool success = guard->isSettled() && guard->value().toBool();
    qCInfo(lcPdfExport).noquote() << QStringLiteral("[PDFExport] Asynchronous print finished (success=%1)").arg(int(success));
    if (!success || !QFile::exists(pdfPath))
        throw PdfExportError(generationFailed);
}

QCoro::Task<> QuestionPdfExporter::decorate(const QString &source, const QString &destination)
{
    // Shared with the worker, so the flags outlive this coroutine if it stops waiting.
    auto control = std::make_shared<DecorationControl>();
    m_decoration = control;
    auto failure = std::make_shared<std::exception_ptr>();
    ExportStep *step = beginStep();
    QPointer<ExportStep> guard(step);

    // No parent: a thread still running when the exporter goes must not be destroyed.
    QThread *worker = QThread::create([control, failure, source, destination] {
        try {
            decoratePDF(source, destination, control.get());
        } catch (...) {
            *failure = std::current_exception();
        }
    });
    // Tells a finished worker from a passed deadline, since both settle the same step.
    auto workerDone = std::make_shared<bool>(false);
    // The step lives on this thread, so the slot runs there queued and the flag is read without a
    // race.
    connect(worker, &QThread::finished, step, [guard, workerDone] {
        *workerDone = true;
        if (guard)
            guard->settle();
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start(QThread::HighPriority);

    // A stop does not end this wait: the worker sees it and ends on its own.
    co_await step->waitUntilSettled(QDeadlineTimer(m_limits.decorate));
    const bool finished = *workerDone;
    {
        // Under the mutex, the worker has either committed already or will see abandoned before it
        // commits, so the destination is never replaced after a failure is reported here.
        const std::lock_guard lock(control->mutex);
        if (!finished && !control->committed)
            control->abandoned = true;
    }
    // Cleared so that a later requestStop settles steps again instead of setting this control's
    // flag.
    m_decoration.reset();
    // Checked before finished, so a worker that committed before its finished signal arrived still
    // counts as a success.
    if (control->committed)
        co_return; // the destination holds the new file: that is a success
    if (!finished)
        throw PdfExportError(generationFailed);
    if (*failure)
        std::rethrow_exception(*failure);
    throw PdfExportError(generationFailed);
}

QCoro::Task<> QuestionPdfExporter::render(QuestionModel model, QString title, QString destination, Progress progress)
{
    struct TearDownOnExit
    {
        QPointer<QuestionPdfExporter> exporter;
        ~TearDownOnExit()
        {
            if (exporter)
                exporter->tearDown();
        }
    } tearDownOnExit{this};
    QPointer<QuestionPdfExporter> self(this);
    const auto report = [&progress](const QString &text) {
        if (progress)
            progress(text);
    };

    // The XXXXXX becomes a unique suffix; the folder and its files go with m_temporaryDir in
    // tearDown.
    m_temporaryDir = std::make_unique<QTemporaryDir>(m_temporaryRoot + QStringLiteral("/vuzo-pdf-XXXXXX"));
    if (!m_temporaryDir->isValid()) {
        qCWarning(lcPdfExport).noquote() << "[PDFExport] No temporary folder:" << m_temporaryDir->errorString();
        throw PdfExportError::withDetail(generationFailed, QStringLiteral("临时文件夹无法使用：")
                                                               + FileProblem::whyFolderUnusable(m_temporaryRoot));
    }
    const QString documentPath = m_temporaryDir->filePath(QStringLiteral("practice.html"));
    const QString printedPath = m_temporaryDir->filePath(QStringLiteral("practice.pdf"));

    report(QStringLiteral("正在加载题目和图片…"));
    qCInfo(lcPdfExport).noquote()
        << QStringLiteral("[PDFExport] Loading practice document (%1 questions)").arg(documentQuestionCount(model));

    {
        QFile document(documentPath);
        if (!document.open(QIODevice::WriteOnly)
            || document.write(documentWithBase(buildHTML(model, title), m_baseURL).toUtf8()) < 0 || !document.flush()) {
            qCWarning(lcPdfExport).noquote() << "[PDFExport] Cannot write the document:" << document.errorString();
            throw PdfExportError::withDetail(generationFailed, QStringLiteral("临时文件无法写入：")
                                                                   + FileProblem::whyNotWritten(documentPath, document.error()));
        }
    }

    const QUrl documentUrl = QUrl::fromLocalFile(documentPath);
    // Off the record: nothing the page loads or stores outlives the export.
    m_profile = new QWebEngineProfile(this);
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_page = new ExportWebPage(m_profile, documentUrl, this);
    QWebEngineSettings *settings = m_page->settings();
    // Page scripts are off; the readiness and broken-image checks still run through runJavaScript
    // in the application world.
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true); // images of the service
    settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    // Sets the flag every later check reads.
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this, [this] {
        m_engineGone = true;
        // The decoration no longer needs the page: only its worker ends that wait.
        if (m_step && !m_decoration)
            m_step->settle();
    });
    // Failures for other URLs are ignored; the error is only stored and ends the readiness loop at
    // its next round.
    connect(m_page, &QWebEnginePage::loadingChanged, this, [this, documentUrl](const QWebEngineLoadingInfo &info) {
        if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus || info.url() != documentUrl)
            return;
        qCWarning(lcPdfExport).noquote() << "[PDFExport] The document did not load:" << info.errorString()
                                         << info.errorCode();
        m_navigationError = loadFailureText(info.errorCode());
    });
    m_page->load(documentUrl);

    QCoro::Task<> loading = waitUntilReady(QDeadlineTimer(m_limits.ready));
    co_await std::move(loading);
    if (!self)
        throw PdfExportError(generationFailed);

    QCoro::Task<std::optional<QVariant>> checking = evaluate(brokenImageScript, QDeadlineTimer(m_limits.script));
    const std::optional<QVariant> broken = co_await std::move(checking);
    if (!self)
        throw PdfExportError(generationFailed);
    throwIfStoppedOrGone();
    // No answer fails the export here, unlike in the readiness loop, which retries.
    if (!broken)
        throw PdfExportError(generationFailed);
    if (broken->typeId() == QMetaType::Bool && broken->toBool())
        throw PdfExportError(QStringLiteral("部分题目图片加载失败，请检查网络后重试。"));

    report(QStringLiteral("正在生成 A4 PDF…"));
    QCoro::Task<> printing = print(printedPath);
    co_await std::move(printing);
    if (!self)
        throw PdfExportError(generationFailed);

    report(QStringLiteral("正在添加页眉和水印…"));
    // Reached only after a successful print, so printedPath holds the unstamped A4 file.
    QCoro::Task<> decorating = decorate(printedPath, destination);
    co_await std::move(decorating);
    if (!self)
        throw PdfExportError(generationFailed);
    qCInfo(lcPdfExport) << "[PDFExport] Export completed";
}
