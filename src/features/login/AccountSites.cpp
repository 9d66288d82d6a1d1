#include "AccountSites.h"

#include "networking/APIClient.h"

#include <QStringList>

namespace {

// The site of `label` beside the service at baseUrl. A sibling host is a
// site of its own, on its scheme's port; a host used as is (an IP address,
// "localhost") serves the site itself, on the service's port.
QUrl siteUrl(const QString &baseUrl, const QString &label, const QString &scheme, const QString &path)
{
    const QString host = AccountSites::siblingHost(baseUrl, label);
    if (host.isEmpty())
        return {};
    QUrl url;
    url.setScheme(scheme);
    url.setHost(host);
    const QUrl base(baseUrl);
    if (host == base.host())
        url.setPort(base.port());
    if (!path.isEmpty())
        url.setPath(path);
    return url.isValid() ? url : QUrl();
}

} // namespace

QString AccountSites::siblingHost(const QString &baseUrl, const QString &label)
{
    const QString host = QUrl(baseUrl).host();
    QStringList labels = host.split(QLatin1Char('.'));
    // Three labels at least, so that "api.com" is not turned into "shop.com".
    if (labels.size() >= 3 && labels.first() == QLatin1String("api")) {
        labels.first() = label;
        return labels.join(QLatin1Char('.'));
    }
    return host;
}

QUrl AccountSites::shopOrigin(const QString &baseUrl)
{
    return siteUrl(baseUrl, QStringLiteral("shop"), QStringLiteral("https"), {});
}

QUrl AccountSites::userAgreementUrl(const QString &baseUrl)
{
    return siteUrl(baseUrl, QStringLiteral("static"), QStringLiteral("http"), QStringLiteral("/appstore/server.html"));
}

QUrl AccountSites::privacyPolicyUrl(const QString &baseUrl)
{
    return siteUrl(baseUrl, QStringLiteral("static"), QStringLiteral("http"), QStringLiteral("/appstore/policy.html"));
}

QUrl AccountSites::shopOrigin()
{
    return shopOrigin(APIClient::shared().baseURL());
}

QUrl AccountSites::userAgreementUrl()
{
    return userAgreementUrl(APIClient::shared().baseURL());
}

QUrl AccountSites::privacyPolicyUrl()
{
    return privacyPolicyUrl(APIClient::shared().baseURL());
}
