// The plain text of the service's HTML fragments (material titles and
// question sources in the PDF export). The first input byte chooses whether
// the rest is UTF-8, or UTF-16 as it comes, unpaired surrogates included.

#include "FuzzChecks.h"
#include "HtmlPlainText.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    (void)argc;
    // The conversion lays text out with fonts: it needs the GUI application,
    // offscreen. Qt gets arguments of its own, so that it takes none of the fuzzer's.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int qtArgc = 1;
    static char *qtArgv[] = {(*argv)[0], nullptr};
    static QGuiApplication application(qtArgc, qtArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    QString html;
    if ((data[0] & 1) != 0) {
        html.resize(qsizetype((size - 1) / 2));
        std::memcpy(html.data(), data + 1, size_t(html.size()) * 2);
    } else {
        html = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    }

    const QString text = HtmlPlainText::plainText(html);
    if (!html.isValidUtf16()) {
        if (text != html)
            fuzzCheckFailed(QStringLiteral("text that is not UTF-16 was changed"));
        return 0;
    }
    if (text.contains(QChar::ObjectReplacementCharacter) || text.contains(QChar::ParagraphSeparator)
        || text.contains(QChar::LineSeparator))
        fuzzCheckFailed(QStringLiteral("the text keeps an image stand-in or a rich-text separator"));
    return 0;
}
