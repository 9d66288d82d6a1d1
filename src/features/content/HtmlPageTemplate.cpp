/*
 * Builds the full HTML document that a content view loads, and the short scripts that later
 * restyle it in place. page() fills a stylesheet and a page script with colours, opacities,
 * HtmlContentStyle metrics, the document version and the graphic flag, then wraps the body
 * fragment between a fixed head and a closing tail. The head carries a Content-Security-Policy
 * under which only scripts bearing the per-page nonce run. The page script defines
 * window.__updateContentStyle and window.__notifyContentHeight, which styleUpdateScript() output
 * calls, so a recolour takes effect only on a page built here. normalizeEncodedHTMLIfNeeded()
 * turns a fragment whose tags arrive entity-escaped back into markup before it is used as a body.
 */
#include "HtmlPageTemplate.h"

#include "app/TransparentAppearanceScale.h"
#include "app/TransparentInkPalette.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <cmath>

namespace HtmlPageTemplate {

namespace {

// Every number written into the stylesheet or into a script goes through the palette's decimal
// formatter, so a first load and a later recolour write the same value in the same text form.
QString number(double value)
{
    return TransparentInkPalette::decimalText(value);
}

// Matches one entity-escaped tag of a name listed in encodedTagNames, case-insensitively, such as
// "&lt;br/&gt;" or "&lt;/td&gt;". The expression is built once, on first use, and reused on later
// calls. The lookahead after the name requires a blank, "/" or "&gt;" next, so a listed name never
// matches only the start of a longer word.
const QRegularExpression &encodedTagExpression()
{
    // Blanks inside a tag, never a line break: a tag split over lines is text.
    static const QString blank = QStringLiteral("[ \\t]");
    // A value quoted as written or as escaped quotes, or unquoted up to "&gt;".
    static const QString value = QStringLiteral("(?:\"[^\"\\r\\n]*\"|'[^'\\r\\n]*'|&quot;.*?&quot;|&#39;.*?&#39;"
                                                "|(?:[^\\s\"'=<>`&]|&(?!gt;))+)");
    // An attribute is a name, optionally followed by "=" with blanks around it and one value of
    // the forms above.
    static const QString attribute = QStringLiteral("[A-Za-z_:][-A-Za-z0-9_:.]*(?:%1*=%1*%2)?").arg(blank, value);
    // In order: "&lt;", an optional "/" for a closing tag, a listed name, then attributes each
    // preceded by at least one blank, an optional self-closing "/", and finally "&gt;".
    static const QRegularExpression expression(
        QStringLiteral("&lt;%1*/?%1*(?:%2)(?=[ \\t/]|&gt;)(?:%1+%3)*%1*/?%1*&gt;")
            .arg(blank, QLatin1String(encodedTagNames), attribute),
        QRegularExpression::CaseInsensitiveOption);
    return expression;
}

// Placeholders %1 to %11 are filled by page(). Colours and image opacities live in custom
// properties on :root, so __updateContentStyle can recolour a loaded page without reloading it.
// html and body hide overflow, so the page scrolls only while innerScrollScript(true) has set
// overflow-y on the root element.
const char *const styleSheet = R"CSS(      :root {
        --content-text-color: %1;
        --content-accent-color: %2;
        --content-border-color: %3;
        --content-code-background: %4;
        --content-code-text-color: %5;
        --content-image-opacity: %6;
        --content-image-hover-opacity: %7;
      }
      html, body {
        margin: 0;
        padding: 0;
        font-family: "Noto Sans CJK SC", "Source Han Sans SC", "WenQuanYi Micro Hei", -apple-system, BlinkMacSystemFont, "Helvetica Neue", Helvetica, Arial, sans-serif;
        font-size: %8px;
        color: var(--content-text-color);
        -webkit-text-fill-color: var(--content-text-color);
        line-height: %9;
        background: transparent;
        -webkit-text-size-adjust: 100%;
        overflow: hidden;
        overflow-wrap: anywhere;
      }
      #content-root {
        display: flow-root;
      }
      h4 {
        margin: 0;
      }
      p { margin: 0 0 %10 0; }
      a {
        color: var(--content-accent-color);
        -webkit-text-fill-color: var(--content-accent-color);
      }
      table {
        width: 100%;
        max-width: 100%;
        border-collapse: collapse;
        table-layout: auto;
      }
      th, td {
        min-width: 0;
        padding: 4px 6px;
        overflow-wrap: anywhere;
        word-break: break-word;
        border: 1px solid var(--content-border-color);
      }
      ul, ol {
        margin-top: 0; margin-bottom: 0; padding-left: 1.4em;
      }
      sup, sub {
        font-size: 0.75em; line-height: 0;
      }
      img {
        width: auto !important;
        max-width: 100%;
        height: auto !important;
        vertical-align: middle;
        opacity: var(--content-image-opacity);
        transition: opacity 140ms ease-out;
      }
      img.inline-formula {
        display: inline-block;
        width: auto !important;
        height: 1em !important;
        margin: 0 2px;
        vertical-align: -0.2em;
      }
      img.content-image {
        display: block;
        margin: %11;
      }
      svg, picture {
        max-width: 100%;
        height: auto;
      }
      img:hover {
        opacity: var(--content-image-hover-opacity);
      }
      pre {
        background: var(--content-code-background);
        padding: 8px;
        border-radius: 12px;
        overflow-x: auto;
        border: 1px solid var(--content-border-color);
        font-family: 'SF Mono', Monaco, 'Cascadia Code', 'Roboto Mono', Consolas, 'Courier New', monospace;
        font-size: 13px;
        line-height: 1.8;
        color: var(--content-code-text-color);
        -webkit-text-fill-color: var(--content-code-text-color);
      }
)CSS";

