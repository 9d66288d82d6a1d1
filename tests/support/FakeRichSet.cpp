/*
 * Builds a second deterministic question set whose fragments stress rendering. It mixes uneven
 * materials, spanned and nested tables, inline formulas, markup-heavy options, escaped analyses,
 * padded or placeholder material ids and a rotating set of hostile HTML. materialOfQuestions alone
 * decides which questions belong to which material, by cycling through plainRuns and
 * materialGroups. materialCount and questionModel both derive from it, so the two never disagree.
 * figure answers image requests by parsing the address with FakeLargeSet's imageIndex and drawing
 * with its barChartPng at shifted indices.
 */
#include "FakeRichSet.h"

#include "FakeLargeSet.h"

#include <QJsonArray>

#include <algorithm>
#include <array>

namespace FakeRichSet {
namespace {

// The stretches in turn: a run of plain questions, then materials back to
// back with their numbers of questions; both lists wrap around.
constexpr std::array<int, 7> plainRuns{3, 1, 6, 2, 4, 1, 5};
// Each group lists the question counts of consecutive materials; zeros are padding and do not use
// up a material number.
constexpr std::array<std::array<int, 3>, 6> materialGroups{{{3, 0, 0}, {1, 2, 0}, {5, 0, 0}, {2, 1, 4}, {1, 0, 0}, {2, 3, 0}}};
constexpr int figureCount = 6;
constexpr int formulaCount = 8;

// This is the same address shape that FakeLargeSet::imageIndex parses, which figure relies on.
QString address(const QUrl &base, const char *prefix, int index)
{
    return base.toString(QUrl::StripTrailingSlash) + QLatin1String(prefix) + QString::number(index)
        + QStringLiteral(".png");
}

// What a careless or hostile editor leaves in a fragment; the page must
// show the rest and stay the page it is.
QString hostile(const QUrl &base, int n)
{
    // There are twelve kinds, chosen by n % 12, so consecutive values of n walk through all of
    // them.
    switch (n % 12) {
    case 0:
        return QStringLiteral("<script>document.body.innerHTML = ''; location.href = 'https://example.invalid/';</script>"
                              "<p>（本段之前有一段脚本。）</p>");
    case 1:
        return QStringLiteral("<iframe src=\"https://example.invalid/ad\" width=\"800\" height=\"600\"></iframe>"
                              "<p>（此处曾嵌入外部页面。）</p>");
    case 2:
        // The image points under missingPathPrefix, not under either of the two prefixes figure
        // answers, so the fallback attributes come into play.
        return QStringLiteral("<p><img src=\"%1\" onerror=\"this.src='https://example.invalid/track'\" alt=\"缺图\">"
                              "<span onmouseover=\"alert(1)\">图片缺失时显示替代文字。</span></p>")
            .arg(address(base, missingPathPrefix, n));
    case 3:
        return QStringLiteral("<meta http-equiv=\"refresh\" content=\"0; url=https://example.invalid/\">"
                              "<base href=\"https://example.invalid/\"><p>（页面要求跳转。）</p>");
    case 4:
        return QStringLiteral("<style>body { font-size: 19px !important; } table { width: 1400px; } "
                              "p { letter-spacing: 1px; }</style><p>（自带样式表的片段。）</p>");
    case 5:
        return QStringLiteral("<!--[if gte mso 9]><xml><w:WordDocument><w:View>Normal</w:View></w:WordDocument></xml>"
                              "<![endif]--><p class=MsoNormal style='mso-bidi-font-size:10.5pt;text-indent:21.0pt'>"
                              "<span lang=EN-US style='font-family:\"Times New Roman\";mso-fareast-font-family:宋体'>"
                              "从文字处理软件粘贴的段落<o:p></o:p></span></p>");
    case 6:
        return QStringLiteral("<p><b><i>加粗斜体</b>未闭合的标签<table><tr><td>表格未闭合<div>块未闭合</p>"
                              "</div></div></body></html><p>跑出文档之外的段落。</p>");
    case 7:
        return QStringLiteral("<p>") + QStringLiteral("ABCDEFGHIJ0123456789").repeated(150) + QStringLiteral("</p>");
    case 8:
        return QStringLiteral("<form action=\"https://example.invalid/submit\"><input name=\"q\" value=\"输入框\">"
                              "<button>提交</button></form><p><a href=\"javascript:alert(1)\" target=\"_blank\">"
                              "链接</a> <a href=\"https://example.invalid/\" target=\"_blank\">外部链接</a></p>");
    case 9:
        return QStringLiteral("<svg width=\"240\" height=\"60\" onload=\"alert(1)\"><rect width=\"240\" height=\"60\" "
                              "fill=\"#dde\"/><text x=\"10\" y=\"35\">矢量图</text></svg>"
                              "<object data=\"https://example.invalid/x.swf\"></object><embed src=\"x.swf\">");
    case 10:
        // An over-wide figure, then bidirectional and zero-width characters; n % figureCount keeps
        // the figure among those figure serves.
        return QStringLiteral("<p><img src=\"%1\" width=\"2400\" alt=\"过宽的图\"></p>"
                              "<p>\u202E反向文字\u202C、零宽\u200B字符与表情 \U0001F4C8。</p>")
            .arg(address(base, figurePathPrefix, n % figureCount));
    default:
        return QStringLiteral("<link rel=\"stylesheet\" href=\"https://example.invalid/a.css\">"
                              "<p>&lt;b&gt;转义过一次的标签&lt;/b&gt; &amp;amp; 多转义一次的实体 &nbsp;&copy;&#x4E2D;</p>");
    }
}

QString tableRow(int row, int seed)
{
    // base falls in 900 to 2199 and next lies 0 to 189 above it; the row has four cells to match
    // the spanned head.
    const int base = 900 + (row * 43 + seed * 17) % 1300;
    const int next = base + (row * 11 + seed) % 190;
    return QStringLiteral("<tr><td>第%1组</td><td>%2</td><td>%3</td><td>%4%</td></tr>")
        .arg(row + 1)
        .arg(base)
        .arg(next)
        .arg(QString::number((next - base) * 100.0 / base, 'f', 1));
}

// Spanned heads, a nested table in one cell, then rows until about size.
QString table(int seed, qsizetype size)
{
    QString html = QStringLiteral("<table><thead><tr><th rowspan=\"2\">分组</th><th colspan=\"2\">数值（万元）</th>"
                                  "<th rowspan=\"2\">增长率</th></tr><tr><th>上年</th><th>本年</th></tr></thead><tbody>");
    // Seeds divisible by three get a nested table as their first row.
    if (seed % 3 == 0)
        html += QStringLiteral("<tr><td colspan=\"4\"><table><tr><td>其中</td><td>东部</td><td>中部</td><td>西部</td></tr>"
                               "<tr><td>占比</td><td>41%</td><td>33%</td><td>26%</td></tr></table></td></tr>");
    int row = 0;
    // Counts QString characters, not bytes, and stops at the first row that reaches size, so a
    // table can run up to one row past it.
    while (html.size() < size)
        html += tableRow(row++, seed);
    return html + QStringLiteral("</tbody></table>");
}

QString materialHtml(const QUrl &base, int m)
{
    // 1,500 characters for the shortest, 9,000 for the longest, unevenly.
    const qsizetype characters = 1500 + (m * 2731) % 7500;
    // The length goal in worked cases: m = 0 gives 1500, m = 1 gives 4231, and m = 3 gives 1500 +
    // 693 = 2193, since 8193 % 7500 is 693.
    QString html = QStringLiteral("<p>资料%1：阅读以下材料，回答问题。</p>").arg(m + 1);
    if (m % 3 == 0)
        html += QStringLiteral("<p><img src=\"%1\" alt=\"图%2\"></p>").arg(address(base, figurePathPrefix, m % figureCount)).arg(m + 1);
    // Materials 1, 5 and 9 get hostile kinds 0, 1 and 2 in turn.
    if (m % 4 == 1)
        html += hostile(base, m / 4);
    const QString sentence = QStringLiteral("%1年，某市社会消费品零售总额%2亿元，比上年增长%3%，其中网上零售额占比%4%。");
    int year = 2010 + m % 5;
    html += QStringLiteral("<p>");
    // Sentences fill about half the goal, with a paragraph break each time the year reaches a
    // multiple of three.
    while (html.size() < characters / 2) {
        html += sentence.arg(year).arg(3000 + year * 3 + m * 17).arg(2 + (year + m) % 8).arg(20 + (year * m) % 30);
        if (++year % 3 == 0)
            html += QStringLiteral("</p><p>");
    }
    // The table's own goal is characters minus half the text so far: with characters 4231 and 2120
    // characters of text it is 4231 - 1060 = 3171.
    html += QStringLiteral("</p>") + table(m, characters - html.size() / 2);
    return html + QStringLiteral("<p>注：数据来源于统计公报，部分数据因四舍五入存在误差。</p>");
}

QString stemHtml(const QUrl &base, int i)
{
    QString html = QStringLiteral("<p>第%1题：根据上述信息，下列推断正确的是（ ）。</p>").arg(i + 1);
    // The long stem grows in three-sentence paragraphs up to longStemCharacters, counted as
    // QString characters, and returns early with no images, tables or hostile markup.
    if (i == longStemIndex) {
        const QString sentence = QStringLiteral("阅读下面的材料，归纳作者关于数字经济的三个观点，并逐一说明理由。"
                                                "数字经济的发展既依靠技术进步，也依靠制度创新与人才储备。");
        while (html.size() < longStemCharacters)
            html += QStringLiteral("<p>") + sentence + sentence + sentence + QStringLiteral("</p>");
        return html;
    }
    html += QStringLiteral("<p>") + QStringLiteral("某地区今年第一季度工业产值同比增长一成二，其中新兴产业贡献过半。").repeated(1 + i % 5)
        + QStringLiteral("</p>");
    // Even stems carry an inline formula; the figure and table checks below are independent of it,
    // so one stem can have any mix of the three.
    if (i % 2 == 0)
        html += QStringLiteral("<p>已知增长率 <img src=\"%1\" alt=\"公式\"> ，求基期量。</p>")
                    .arg(address(base, formulaPathPrefix, i % formulaCount));
    if (i % 9 == 4)
        html += QStringLiteral("<p><img src=\"%1\" alt=\"图\"></p>").arg(address(base, figurePathPrefix, i % figureCount));
    // Stems 3, 10, 17 and so on get a table of about 900 characters.
    if (i % 7 == 3)
        html += table(i, 900);
    // Every kind of it, in turn, in a third of the stems.
    if (i % 3 == 1)
        html += hostile(base, i / 3);
    return html;
}

QJsonArray optionsFor(const QUrl &base, int i)
{
    QJsonArray options;
    for (int k = 0; k < 4; ++k) {
        // The sets from i = 2 in steps of four are all markup. From i = 3 in steps of four, only
        // option B is a formula image. For i = 5, 15, 25 and so on, option D is hostile; those i
        // are odd, so this never meets the all-markup case.
        if (i % 4 == 2) {
            // Markup of their own: each option is a page of its own.
            options.append(QStringLiteral("<p>约为 %1 万元</p><p>比上年提高 <sup>%2</sup>⁄<sub>%3</sub></p>")
                               .arg(200 + (i * 13 + k * 7) % 600)
                               .arg(k + 1)
                               .arg(k + 5));
        } else if (i % 4 == 3 && k == 1) {
            options.append(QStringLiteral("<p><img src=\"%1\" alt=\"公式\"></p>")
                               .arg(address(base, formulaPathPrefix, (i + k) % formulaCount)));
        } else if (i % 10 == 5 && k == 3) {
            options.append(hostile(base, i + k));
        } else {
            options.append(QStringLiteral("<p>选项%1：增长约%2%</p>").arg(k + 1).arg(2 + (i + k) % 11));
        }
    }
    return options;
}

QString analysisHtml(int i)
{
    const QString text = QStringLiteral("本题考查比重与增长率的综合计算。");
    // Every third analysis, starting at i = 2, arrives escaped, including an escaped table.
    if (i % 3 == 2)
        return QStringLiteral("&lt;p&gt;") + text + QStringLiteral("&lt;/p&gt;&lt;table&gt;&lt;tr&gt;&lt;td&gt;"
                                                                  "步骤&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;");
    return QStringLiteral("<p>") + text + QStringLiteral("</p>");
}

} // namespace

QList<int> materialOfQuestions()
{
    QList<int> out;
    out.reserve(questionCount);
    int material = 0;
    // Each round adds a plain run and then a material group, with both lists wrapping
    // independently, and plain questions get -1. Round 0 gives -1 three times, then material 0
    // three times. Round 1 gives -1 once, then material 1 once and material 2 twice. Round 2 gives
    // six plain questions, then material 3 five times.
    for (int round = 0; out.size() < questionCount; ++round) {
        for (int k = 0; k < plainRuns[round % plainRuns.size()] && out.size() < questionCount; ++k)
            out.append(-1);
        for (const int questions : materialGroups[round % materialGroups.size()]) {
            // Zeros and everything past questionCount are skipped without a new material number; a
            // group cut short by questionCount still counts the material it started.
            if (questions == 0 || out.size() >= questionCount)
                continue;
            for (int k = 0; k < questions && out.size() < questionCount; ++k)
                out.append(material);
            ++material;
        }
    }
    return out;
}

int materialCount()
{
    const QList<int> materials = materialOfQuestions();
    // The highest material number plus one, since numbers run from 0 without gaps; each call
    // recomputes the whole list.
    return *std::max_element(materials.cbegin(), materials.cend()) + 1;
}

QJsonObject questionModel(const QUrl &imageBase)
{
    const QList<int> materialOf = materialOfQuestions();
    QJsonArray materials;
    // Every sixth material, starting at m = 5, gets a title made only of blanks.
    for (int m = 0; m < materialCount(); ++m)
        materials.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("rich-m%1").arg(m)},
                                     {QStringLiteral("title"), m % 6 == 5 ? QStringLiteral("  \n") : QStringLiteral("材料 %1").arg(m + 1)},
                                     {QStringLiteral("context"), materialHtml(imageBase, m)}});
    QJsonArray questions;
    for (int i = 0; i < questionCount; ++i) {
        // Questions 6, 17, 28 and so on get type 2 with the two-letter answer A,C; the rest take A
        // to D by i % 4.
        QJsonObject q{{QStringLiteral("id"), QStringLiteral("rich-q%1").arg(i)},
                      {QStringLiteral("examBankId"), QStringLiteral("101")},
                      {QStringLiteral("menuId"), QStringLiteral("rich")},
                      {QStringLiteral("questionType"), i % 11 == 6 ? 2 : 1},
                      {QStringLiteral("context"), stemHtml(imageBase, i)},
                      {QStringLiteral("questionOptions"), optionsFor(imageBase, i)},
                      {QStringLiteral("answer"), i % 11 == 6 ? QStringLiteral("A,C") : QString(QChar(u'A' + i % 4))},
                      {QStringLiteral("analysis"), analysisHtml(i)},
                      {QStringLiteral("questionFrom"), QStringLiteral("真题汇编 %1").arg(i / 20 + 1)}};
        // Indexed by question, with -1 meaning a plain question.
        const int m = materialOf.at(i);
        if (m >= 0) {
            // Some ids come with blanks around them; they still name the material.
            const QString id = QStringLiteral("rich-m%1").arg(m);
            // Questions whose index is divisible by five get the id wrapped in a leading space and
            // a trailing newline.
            q.insert(QStringLiteral("materialsId"), i % 5 == 0 ? QStringLiteral(" %1\n").arg(id) : id);
        } else if (i % 8 == 1) {
            // Written as no material, in the ways a service writes it.
            q.insert(QStringLiteral("materialsId"), i % 16 == 1 ? QStringLiteral("0") : QStringLiteral("null"));
        }
        questions.append(q);
    }
    return {{QStringLiteral("materialsList"), materials}, {QStringLiteral("questionList"), questions}};
}

std::optional<QByteArray> figure(const QString &path)
{
    using FakeLargeSet::barChartPng;
    using FakeLargeSet::imageIndex;
    // Figure indices are shifted by 20 and drawn with grain, and formula indices by 40, so the
    // same path index draws different bars from FakeLargeSet's.
    if (const int index = imageIndex(path, figurePathPrefix, figureCount); index >= 0)
        return barChartPng(index + 20, figureWidth, figureHeight, true);
    if (const int index = imageIndex(path, formulaPathPrefix, formulaCount); index >= 0)
        return barChartPng(index + 40, formulaWidth, formulaHeight);
    return std::nullopt;
}

} // namespace FakeRichSet
