// The reply's JSON as the client reads it: the strict envelope and handshake
// readers, the typed envelope of every endpoint, and the strict keyed reads.

#include "EndpointEnvelopes.h"

#include "networking/StrictJson.h"

#include <QJsonObject>

#include <cstddef>
#include <cstdint>

namespace {

// Every strict read of one member must either give a value or fail with a
// DecodingError that names the member.
void readStrictly(const QJsonObject &object, const QString &key)
{
    const QByteArray latin1 = key.toLatin1();
    const QLatin1StringView view(latin1);
    // The top level (the empty key) has the empty path.
    const QStringList path = view.isEmpty() ? QStringList() : QStringList{QString(view)};
    const auto named = [&](const DecodingError &error) {
        if (error.codingPath() != path)
            fuzzCheckFailed(QStringLiteral("a strict read failed without naming its key: ") + error.codingPathText());
    };
    try {
        (void)StrictJson::boolean(object, view);
    } catch (const DecodingError &error) {
        named(error);
    }
    try {
        (void)StrictJson::string(object, view);
    } catch (const DecodingError &error) {
        named(error);
    }
    try {
        (void)StrictJson::integer(object, view);
    } catch (const DecodingError &error) {
        named(error);
    }
    try {
        (void)StrictJson::stringList(object, view);
    } catch (const DecodingError &error) {
        // A list's element is named by its position after the key.
        const QString listed = error.codingPath().isEmpty() ? QString() : error.codingPath().first();
        if (error.codingPath().size() > 1 || !(listed.isEmpty() ? view.isEmpty() : listed.startsWith(QString(view))))
            fuzzCheckFailed(QStringLiteral("a list read failed without naming its key: ") + error.codingPathText());
    }
    try {
        (void)StrictJson::optionalString(object, view);
    } catch (const DecodingError &error) {
        named(error);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Not a copy: a read past the reply's last byte is seen by the sanitizer.
    const QByteArray json = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    EndpointEnvelopes::readAll(json);
    try {
        const QJsonObject object = StrictJson::parseObject(json);
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            readStrictly(object, it.key());
    } catch (const DecodingError &error) {
        (void)error.localizedDescription();
    }
    return 0;
}