// %1 version, %2 "true"/"false" graphic flag (twice).
const char *const pageScript = R"JS(      const documentVersion = %1;
      let resizeObserver;
      let setupComplete = false;

      function notifyHeight() {
        const root = document.getElementById('content-root');
        if (!root) return;
        const height = Math.max(root.scrollHeight, root.getBoundingClientRect().height);
        window.webkit?.messageHandlers?.resize?.postMessage({ type: 'height', value: height, version: documentVersion });
      }

      function resolveDeclaredWidth(img, availableWidth) {
        const style = img.getAttribute('style') || '';
        let match = style.match(/(?:^|;)\s*width\s*:\s*(\d+(?:\.\d+)?)\s*(px|pt|%)?/i);
        if (!match) {
          const attribute = img.getAttribute('width') || '';
          match = attribute.match(/^\s*(\d+(?:\.\d+)?)\s*(px|pt|%)?\s*$/i);
        }
        if (!match) return null;
        const value = parseFloat(match[1]);
        if (!isFinite(value) || value <= 0) return null;
        const unit = (match[2] || 'px').toLowerCase();
        if (unit === '%') return availableWidth * value / 100;
        if (unit === 'pt') return value * 96 / 72;
        return value;
      }

      function setupImageClickHandlers() {
        document.querySelectorAll('#content-root img').forEach(function (img) {
          if (img.dataset.macHandlersInstalled === 'true') return;
          img.dataset.macHandlersInstalled = 'true';
          img.style.cursor = 'pointer';
          img.addEventListener('click', function (event) {
            event.preventDefault();
            const src = img.getAttribute('src');
            if (typeof src === 'string' && src.length > 0) {
              window.webkit?.messageHandlers?.imageClick?.postMessage(src);
            }
          });
          const applyImageLayout = function () {
            if (!img.naturalWidth) return;
            const parent = img.parentNode;
            const hasSiblingText = !!parent && Array.prototype.some.call(parent.childNodes, function (node) {
              return node !== img && (node.textContent || '').replace(/\s/g, '').length > 0;
            });
            const isInlineFormula = !%2 && hasSiblingText && img.naturalHeight <= 120;
            img.classList.toggle('inline-formula', isInlineFormula);
            img.classList.toggle('content-image', !isInlineFormula);
            const availableWidth = Math.max(document.documentElement.clientWidth, document.body ? document.body.clientWidth : 0);
            const declaredWidth = resolveDeclaredWidth(img, availableWidth);
            const ordinaryTargetWidth = declaredWidth === null ? img.naturalWidth : declaredWidth;
            const targetWidth = %2 ? availableWidth : Math.min(ordinaryTargetWidth, availableWidth);
            img.style.setProperty('width', targetWidth + 'px', 'important');
            img.style.setProperty('height', 'auto', 'important');
            notifyHeight();
          };
          img.addEventListener('load', applyImageLayout);
          img.addEventListener('error', notifyHeight);
          if (img.complete && img.naturalWidth) applyImageLayout();
        });
      }

      function setupDocumentObservers() {
        if (setupComplete) return;
        setupComplete = true;
        setupImageClickHandlers();
        const root = document.getElementById('content-root');
        if (root && typeof ResizeObserver === 'function') {
          resizeObserver = new ResizeObserver(notifyHeight);
          resizeObserver.observe(root);
        }
        requestAnimationFrame(notifyHeight);
      }

      window.__updateContentStyle = function (textColor, accentColor, borderColor, codeBackground, codeText, imageOpacity, hoveredImageOpacity) {
        const style = document.documentElement.style;
        style.setProperty('--content-text-color', textColor);
        style.setProperty('--content-accent-color', accentColor);
        style.setProperty('--content-border-color', borderColor);
        style.setProperty('--content-code-background', codeBackground);
        style.setProperty('--content-code-text-color', codeText);
        style.setProperty('--content-image-opacity', imageOpacity);
        style.setProperty('--content-image-hover-opacity', hoveredImageOpacity);
      };
      window.__notifyContentHeight = notifyHeight;
      // A page always has a focused node for the accessibility tree: with no
      // element focused it is the document, which then says it has the focus
      // while a control of the program has it. Out of focus the page focuses
      // its resting element instead, which no screen reader is shown.
      window.__restFocus = function (always) {
        const rest = document.getElementById('focus-rest');
        if (rest && (always || !document.hasFocus())) rest.focus({ preventScroll: true });
      };
      window.addEventListener('DOMContentLoaded', function () { window.__restFocus(false); });
      window.addEventListener('DOMContentLoaded', setupDocumentObservers);
      window.addEventListener('load', function () {
        setupDocumentObservers();
        setTimeout(notifyHeight, 300);
      });
      window.addEventListener('resize', notifyHeight);
)JS";

} // namespace

