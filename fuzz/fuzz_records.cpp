// The lenient record decoders of the service's data, each with the rules its
// users rely on (an encoding that decodes to itself, rates within 0...100,
// section intros kept), over any JSON value.

#include "FuzzChecks.h"
#include "RecordDecoders.h"

#include "platform/Clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // A fixed "now": membership validity and default times read the clock.
    static ManualClock clock(1'700'000'000'000);
    Clock::setShared(&clock);

    // Wrapped in an array, so that a scalar reply is a value too.
    QByteArray text = "[" + QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)) + "]";
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        return 0;
    const QJsonArray values = document.array();
    for (const QJsonValue &value : values) {
        QString failure;
        if (!RecordDecoders::feed(value, &failure))
            fuzzCheckFailed(failure);
    }
    return 0;
}
