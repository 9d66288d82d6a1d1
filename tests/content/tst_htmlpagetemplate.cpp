/*
 * Qt Test suite for the content-page helpers. It covers unescaping of entity-encoded markup,
 * colour derivation from text opacity, ink, intensity and appearance level, whole-page assembly
 * with its security policy and nonce, and the style-update script. It also covers merging of
 * engine command-line switches, software-rasterizer detection from renderer strings, detection of
 * a user-chosen scene renderer from environment variables, and the page store that serves one
 * current page per view. Palette intensity and appearance scale are process-wide settings, so they
 * are reset before each test function. Each data-driven test pairs an X_data slot that fills rows
 * with an X slot that QFETCHes the columns.
 */
#include "ContentEngineSetup.h"
#include "ContentPageStore.h"
#include "HtmlPageTemplate.h"
#include "app/TransparentAppearanceScale.h"
#include "app/TransparentInkPalette.h"

#include <QRegularExpression>
#include <QTest>

using namespace HtmlPageTemplate;

// Run by QTEST_GUILESS_MAIN; the framework calls each private slot as a test, with init before
// each one and every X_data before its X.
class TestHtmlPageTemplate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Both settings are global and colours() changes them per row, so resetting them here
        // keeps one test's values out of pageStructure and the other tests.
        TransparentInkPalette::setCurrentIntensity(1.0);
        TransparentAppearanceScale::setCurrentValue(1.0);
    }

    // Rows show that a tag is unescaped only when it is well formed on one line, is named by a
    // content element, and has ASCII attribute syntax after the name. Comparisons, unknown names,
    // scripts and broken quotes stay escaped.
    void escapedMarkup_data()
    {
        QTest::addColumn<QString>("fragment");
        QTest::addColumn<QString>("expected");
        // Once an escaped tag is recognised, its &lt; and &gt; become real brackets, while
        // non-ASCII text between the tags passes through.
        QTest::newRow("escaped paragraph") << "&lt;p&gt;甲&lt;/p&gt;" << "<p>甲</p>";
        // Entity names match case-insensitively, and the tag keeps the case it was written in.
        QTest::newRow("upper-case entities") << "&LT;P&GT;x&LT;/P&GT;" << "<P>x</P>";
        // Inside a recognised tag, &quot; and &#39; become the quote characters around attribute
        // values.
        QTest::newRow("escaped tag with quoted attribute")
            << "&lt;img src=&quot;a.png&quot; alt=&#39;x&#39;&gt;" << "<img src=\"a.png\" alt='x'>";
        // &amp; is decoded after the tags, so "&amp;lt;" ends as the entity "&lt;" and not as a
        // bracket that could open a new tag.
        QTest::newRow("amp last: &amp;lt; stays an entity") << "&lt;b&gt;a &amp;lt; b&lt;/b&gt;" << "<b>a &lt; b</b>";
        // After the &lt; comes "y" followed by a full-width comma, which is not attribute syntax,
        // so nothing here forms a tag.
        QTest::newRow("comparison in a formula stays text") << "若x&lt;y，则y&gt;z" << "若x&lt;y，则y&gt;z";
        // A possible tag name with no closing &gt; is left escaped.
        QTest::newRow("less-than before a letter, no greater-than") << "&lt;a 与 b" << "&lt;a 与 b";
        // A line break inside the brackets is enough to leave the whole thing as text.
        QTest::newRow("tag split over two lines") << "&lt;p\n&gt;x" << "&lt;p\n&gt;x";
        // script is not a content element, so it is never turned back into markup.
        QTest::newRow("script stays text") << "&lt;script&gt;x&lt;/script&gt;" << "&lt;script&gt;x&lt;/script&gt;";
        // The name must match a whole element name; a known name as a prefix is not enough.
        QTest::newRow("name prefix only (brx)") << "&lt;brx&gt;" << "&lt;brx&gt;";
        QTest::newRow("heading") << "&lt;h3&gt;t&lt;/h3&gt;" << "<h3>t</h3>";
        // Every element that shows content counts, not a short list.
        QTest::newRow("link with escaped quotes")
            << "&lt;a href=&quot;https://example.com/&quot;&gt;链接&lt;/a&gt;" << "<a href=\"https://example.com/\">链接</a>";
        // A self-closing tag is accepted both without and with a blank before the slash.
        QTest::newRow("self-closing rule") << "甲&lt;hr/&gt;乙" << "甲<hr/>乙";
        QTest::newRow("rule with a blank before the slash") << "甲&lt;hr /&gt;乙" << "甲<hr />乙";
        QTest::newRow("code in pre") << "&lt;pre&gt;&lt;code&gt;x = 1&lt;/code&gt;&lt;/pre&gt;"
                                     << "<pre><code>x = 1</code></pre>";
        // Nested table elements all convert, and unquoted attribute values such as colspan=2 are
        // allowed.
        QTest::newRow("table body") << "&lt;table&gt;&lt;tbody&gt;&lt;tr&gt;&lt;td colspan=2&gt;1&lt;/td&gt;"
                                       "&lt;/tr&gt;&lt;/tbody&gt;&lt;/table&gt;"
                                    << "<table><tbody><tr><td colspan=2>1</td></tr></tbody></table>";
        QTest::newRow("blockquote") << "&lt;blockquote&gt;引文&lt;/blockquote&gt;" << "<blockquote>引文</blockquote>";
        QTest::newRow("one-letter s") << "&lt;s&gt;删去&lt;/s&gt;" << "<s>删去</s>";
        // A closing tag converts even with no matching opening tag in the fragment.
        QTest::newRow("small closing tag alone") << "注&lt;/small&gt;" << "注</small>";
        QTest::newRow("quoted Chinese value") << "&lt;span title=&quot;标题 一&quot;&gt;字&lt;/span&gt;"
                                              << "<span title=\"标题 一\">字</span>";
        QTest::newRow("bare attribute and single quotes") << "&lt;input disabled value='a b'&gt;"
                                                          << "<input disabled value='a b'>";
        // After the name only attribute syntax with ASCII names: comparisons stay text.
        QTest::newRow("comparison around a one-letter name") << "a&lt;b 且 c&gt;d" << "a&lt;b 且 c&gt;d";
        // s is an element, but the next character is a blank followed by Han text, so it does not
        // read as an attribute.
        QTest::newRow("comparison around s") << "若 t&lt;s 则 s&gt;0" << "若 t&lt;s 则 s&gt;0";
        // Attribute names must be ASCII; a Han name keeps the whole tag escaped.
        QTest::newRow("Chinese attribute name") << "&lt;span 标题=1&gt;x" << "&lt;span 标题=1&gt;x";
        // An attribute name may not start with a digit.
        QTest::newRow("digit after the name") << "&lt;p 1&gt;" << "&lt;p 1&gt;";
        // A raw double quote with no partner breaks the value, so the tag stays text.
        QTest::newRow("value broken by a quote") << "&lt;a href=\"x&gt;y" << "&lt;a href=\"x&gt;y";
        QTest::newRow("unclosed quoted value over two lines") << "&lt;a title=&quot;x\ny&quot;&gt;"
                                                              << "&lt;a title=&quot;x\ny&quot;&gt;";
        // A fragment with no escaped tag comes back unchanged, including its &amp;.
        QTest::newRow("plain html untouched") << "<p>a &amp; b</p>" << "<p>a &amp; b</p>";
        // Empty input gives empty output.
        QTest::newRow("empty") << "" << "";
    }

    void escapedMarkup()
    {
        QFETCH(QString, fragment);
        QFETCH(QString, expected);
        QCOMPARE(normalizeEncodedHTMLIfNeeded(fragment), expected);
    }

    // A null ink string stands for no ink. Expected strings are in the order text, accent, border,
    // code background, code text.
    void colours_data()
    {
        QTest::addColumn<double>("textOpacity");
        QTest::addColumn<QString>("ink");
        QTest::addColumn<double>("intensity");
        QTest::addColumn<double>("level");
        QTest::addColumn<QStringList>("expected");
        // Without ink a fixed palette is used, and only the text alpha follows the given opacity.
        QTest::newRow("normal look") << 0.86 << QString() << 1.0 << 1.0
                                     << QStringList{"rgba(51, 51, 51, 0.86)", "#0B84FE", "rgba(34, 42, 58, 0.16)",
                                                    "#F8F9FA", "#2C3E50"};
        // Text opacity is clamped at zero and written with one decimal, so -0.3 gives "0.0".
        QTest::newRow("negative text opacity written 0.0")
            << -0.3 << QString() << 1.0 << 1.0
            << QStringList{"rgba(51, 51, 51, 0.0)", "#0B84FE", "rgba(34, 42, 58, 0.16)", "#F8F9FA", "#2C3E50"};
        // The upper clamp is one, so 3.0 gives "1.0".
        QTest::newRow("text opacity above one") << 3.0 << QString() << 1.0 << 1.0
                                                << QStringList{"rgba(51, 51, 51, 1.0)", "#0B84FE",
                                                               "rgba(34, 42, 58, 0.16)", "#F8F9FA", "#2C3E50"};
        // With an ink every colour takes its RGB. Text, accent and code text get alpha 1.0, the
        // border 0.22 and the code background 0.045.
        QTest::newRow("ink at level 1") << 1.0 << "#FF0000" << 1.0 << 1.0
                                        << QStringList{"rgba(255, 0, 0, 1.0)", "rgba(255, 0, 0, 1.0)",
                                                       "rgba(255, 0, 0, 0.22)", "rgba(255, 0, 0, 0.045)",
                                                       "rgba(255, 0, 0, 1.0)"};
        // Intensity multiplies every alpha: 1.0 × 0.5 = 0.5, 0.22 × 0.5 = 0.11 and 0.045 × 0.5 =
        // 0.0225.
        QTest::newRow("ink intensity reaches every colour")
            << 1.0 << "#FF0000" << 0.5 << 1.0
            << QStringList{"rgba(255, 0, 0, 0.5)", "rgba(255, 0, 0, 0.5)", "rgba(255, 0, 0, 0.11)",
                           "rgba(255, 0, 0, 0.0225)", "rgba(255, 0, 0, 0.5)"};
        // The level touches only border and code background, for example 0.22 × 1.5 = 0.33.
        // decimalText builds the expected text so its formatting matches the code under test.
        QTest::newRow("level scales border and code background")
            << 1.0 << "#FF0000" << 1.0 << 1.5
            << QStringList{"rgba(255, 0, 0, 1.0)", "rgba(255, 0, 0, 1.0)",
                           "rgba(255, 0, 0, " + TransparentInkPalette::decimalText(0.22 * 1.5) + ")",
                           "rgba(255, 0, 0, " + TransparentInkPalette::decimalText(0.045 * 1.5) + ")",
                           "rgba(255, 0, 0, 1.0)"};
        // An ink that cannot be parsed is replaced by the colour 33, 38, 54 and still follows the
        // ink rules, not the no-ink palette.
        QTest::newRow("unreadable ink falls back to the default")
            << 1.0 << "nonsense" << 1.0 << 1.0
            << QStringList{"rgba(33, 38, 54, 1.0)", "rgba(33, 38, 54, 1.0)", "rgba(33, 38, 54, 0.22)",
                           "rgba(33, 38, 54, 0.045)", "rgba(33, 38, 54, 1.0)"};
    }

    void colours()
    {
        QFETCH(double, textOpacity);
        QFETCH(QString, ink);
        QFETCH(double, intensity);
        QFETCH(double, level);
        QFETCH(QStringList, expected);
        // contentColors reads the current intensity and level, so both must be set before the
        // call.
        TransparentInkPalette::setCurrentIntensity(intensity);
        TransparentAppearanceScale::setCurrentValue(level);
        // Only a null string maps to nullopt; "nonsense" is passed as a real ink.
        const ContentColors c
            = contentColors(textOpacity, ink.isNull() ? std::nullopt : std::optional<QString>(ink));
        QCOMPARE((QStringList{c.text, c.accent, c.border, c.codeBackground, c.codeText}), expected);
    }

    void pagePerStyle_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("fontSize");
        QTest::addColumn<QString>("lineHeight");
        QTest::addColumn<QString>("paragraph");
        QTest::addColumn<QString>("imageMargin");
        // The style travels as an int because that is the column type; each row checks font size,
        // line height, paragraph margin and image margin.
        QTest::newRow("standard") << int(HtmlContentStyle::Standard) << "font-size: 20.0px;" << "line-height: 1.8;"
                                  << "p { margin: 0 0 10px 0; }" << "margin: 4px 0;";
        QTest::newRow("question option") << int(HtmlContentStyle::QuestionOption) << "font-size: 16.0px;"
                                         << "line-height: 1.4;" << "p { margin: 0 0 0 0; }" << "margin: 2px 0;";
        QTest::newRow("analysis option") << int(HtmlContentStyle::AnalysisOption) << "font-size: 15.0px;"
                                         << "line-height: 1.4;" << "p { margin: 0 0 0 0; }" << "margin: 2px 0;";
    }

    void pagePerStyle()
    {
        QFETCH(int, style);
        QFETCH(QString, fontSize);
        QFETCH(QString, lineHeight);
        QFETCH(QString, paragraph);
        QFETCH(QString, imageMargin);
        // Fields not set here keep their defaults, so only the style changes the checked CSS.
        Parameters p;
        p.style = HtmlContentStyle::Style(style);
        p.body = QStringLiteral("<p>x</p>");
        p.nonce = QStringLiteral("N");
        const QString html = page(p);
        QVERIFY(html.contains(fontSize));
        QVERIFY(html.contains(lineHeight));
        QVERIFY(html.contains(paragraph));
        QVERIFY(html.contains(imageMargin));
    }

    // The policy comes first in the head; only the page's own script carries
    // the nonce; the fragment sits in the content root untouched, even when it
    // holds argument markers or a script of its own.
    void pageStructure()
    {
        Parameters p;
        p.colors = contentColors(0.86, std::nullopt);
        p.imageOpacity = 0.68;
        p.hoverImageOpacity = 0.78;
        p.documentVersion = 7;
        p.isGraphicReasoning = true;
        // The body holds an argument marker and its own script to show that the fragment is
        // neither passed through argument substitution nor filtered.
        p.body = QStringLiteral("<p>%1 甲</p><script>alert(1)</script>");
        p.nonce = QStringLiteral("abc123");
        const QString html = page(p);

        // The security-policy meta tag must be the first element in the head.
        QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n  <head>\n    <meta "
                                               "http-equiv=\"Content-Security-Policy\"")));
        QVERIFY(html.contains(QStringLiteral("script-src 'nonce-abc123'; object-src 'none'; frame-src 'none'; "
                                             "base-uri 'none'; form-action 'none'")));
        // Exactly one nonce attribute appears, so the body's own script gets none and the policy
        // blocks it.
        QCOMPARE(html.count(QStringLiteral("nonce=\"abc123\"")), 1);
        // The fragment is placed verbatim inside content-root with fixed indentation, followed
        // directly by the closing tags.
        QVERIFY(html.contains(QStringLiteral("<div id=\"content-root\">\n    <p>%1 甲</p><script>alert(1)</script>\n"
                                             "    </div>\n  </body>\n</html>")));
        QVERIFY(html.endsWith(QStringLiteral("</html>")));
        QVERIFY(html.contains(QStringLiteral("const documentVersion = 7;")));
        QVERIFY(html.contains(QStringLiteral("--content-text-color: rgba(51, 51, 51, 0.86);")));
        QVERIFY(html.contains(QStringLiteral("--content-image-opacity: 0.68;")));
        QVERIFY(html.contains(QStringLiteral("--content-image-hover-opacity: 0.78;")));
        // isGraphicReasoning is written into the script as a bare true literal, so the
        // inline-formula test becomes !true.
        QVERIFY(html.contains(QStringLiteral("const isInlineFormula = !true && hasSiblingText")));
        QVERIFY(html.contains(QStringLiteral("const targetWidth = true ? availableWidth")));
        // Han text is never left to a Japanese face: a Chinese family leads.
        QVERIFY(html.contains(QStringLiteral("font-family: \"Noto Sans CJK SC\"")));
        // No "%2" marker may remain anywhere in the output.
        QVERIFY(!html.contains(QStringLiteral("%2")));
    }

    void noncesDiffer()
    {
        // Each nonce is at least 16 characters long, and two calls give different values.
        const QString a = newNonce();
        QVERIFY(a.size() >= 16);
        QVERIFY(a != newNonce());
    }

    void styleUpdateScriptText()
    {
        // Aggregate order is text, accent, border, code background, code text, matching the
        // argument order in the script.
        const ContentColors c{"t", "a", "b", "cb", "ct"};
        const QString base = QStringLiteral("if (window.__updateContentStyle) {\n  window.__updateContentStyle(\n"
                                            "    't',\n    'a',\n    'b',\n    'cb',\n    'ct',\n    0.95,\n    1.0\n"
                                            "  );\n}\n");
        // The values are inserted quoted and unescaped, and each call is guarded by a check that
        // the window function exists. The fourth argument adds a guarded height notification with
        // no trailing newline.
        QCOMPARE(styleUpdateScript(c, 0.95, 1.0, false), base);
        QCOMPARE(styleUpdateScript(c, 0.95, 1.0, true),
                 base + QStringLiteral("if (window.__notifyContentHeight) { window.__notifyContentHeight(); }"));
    }

    // Switches already present are kept first with surrounding blanks trimmed. Each of the three
    // defaults is added only if its exact name is absent, and software graphics also adds
    // --disable-gpu.
    void chromiumFlags_data()
    {
        using ContentEngineSetup::Graphics;
        QTest::addColumn<QByteArray>("existing");
        QTest::addColumn<Graphics>("graphics");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("none") << QByteArray() << Graphics::device
                              << QByteArray("--renderer-process-limit=1 --no-unsandboxed-zygote --disable-renderer-accessibility");
        // Leading and trailing blanks of the existing text are dropped before the defaults are
        // appended.
        QTest::newRow("others kept") << QByteArray(" --disable-gpu ") << Graphics::device
                                     << QByteArray("--disable-gpu --renderer-process-limit=1 --no-unsandboxed-zygote --disable-renderer-accessibility");
        // A user's limit keeps its value, and no second limit is added.
        QTest::newRow("user's own limit wins") << QByteArray("--renderer-process-limit=3") << Graphics::device
                                               << QByteArray("--renderer-process-limit=3 --no-unsandboxed-zygote --disable-renderer-accessibility");
        // A switch with no value still counts as present.
        QTest::newRow("bare switch counts as set") << QByteArray("--renderer-process-limit") << Graphics::device
                                                   << QByteArray("--renderer-process-limit --no-unsandboxed-zygote --disable-renderer-accessibility");
        QTest::newRow("zygote switch not doubled")
            << QByteArray("--no-unsandboxed-zygote --renderer-process-limit=2") << Graphics::device
            << QByteArray("--no-unsandboxed-zygote --renderer-process-limit=2 --disable-renderer-accessibility");
        // Names are compared whole, so a longer switch does not stand in for the limit.
        QTest::newRow("a longer switch is another one")
            << QByteArray("--renderer-process-limit-x=1") << Graphics::device
            << QByteArray("--renderer-process-limit-x=1 --renderer-process-limit=1 --no-unsandboxed-zygote --disable-renderer-accessibility");
        // --disable-gpu comes last, after the three defaults.
        QTest::newRow("software graphics composite in software")
            << QByteArray() << Graphics::software
            << QByteArray("--renderer-process-limit=1 --no-unsandboxed-zygote --disable-renderer-accessibility --disable-gpu");
        // The program sets its flags before the application exists and
        // again once it knows the graphics: the second pass adds only what follows.
        QTest::newRow("second pass")
            << QByteArray("--renderer-process-limit=1 --no-unsandboxed-zygote --disable-renderer-accessibility") << Graphics::software
            << QByteArray("--renderer-process-limit=1 --no-unsandboxed-zygote --disable-renderer-accessibility --disable-gpu");
        // An existing --disable-gpu is not repeated, and the defaults follow it.
        QTest::newRow("no GPU switch not doubled")
            << QByteArray("--disable-gpu") << Graphics::software
            << QByteArray("--disable-gpu --renderer-process-limit=1 --no-unsandboxed-zygote --disable-renderer-accessibility");
        // Forcing renderer accessibility suppresses the default that disables it.
        QTest::newRow("the user's own engine accessibility wins")
            << QByteArray("--force-renderer-accessibility") << Graphics::device
            << QByteArray("--force-renderer-accessibility --renderer-process-limit=1 --no-unsandboxed-zygote");
        // A user's GPU switch suppresses --disable-gpu even on software graphics.
        QTest::newRow("the user's GPU choice wins")
            << QByteArray("--ignore-gpu-blocklist") << Graphics::software
            << QByteArray("--ignore-gpu-blocklist --renderer-process-limit=1 --no-unsandboxed-zygote --disable-renderer-accessibility");
    }

    void chromiumFlags()
    {
        QFETCH(QByteArray, existing);
        QFETCH(ContentEngineSetup::Graphics, graphics);
        QFETCH(QByteArray, expected);
        QCOMPARE(ContentEngineSetup::chromiumFlags(existing, graphics), expected);
    }

    // Software rasterizer names count wherever they appear, including when wrapped inside another
    // renderer's string. A hardware string that merely mentions LLVM does not count.
    void softwareRasterizers_data()
    {
        QTest::addColumn<QByteArray>("renderer");
        QTest::addColumn<bool>("software");
        QTest::newRow("llvmpipe") << QByteArray("llvmpipe (LLVM 15.0.6, 256 bits)") << true;
        QTest::newRow("softpipe") << QByteArray("softpipe") << true;
        QTest::newRow("zink on lavapipe")
            << QByteArray("zink Vulkan 1.3(llvmpipe (LLVM 19.1.7, 256 bits) (MESA_LLVMPIPE))") << true;
        QTest::newRow("classic swrast") << QByteArray("Software Rasterizer") << true;
        QTest::newRow("a device compiling with LLVM")
            << QByteArray("AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)") << false;
        QTest::newRow("intel") << QByteArray("Mesa Intel(R) UHD Graphics 620 (KBL GT2)") << false;
        QTest::newRow("virtual machine's host GPU") << QByteArray("virgl (AMD Radeon Graphics)") << false;
        // An empty renderer string is not treated as software.
        QTest::newRow("empty") << QByteArray() << false;
    }

    void softwareRasterizers()
    {
        QFETCH(QByteArray, renderer);
        QFETCH(bool, software);
        QCOMPARE(ContentEngineSetup::isSoftwareRasterizer(renderer), software);
    }

    // On software graphics the program picks the scene's renderer only where
    // the user left it open.
    void userChoiceOfSceneRenderer_data()
    {
        // A null QByteArray leaves the variable unset; an empty one sets it to an empty value.
        QTest::addColumn<QByteArray>("quickBackend");
        QTest::addColumn<QByteArray>("rhiBackend");
        QTest::addColumn<bool>("chosen");
        QTest::newRow("neither") << QByteArray() << QByteArray() << false;
        // A variable that is set but empty counts as no choice.
        QTest::newRow("set empty") << QByteArray("") << QByteArray("") << false;
        QTest::newRow("a Quick backend") << QByteArray("software") << QByteArray() << true;
        QTest::newRow("an RHI backend") << QByteArray() << QByteArray("opengl") << true;
    }

    void userChoiceOfSceneRenderer()
    {
        QFETCH(QByteArray, quickBackend);
        QFETCH(QByteArray, rhiBackend);
        QFETCH(bool, chosen);
        // Null means unset rather than set to empty, so the rows for neither and set empty really
        // differ.
        const auto set = [](const char *name, const QByteArray &value) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        };
        // qgetenv gives an empty array both for an unset and an empty variable, so whether each
        // was set is recorded separately for the restore.
        const QByteArray quickBefore = qgetenv("QT_QUICK_BACKEND");
        const QByteArray rhiBefore = qgetenv("QSG_RHI_BACKEND");
        const bool quickWasSet = qEnvironmentVariableIsSet("QT_QUICK_BACKEND");
        const bool rhiWasSet = qEnvironmentVariableIsSet("QSG_RHI_BACKEND");
        set("QT_QUICK_BACKEND", quickBackend);
        set("QSG_RHI_BACKEND", rhiBackend);
        // The result is captured and the environment restored before QCOMPARE, because a failed
        // comparison returns from the slot and would skip the restore.
        const bool result = ContentEngineSetup::userChoseSceneRenderer();
        set("QT_QUICK_BACKEND", quickWasSet ? quickBefore : QByteArray());
        set("QSG_RHI_BACKEND", rhiWasSet ? rhiBefore : QByteArray());
        QCOMPARE(result, chosen);
    }

    // Each view keeps exactly its current page; every other address is not found.
    void pageStoreServesOnlyCurrentPages()
    {
        // The store is shared by the process, so the test takes its own view id rather than
        // assuming an empty store.
        ContentPageStore &store = ContentPageStore::shared();
        const quint64 view = store.nextViewId();
        // The address has the form scheme:/view/version.
        const QUrl first = store.publish(view, 1, "one");
        QCOMPARE(first.toString(), QStringLiteral("vuzo-content:/%1/1").arg(view));
        // value_or turns a missing page into "-", so a failure shows a readable mismatch.
        QCOMPARE(store.page(first).value_or("-"), QByteArray("one"));
        const QUrl second = store.publish(view, 2, "two");
        // Publishing a new version for the same view drops the previous address.
        QVERIFY(!store.page(first));
        QCOMPARE(store.page(second).value_or("-"), QByteArray("two"));
        // Refused cases: another version, extra path segments, a query, a non-numeric view and a
        // different scheme.
        const QStringList refused{
            QStringLiteral("vuzo-content:/%1/3").arg(view), QStringLiteral("vuzo-content:/%1/img.png").arg(view),
            QStringLiteral("vuzo-content:/%1/2/img.png").arg(view), QStringLiteral("vuzo-content:/%1/2?x=1").arg(view),
            QStringLiteral("vuzo-content:/x/2"), QStringLiteral("http://example.com/%1/2").arg(view)};
        for (const QString &address : refused)
            QVERIFY2(!store.page(QUrl(address)), qPrintable(address));
        // Removing the view drops its current page as well and leaves nothing of this test in the
        // shared store.
        store.remove(view);
        QVERIFY(!store.page(second));
    }
};

// Starts a core application without a GUI to run the slots.
QTEST_GUILESS_MAIN(TestHtmlPageTemplate)
#include "tst_htmlpagetemplate.moc"