// Confines an opacity to the range 0 to 1. The negated test also sends NaN to 0: -0.3 and NaN give
// 0, 0.4 stays 0.4, and 1.7 gives 1.
double clampOpacity(double value)
{
    if (!(value > 0))
        return 0;
    return std::min(1.0, value);
}

// Without an ink, a fixed palette is returned in which only the text alpha varies. With an ink,
// all five colours derive from the ink hex: text and code text use the clamped text opacity, and
// the accent is fully opaque.
ContentColors contentColors(double textOpacity, const std::optional<QString> &inkHex)
{
    const double t = clampOpacity(textOpacity);
    if (!inkHex) {
        return {QStringLiteral("rgba(51, 51, 51, ") + number(t) + QLatin1Char(')'), QStringLiteral("#0B84FE"),
                QStringLiteral("rgba(34, 42, 58, 0.16)"), QStringLiteral("#F8F9FA"), QStringLiteral("#2C3E50")};
    }
    // The scale is read at call time, so the border and code-background alphas follow its current
    // value. At level 2 they are 0.44 and 0.09; at level 5 the border's 1.1 is clamped to 1.
    const double level = TransparentAppearanceScale::currentValue();
    return {TransparentInkPalette::cssRGBA(*inkHex, t), TransparentInkPalette::cssRGBA(*inkHex, 1),
            TransparentInkPalette::cssRGBA(*inkHex, clampOpacity(0.22 * level)),
            TransparentInkPalette::cssRGBA(*inkHex, clampOpacity(0.045 * level)),
            TransparentInkPalette::cssRGBA(*inkHex, t)};
}

// Unescapes the whole fragment only when at least one escaped tag is found. Otherwise it is
// returned untouched, so ordinary text that merely contains "&lt;" is not turned into markup. Once
// a match is found, every occurrence is replaced, in text as well as in tags.
QString normalizeEncodedHTMLIfNeeded(const QString &fragment)
{
    if (!encodedTagExpression().match(fragment).hasMatch())
        return fragment;
    QString text = fragment;
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""), Qt::CaseInsensitive);
    text.replace(QStringLiteral("&#39;"), QStringLiteral("'"), Qt::CaseInsensitive);
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"), Qt::CaseInsensitive);
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"), Qt::CaseInsensitive);
    // Last, so that "&amp;lt;" ends as the text "&lt;", shown as "<".
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"), Qt::CaseInsensitive);
    return text;
}

// Sixteen bytes from the system random generator become a 24-character base64 nonce. page() writes
// it into both the policy and the script tag, so the two must come from the same call.
QString newNonce()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof words).toBase64());
}

