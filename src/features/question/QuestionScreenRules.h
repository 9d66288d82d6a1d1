#pragma once

#include "models/CardMenu.h"
#include "models/ExamMode.h"
#include "models/Material.h"
#include "models/MaterialLookup.h"
#include "models/Question.h"

#include <QList>
#include <QString>

#include <optional>

// The question screen's rules that need no view: which pages are mounted,
// which material a question belongs to, what the top bar, the answer card,
// the confirmation and the section card say.
namespace QuestionScreenRules {

// ---- pager -----------------------------------------------------------------
inline constexpr int pagerReach = 2;

using MaterialLookup::materialFor;
using MaterialLookup::materialKey;
// The plain pages mounted around current, without material questions: within
// two places of a plain current question; behind a material question only the
// next question's, so that the move off the material finds its page laid out;
// none while current is outside the set.
[[nodiscard]] QList<int> visibleNormalQuestionIndices(const QList<Question> &questions, qint64 current,
                                                      const QList<Material> &materials);
// The materials whose views are mounted: the current question's, then the
// next question's when that is another one, so that the move to it finds its
// view laid out; none while current is outside the set. (The previous
// material's view is let go: its memory would outweigh a move back.)
[[nodiscard]] QList<Material> mountedMaterials(const QList<Question> &questions, qint64 current,
                                               const QList<Material> &materials);
// The content profile (0 or 1) of the views that show the question at index:
// it alternates from one stretch of the set to the next, a stretch being a
// run of questions that share one material, or have none (section
// introductions have none). Each profile's pages share a page process, so
// the views built ahead for the next stretch start a process of their own,
// and the stretch before ends its process once its views go: a process kept
// over a whole set holds on to much of what the pages before it left behind.
// 0 outside the set.
[[nodiscard]] int contentGeneration(const QList<Question> &questions, qint64 index, const QList<Material> &materials);
// Whether the page of the question at index keeps its content (its web views)
// while current is shown: a question of current's stretch, or the next one
// (laid out ahead of the move). A page of another stretch held any longer
// would keep that stretch's page process alive beside the current one's.
[[nodiscard]] bool holdsContent(const QList<Question> &questions, qint64 current, qint64 index,
                                const QList<Material> &materials);
[[nodiscard]] qint64 answerableQuestionsBeforeCurrent(const QList<Question> &questions, qint64 current);

// ---- top bar ---------------------------------------------------------------
[[nodiscard]] QString title(const std::optional<CardMenu> &menu);
[[nodiscard]] QString modeLabel(ExamMode mode);
[[nodiscard]] QString progressText(bool onSectionIntro, qint64 number, qint64 count);
[[nodiscard]] double progressFraction(qint64 before, qint64 count);

// ---- answer card and confirmation --------------------------------------------
inline constexpr double collapsedCardWidth = 36;
inline constexpr double openCardWidth = 250;

enum class NumberFill { Clear, Primary, Soft, Background };
enum class NumberText { White, Title };
enum class NumberStroke { Clear, TitleFaint };
[[nodiscard]] NumberFill numberFill(bool transparent, bool current, bool answered);
[[nodiscard]] NumberText numberText(bool transparent, bool current);
[[nodiscard]] NumberStroke numberStroke(bool transparent, bool current);
// What a number tells a screen reader besides itself (its accessible
// description): "已答" or "未答", with "，当前题" on the current question.
[[nodiscard]] QString numberDescription(bool answered, bool current);

[[nodiscard]] QString answeredCountText(qint64 answered, qint64 answerable);
[[nodiscard]] QString submitConfirmationMessage(qint64 answerable, qint64 answered);

// ---- section intro -------------------------------------------------------------
[[nodiscard]] QString sectionCountText(qint64 count);
[[nodiscard]] QString sectionDescriptionText(const QString &description);

} // namespace QuestionScreenRules
