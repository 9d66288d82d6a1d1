/*
 * A fixed table pairs a name with a decoder that reads one JSON value as a record, runs the
 * record's derived methods and throws std::logic_error when a rule it checks is broken. feed runs
 * the table in order on one value: a DecodingError is an accepted rejection and the walk goes on.
 * Any other exception stops the walk and fills the failure text with the decoder's name, the error
 * and the input. roundTrip is the shared check that re-encoding a decoded record is stable.
 */
#pragma once

// Every lenient record decoder of the service's replies, with the rules each
// record's users rely on, run over one JSON value: by the model fuzz test and
// by the fuzz target of the decoders.

#include "models/CardMenu.h"
#include "models/CommitExamRequest.h"
#include "models/CommitResult.h"
#include "models/ExamBank.h"
#include "models/HistoryReport.h"
#include "models/LenientJson.h"
#include "models/LoginResponse.h"
#include "models/PracticeHistoryRecord.h"
#include "models/QuestionModel.h"
#include "models/RealExamDetail.h"
#include "models/RealExamDetailRequest.h"
#include "models/RealExamListRequest.h"
#include "models/RealExamSummary.h"
#include "models/VIPStatusCache.h"
#include "models/VIPStatusResponse.h"
#include "platform/Clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <stdexcept>