// The first arg() call fills %1 to %9. The second then fills %10 and %11, which are by then the
// lowest-numbered placeholders left.
QString page(const Parameters &p)
{
    const HtmlContentStyle::Metrics metrics = HtmlContentStyle::metrics(p.style);
    const QString css = QString::fromUtf8(styleSheet)
                            .arg(p.colors.text, p.colors.accent, p.colors.border, p.colors.codeBackground,
                                 p.colors.codeText, number(p.imageOpacity), number(p.hoverImageOpacity),
                                 number(metrics.fontSize), metrics.lineHeight)
                            .arg(metrics.paragraphBottomMargin, metrics.contentImageMargin);
    // The flag is written as a JavaScript literal at both %2 places in the script. When it is
    // true, every image is laid out as a block at the full available width and is never treated as
    // an inline formula.
    const QString flag = p.isGraphicReasoning ? QStringLiteral("true") : QStringLiteral("false");
    // The version is written into the script as a constant. Every height the page posts carries
    // it, so a report from an earlier document can be told apart from one for this document.
    const QString script = QString::fromUtf8(pageScript).arg(QString::number(p.documentVersion), flag);
    // Only script elements carrying this nonce may run, so scripts inside the body fragment stay
    // inert. Objects, frames, base URLs and form submissions are refused as well.
    const QString policy = QStringLiteral("script-src 'nonce-%1'; object-src 'none'; frame-src 'none'; "
                                          "base-uri 'none'; form-action 'none'")
                               .arg(p.nonce);

    QString html;
    // The extra 600 characters cover the fixed markup around the three parts; a low guess only
    // costs a reallocation.
    html.reserve(css.size() + script.size() + p.body.size() + 600);
    html += QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n  <head>\n");
    html += QStringLiteral("    <meta http-equiv=\"Content-Security-Policy\" content=\"") + policy
        + QStringLiteral("\">\n");
    html += QStringLiteral("    <meta charset=\"utf-8\">\n");
    html += QStringLiteral("    <meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0, "
                           "viewport-fit=cover\">\n");
    html += QStringLiteral("    <style>\n") + css + QStringLiteral("    </style>\n");
    html += QStringLiteral("    <script nonce=\"") + p.nonce + QStringLiteral("\">\n") + script
        + QStringLiteral("    </script>\n");
    // The resting place of the page's focus (its script), first in the body so
    // that an id in the service's HTML never takes its place.
    html += QStringLiteral("  </head>\n  <body>\n    <div id=\"focus-rest\" tabindex=\"-1\" aria-hidden=\"true\" "
                           "style=\"position: absolute; left: 0; top: 0; width: 1px; height: 1px; overflow: hidden; "
                           "opacity: 0; outline: none; pointer-events: none\"></div>\n"
                           "    <div id=\"content-root\">\n    ");
    // The body is inserted as given, without escaping, inside #content-root. That element is the
    // one the page script measures and observes for height.
    html += p.body;
    html += QStringLiteral("\n    </div>\n  </body>\n</html>");
    return html;
}

// Each colour is passed as a single-quoted string and each opacity as a bare number. The call is
// guarded, so on a page without __updateContentStyle the script does nothing.
QString styleUpdateScript(const ContentColors &colors, double imageOpacity, double hoverImageOpacity,
                          bool notifyHeight)
{
    QString script = QStringLiteral("if (window.__updateContentStyle) {\n  window.__updateContentStyle(\n");
    for (const QString *color : {&colors.text, &colors.accent, &colors.border, &colors.codeBackground,
                                 &colors.codeText})
        script += QStringLiteral("    '") + *color + QStringLiteral("',\n");
    script += QStringLiteral("    ") + number(imageOpacity) + QStringLiteral(",\n");
    script += QStringLiteral("    ") + number(hoverImageOpacity) + QStringLiteral("\n  );\n}\n");
    // Appended only on request: after a recolour that may change the layout, the page posts its
    // height again.
    if (notifyHeight)
        script += QStringLiteral("if (window.__notifyContentHeight) { window.__notifyContentHeight(); }");
    return script;
}

// Turning scrolling on sets an inline overflow-y on the root element, which overrides the
// stylesheet's hidden overflow. Turning it off removes that inline value and scrolls back to the
// top, so the content is not left offset in a view that no longer scrolls.
QString innerScrollScript(bool scrolls)
{
    if (scrolls)
        return QStringLiteral("document.documentElement.style.setProperty('overflow-y', 'auto');");
    return QStringLiteral("document.documentElement.style.removeProperty('overflow-y'); window.scrollTo(0, 0);");
}

} // namespace HtmlPageTemplate
