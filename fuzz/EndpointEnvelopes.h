#pragma once

#include "FuzzChecks.h"

#include "models/CardMenu.h"
#include "models/CommitResult.h"
#include "models/ExamBank.h"
#include "models/HistoryReport.h"
#include "models/LoginResponse.h"
#include "models/PracticeHistoryRecord.h"
#include "models/QuestionModel.h"
#include "models/RealExamDetail.h"
#include "models/RealExamSummary.h"
#include "models/VIPStatusResponse.h"
#include "networking/APIEnvelope.h"
#include "networking/HandshakeData.h"

#include <QByteArray>
#include <limits>
#include <optional>

// The reply bytes read as every endpoint of the client reads them: the
// envelope's head, the envelope with its data typed as each endpoint's result,
// and the handshake reply. What may fail is a DecodingError; where the head
// reads, a typed envelope agrees with it and fails only inside "data".
namespace EndpointEnvelopes {

template<class T>
void readTyped(const QByteArray &json, const std::optional<APIEnvelopeHead> &head)
{
    try {
        const APIEnvelope<T> envelope = APIEnvelope<T>::decode(json);
        if (!head)
            fuzzCheckFailed(QStringLiteral("a typed envelope read where its head did not"));
        if (envelope.success != head->success || envelope.errCode != head->errCode
            || envelope.errMessage != head->errMessage || envelope.data.has_value() != head->hasData())
            fuzzCheckFailed(QStringLiteral("a typed envelope disagrees with its head"));
    } catch (const DecodingError &error) {
        if (head && error.codingPath().value(0) != QLatin1String("data"))
            fuzzCheckFailed(QStringLiteral("a typed envelope failed outside its data: ") + error.codingPathText());
        (void)error.localizedDescription();
    }
}

inline void readHandshake(const QByteArray &json)
{
    try {
        const HandshakeEnvelope envelope = HandshakeEnvelope::decode(json);
        if (!envelope.data)
            return;
        for (const qint64 now : {qint64(0), qint64(1'700'000'000'000), std::numeric_limits<qint64>::max()}) {
            const qint64 end = envelope.data->expiresAtMilliseconds(now);
            // Without a given end the session runs from now on; it never wraps into the past.
            if (!envelope.data->expireAt && end < now)
                fuzzCheckFailed(QStringLiteral("a session that ends before it starts"));
        }
    } catch (const DecodingError &error) {
        (void)error.localizedDescription();
    }
}

// Returns whether the envelope's head read.
inline bool readAll(const QByteArray &json)
{
    std::optional<APIEnvelopeHead> head;
    try {
        head = APIEnvelopeHead::decode(json);
    } catch (const DecodingError &error) {
        (void)error.localizedDescription();
    }
    readTyped<bool>(json, head);
    readTyped<LoginResponse>(json, head);
    readTyped<VIPStatusResponse>(json, head);
    readTyped<InitConfigResponse>(json, head);
    readTyped<QList<CardMenu>>(json, head);
    readTyped<QuestionModel>(json, head);
    readTyped<QList<RealExamSummary>>(json, head);
    readTyped<RealExamDetail>(json, head);
    readTyped<CommitResult>(json, head);
    readTyped<HistoryReport>(json, head);
    readTyped<QList<PracticeHistoryRecord>>(json, head);
    readHandshake(json);
    return head.has_value();
}

} // namespace EndpointEnvelopes