namespace RecordDecoders {

// Decoding a record, using its rules, and checking that what it encodes decodes
// to the same JSON again.
template<class T>
void roundTrip(const T &record)
{
    // The comparison starts from the record's own encoding, not from the raw input, so a lenient
    // decoder may drop or normalise input fields and still pass, as long as one more decode and
    // encode changes nothing.
    const QJsonObject first = record.toJson();
    const QJsonObject second = T::fromJson(first).toJson();
    if (first != second)
        throw std::logic_error("encoding does not survive decoding");
}

inline void checkQuestions(const QList<Question> &questions)
{
    // Both answers are checked against the question only for the call itself; the results are
    // discarded, so only a throw counts.
    for (const Question &question : questions) {
        (void)question.isCorrect(question.answer);
        (void)question.isCorrect(question.userAnswer);
    }
}

using Decoder = std::function<void(const QJsonValue &)>;

inline const QList<QPair<const char *, Decoder>> &decoders()
{
    // A function-local static, so the table is built once on first use; its order is the order in
    // which feed tries the decoders.
    static const QList<QPair<const char *, Decoder>> list = {
        {"LoginResponse", [](const QJsonValue &v) { roundTrip(LoginResponse::fromJson(v)); }},
        {"ExamBank", [](const QJsonValue &v) { roundTrip(ExamBank::fromJson(v)); }},
        {"InitConfigResponse", [](const QJsonValue &v) { (void)InitConfigResponse::fromJson(v); }},
        {"CardMenu", [](const QJsonValue &v) { roundTrip(CardMenu::fromJson(v)); }},
        {"CardMenu list", [](const QJsonValue &v) { (void)decodeList<CardMenu>(v); }},
        {"Material", [](const QJsonValue &v) { roundTrip(Material::fromJson(v)); }},
        {"Question",
         [](const QJsonValue &v) {
             const Question question = Question::fromJson(v);
             // The braces build a one-element list so the single question goes through the same
             // check as a whole set.
             checkQuestions({question});
             roundTrip(question);
         }},
        {"QuestionSectionIntro", [](const QJsonValue &v) { roundTrip(QuestionSectionIntro::fromJson(v)); }},
        {"QuestionModel",
         [](const QJsonValue &v) {
             const QuestionModel model = QuestionModel::fromJson(v);
             checkQuestions(model.questionList);
             roundTrip(model);
         }},
        {"RealExamSummary list", [](const QJsonValue &v) { (void)decodeList<RealExamSummary>(v); }},
        {"RealExamSummary", [](const QJsonValue &v) { roundTrip(RealExamSummary::fromJson(v)); }},
        {"RealExamSection", [](const QJsonValue &v) { roundTrip(RealExamSection::fromJson(v)); }},
        {"RealExamDetail",
         [](const QJsonValue &v) {
             const RealExamDetail detail = RealExamDetail::fromJson(v);
             const QuestionModel model = detail.questionModel();
             // The built set must hold exactly one entry per question plus one per section: 5
             // questions and 2 sections must give 7 entries.
             if (model.questionList.size() != detail.questionList.size() + detail.sections().size())
                 throw std::logic_error("section intros lost or duplicated");
         }},
        {"RealExamListRequest", [](const QJsonValue &v) { roundTrip(RealExamListRequest::fromJson(v)); }},
        {"RealExamDetailRequest", [](const QJsonValue &v) { roundTrip(RealExamDetailRequest::fromJson(v)); }},
        {"CommitExamRequest", [](const QJsonValue &v) { roundTrip(CommitExamRequest::fromJson(v)); }},
        {"CommitResult", [](const QJsonValue &v) { roundTrip(CommitResult::fromJson(v)); }},
        {"HistoryReport",
         [](const QJsonValue &v) {
             const HistoryReport report = HistoryReport::fromJson(v);
             const qint64 rate = report.rightRate();
             // The bounds are inclusive, so 0 and 100 both pass.
             if (rate < 0 || rate > 100)
                 throw std::logic_error("correct rate outside 0...100");
             const QuestionModel model = report.resumedQuestionModel(QStringLiteral("r"));
             // A missing exam id and an empty one fail alike.
             if (!model.userExamId || model.userExamId->isEmpty())
                 throw std::logic_error("resumed set without exam id");
             roundTrip(report);
         }},
        {"PracticeHistoryRecord list",
         [](const QJsonValue &v) {
             for (const PracticeHistoryRecord &record : decodeList<PracticeHistoryRecord>(v)) {
                 // Each decoded row must give a non-empty id and a non-empty date text; an empty
                 // list passes.
                 if (record.id.isEmpty() || record.formattedDate().isEmpty())
                     throw std::logic_error("history row without id or date text");
             }
         }},
        {"VIPStatusResponse",
         [](const QJsonValue &v) {
             const VIPStatusResponse response = VIPStatusResponse::fromJson(v);
             // The cache pairs the service's reported time with the local clock's current time,
             // then every listed exam bank id is looked up.
             const VIPStatusCache cache{response.currentTimeMilliseconds, Clock::shared().nowMilliseconds(),
                                        response.userVipList};
             for (const VIPExpireItem &item : cache.userVipList)
                 (void)cache.containsValidMembership(item.examBankId);
             roundTrip(cache);
         }},
        {"VIPStatusCache",
         [](const QJsonValue &v) {
             const VIPStatusCache cache = VIPStatusCache::fromJson(v);
             (void)cache.containsValidMembership(QString());
             roundTrip(cache);
         }},
    };
    return list;
}

// Runs every decoder on one value; a record or a DecodingError is fine,
// anything else is a failure reported with the input.
inline bool feed(const QJsonValue &value, QString *failure)
{
    for (const auto &[name, decode] : decoders()) {
        try {
            decode(value);
        } catch (const DecodingError &) {
        } catch (const std::exception &error) {
            *failure = QStringLiteral("%1: %2 on %3")
                           .arg(QLatin1StringView(name), QString::fromUtf8(error.what()),
                                QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)));
            // The input is wrapped in an array before printing because QJsonDocument holds only an
            // object or an array, so a bare number or string could not be written otherwise; the
            // first failing decoder ends the walk.
            return false;
        } catch (...) {
            *failure = QStringLiteral("%1: unexpected exception").arg(QLatin1StringView(name));
            return false;
        }
    }
    // Every decoder either produced a record that kept its rules or rejected the value with a
    // DecodingError.
    return true;
}

} // namespace RecordDecoders
