// The response body decoder: Base64 text (quoted, wrapped, padded with white
// space) of AES-CBC ciphertext under the fixed key or a session key, or plain
// JSON. The first input byte chooses how the rest is used:
//   bit 0   the session key instead of the fixed key
//   bit 1   the rest is the reply's JSON, encrypted here as the service does,
//           so that the decoder's output reaches the envelope readers;
//           without it the rest is the body as received
//   bits 2-3 how an encrypted body is written (plain, quoted, wrapped, spaced)

#include "EndpointEnvelopes.h"

#include "FakeCipher.h"
#include "crypto/FixedKeyMaterial.h"
#include "networking/AESResponseDecoder.h"
#include "networking/ResponseCryptoError.h"

#include <cstddef>
#include <cstdint>

namespace {

const QByteArray sessionKey = QByteArray::fromHex("8f1c0a6e5d2b3947a1c4e7f0b2d5963e1a2b3c4d5e6f708192a3b4c5d6e7f801");
const QByteArray sessionIv = QByteArray::fromHex("0f1e2d3c4b5a69788796a5b4c3d2e1f0");

QByteArray written(const QByteArray &payload, int form)
{
    const QByteArray text = payload.toBase64();
    switch (form) {
    case 1:
        return '"' + text + '"';
    case 2: {
        QByteArray lines;
        for (qsizetype at = 0; at < text.size(); at += 64)
            lines += text.mid(at, 64) + "\r\n";
        return lines;
    }
    case 3:
        // U+3000 and U+2029 around it: white space the decoder trims.
        return "\xe3\x80\x80\n " + text + "\t\xe2\x80\xa9";
    default:
        return text;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t mode = data[0];
    const bool session = (mode & 1) != 0;
    const std::optional<QByteArray> key = session ? std::optional(sessionKey) : std::nullopt;
    const QByteArray rest = QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    if ((mode & 2) != 0) {
        const QByteArray payload = session ? sessionIv + FakeCipher::aesCbcEncrypt(sessionKey, sessionIv, rest)
                                           : FakeCipher::encryptFixed(rest);
        const QByteArray body = written(payload, (mode >> 2) & 3);
        QByteArray json;
        try {
            json = AESResponseDecoder::decodedJSONData(body, key);
        } catch (const ResponseCryptoError &error) {
            fuzzCheckFailed(QStringLiteral("a well-formed encrypted reply was refused: ") + error.localizedDescription());
        }
        if (json != rest)
            fuzzCheckFailed(QStringLiteral("a reply did not decrypt to what was sent"));
        EndpointEnvelopes::readAll(json);
        return 0;
    }

    const bool plain = AESResponseDecoder::looksLikePlainJSON(rest);
    try {
        const QByteArray json = AESResponseDecoder::decodedJSONData(rest, key);
        // Plain JSON passes through unchanged.
        if (plain && json != rest)
            fuzzCheckFailed(QStringLiteral("plain JSON was changed"));
        EndpointEnvelopes::readAll(json);
    } catch (const ResponseCryptoError &error) {
        if (plain)
            fuzzCheckFailed(QStringLiteral("plain JSON was refused"));
        (void)error.localizedDescription();
    }
    return 0;
}
